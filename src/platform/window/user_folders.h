// Where the window keeps what it writes: screenshots and recordings in the
// user's pictures folder, the window's place in the user's settings folder.
// POSIX and XDG here (user_folders.cpp); a Windows build has its own folders
// behind the same guard.
#pragma once

#include <filesystem>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace window {

// XDG_PICTURES_DIR from the text of a user-dirs.dirs file, as xdg-user-dir
// reads it: "$HOME/..." or an absolute path, in double quotes. Nothing when
// the file does not set it (or sets it to the home folder itself, which
// means "none" there) or sets it to something else.
std::optional<std::filesystem::path> picturesFolderIn(std::string_view userDirs, const std::filesystem::path& home);

// The most of user-dirs.dirs that is read: it holds a few lines.
inline constexpr std::size_t userDirsLimit = 8192;

// The pictures folder if it is there, else the home folder; nothing when not
// even that is known. A user-dirs.dirs that is not a regular file of at most
// userDirsLimit bytes is not read (one line on standard error, once).
std::optional<std::filesystem::path> picturesFolder();

// $XDG_CONFIG_HOME/spritedemo (~/.config/spritedemo by default); nothing
// without a home folder, and then `why` says so.
std::optional<std::filesystem::path> settingsFolder(std::string* why = nullptr);

}  // namespace window
