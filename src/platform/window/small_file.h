// A file of a user's settings, or a key script to play, read without
// trusting what is there: only a regular file (through any links) is read,
// opened so that a FIFO or a device cannot make the open wait, and never
// more than a bound, so that a link to /dev/zero or a file of gigabytes
// costs nothing.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace window {

struct SmallFile {
    enum class Status { read, missing, notRegular, tooLong, unreadable };
    Status status = Status::missing;
    std::string text;  // when read
    std::string why;   // otherwise: "it is a FIFO", "it is longer than 4096 bytes", "Permission denied"
};

// At most `limit` bytes; a longer file is tooLong and its text is not kept.
SmallFile readSmallFile(const std::filesystem::path& path, std::size_t limit);

// The standard input to its end, as bytes, and at most `limit` of them
// (more is tooLong): whatever it is, as the user handed it over.
SmallFile readStandardInput(std::size_t limit);

}  // namespace window
