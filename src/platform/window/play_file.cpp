/*
 * Turns a path into a PlayFile. The shown name is worked out first, because the failure messages
 * quote it; then a bounded reader from small_file takes in the bytes, and its status decides what
 * is filled in. Either the script is set or the failure is, so a caller need only test the script;
 * an empty file still counts as read.
 */
#include "platform/window/play_file.h"

#include "platform/problem_line.h"
#include "platform/window/small_file.h"

#include <cerrno>
#include <cstring>

namespace window {

namespace {

// The name a person knows the file by, printable; a name UTF-8 cannot hold
// (on Windows) is not shown.
std::string shownName(const std::filesystem::path& path)
{
    if (path == standardInputName) return "the standard input";
    try {
        std::u8string name = path.filename().u8string();
        return platform::printableText(std::string(name.begin(), name.end()));
    } catch (const std::exception&) {
        return "a file whose name cannot be shown";
    }
}

}  // namespace

PlayFile readPlayFile(const std::filesystem::path& path)
{
    PlayFile file;
    file.name = shownName(path);
    SmallFile read =
        path == standardInputName ? readStandardInput(longestPlayableScript) : readSmallFile(path, longestPlayableScript);
    switch (read.status) {
    case SmallFile::Status::read:
        file.script = std::move(read.text);
        break;
    case SmallFile::Status::missing:
        // This status comes with an empty reason, so the wording is taken from ENOENT.
        file.failure = "cannot read " + file.name + ": " + std::strerror(ENOENT);
        break;
    case SmallFile::Status::unreadable:
        file.failure = "cannot read " + file.name + ": " + read.why;
        break;
    case SmallFile::Status::notRegular:
        file.failure = "cannot play " + file.name + ": " + read.why;
        break;
    case SmallFile::Status::tooLong:
        // The limit is 64 << 20 bytes, so shifting it right by 20 prints 64.
        file.failure = "cannot play " + file.name + ": it is longer than " +
                       std::to_string(longestPlayableScript >> 20) + " MiB, more than any recording";
        break;
    }
    return file;
}

}  // namespace window
