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
//
// x and y, the top left corner of the window's frame where a window manager
// draws one, may be left out (the window is then centred); the size is that
// of the window when not full screen. A file with anything else in it is
// ignored, and replaced when the program ends.
#pragma once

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
};

// Sizes run from 1 to 16384 and places from -32768 to 32767.
std::optional<WindowPlace> parseWindowFile(std::string_view text, std::string* why);
std::string windowFileText(const WindowPlace& place);

// The file at `path`: nothing when there is none; when it cannot be read or
// is not one of ours, nothing and one line on standard error.
std::optional<WindowPlace> readWindowFile(const std::filesystem::path& path);

// Written beside the name and renamed over it, the folder made first; a
// failure is one line on standard error.
void writeWindowFile(const std::filesystem::path& path, const WindowPlace& place);

}  // namespace window
