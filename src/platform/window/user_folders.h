// Where the window keeps what it writes: screenshots and recordings in the
// user's pictures folder, the window's place in the user's settings folder.
// POSIX and XDG here (user_folders.cpp); a Windows build has its own folders
// behind the same guard.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace window {

// XDG_PICTURES_DIR from the text of a user-dirs.dirs file, as xdg-user-dir
// reads it: "$HOME/..." or an absolute path, in double quotes. Nothing when
// the file does not set it (or sets it to the home folder itself, which
// means "none" there) or sets it to something else.
std::optional<std::filesystem::path> picturesFolderIn(std::string_view userDirs, const std::filesystem::path& home);

// The pictures folder if it is there, else the home folder; nothing when not
// even that is known.
std::optional<std::filesystem::path> picturesFolder();

// $XDG_CONFIG_HOME/spritedemo (~/.config/spritedemo by default); nothing
// without a home folder.
std::optional<std::filesystem::path> settingsFolder();

}  // namespace window
