// The remembered window: its size, its place and whether it was full screen,
// kept in window.ini in the settings folder, a file of a few lines that
// may be edited by hand:
//
//   # spritedemo's window as it was when the program last ended.
//   [window]
//   width = 1280
//   height = 960
//   x = 320
//   y = 120
//   fullscreen = no
//   screenshot43 = yes
//
// x and y, the top left corner of the window's frame where a window manager
// draws one, may be left out (the window is then centred); the size is that
// of the window when not full screen. screenshot43, set by hand and kept,
// has F12 write the picture at 4:3 too (screenshot.h); it is written only
// when yes. A file with anything else in it is
// ignored, and replaced when the program ends; a FIFO, a device or a folder
// in its place is left alone. A symbolic link is followed, and the file it
// names is the one replaced (or made, in a folder that is there).
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace window {

struct WindowPlace {
    int width = 0;
    int height = 0;
    bool placed = false;  // x and y known
    int x = 0;
    int y = 0;
    bool fullScreen = false;
    bool screenshot43 = false;  // not of the place: the one setting the file also keeps
};

// Sizes run from 1 to 16384 and places from -32768 to 32767.
std::optional<WindowPlace> parseWindowFile(std::string_view text, std::string* why);
std::string windowFileText(const WindowPlace& place);

// The most of a file that is read: one of ours is a few lines.
inline constexpr std::size_t windowFileLimit = 4096;

// The file at `path`: nothing when there is none; when it cannot be read or
// is not one of ours, nothing and one line on standard error. `mayReplace`
// is false where something other than a regular file is in its place.
std::optional<WindowPlace> readWindowFile(const std::filesystem::path& path, bool* mayReplace);

// The file a name stands for, through any symbolic links (relative ones from
// the folder of the link); the name itself when it is no link.
std::filesystem::path linkedFile(const std::filesystem::path& path);

// Written beside the file the name stands for and renamed over it, the
// folder of the name made first where it is missing (never the folder of a
// link's file: a link into a folder that is not there is a failure); a
// failure, or something other than a regular file in its place, is one line
// on standard error, and nothing else is made.
void writeWindowFile(const std::filesystem::path& path, const WindowPlace& place);

}  // namespace window
