// Where the window's files for the user go: screenshots and recordings into
// the user's pictures folder, under names that sort by time, and the
// window's place into the user's settings folder. POSIX and XDG here
// (user_folders.cpp); a Windows build has its own folders behind the same
// guard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace window {

// The most of user-dirs.dirs that is read: it holds a few lines.
inline constexpr std::size_t userDirsLimit = 8192;

// The pictures folder if it is there, else the home folder; nothing when not
// even that is known. A user-dirs.dirs that is not a regular file of at most
// userDirsLimit bytes is not read (one line on standard error, once).
std::optional<std::filesystem::path> picturesFolder();

// $XDG_CONFIG_HOME/spritedemo (~/.config/spritedemo by default); nothing
// without a home folder, and then `why` says so.
std::optional<std::filesystem::path> settingsFolder(std::string* why = nullptr);

// "spritedemo-20240131-235959-007.png"; sequence < 0 leaves out the number.
std::string timedFileName(const std::tm& localTime, int sequence, const char* extension);

// Where a new file went, or why it did not.
struct WrittenFile {
    std::filesystem::path path;
    std::string failure;  // empty when written
};

// `bytes` as a new file of the pictures folder, named for this second:
// spritedemo-YYYYMMDD-HHMMSS-NNN.EXT, NNN the first number free in it; when
// not `numbered`, spritedemo-YYYYMMDD-HHMMSS.EXT first, where that is free.
// Nothing already there is written over, and the file appears only when
// complete.
WrittenFile writeNewPicturesFile(const char* extension, bool numbered, const std::vector<std::uint8_t>& bytes);

// `bytes` as a new file under exactly `path` (beside one of those): only
// where nothing is there, and complete when it appears.
WrittenFile writeNewFileAt(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// A file written for the user, as the window tells of it.
struct FileReport {
    std::string note;    // for the title: where it went, or why it did not
    std::string notice;  // over the picture; empty for none
    bool failed = false;  // its notice stays up longer
};

}  // namespace window
