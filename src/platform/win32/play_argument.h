// What spritedemo.exe is asked to play by its command line, which the
// program itself never reads: `spritedemo.exe --play FILE.keys`, or a .keys
// file dropped on the .exe, which Windows passes as the one argument; with
// --at N, opened paused at its frame N.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct PlayArgument {
    std::optional<std::string> file;  // UTF-8, as given
    std::optional<std::string> at;    // --at N: the frame to open it paused at, in digits
    std::string error;                // a usage error, when not empty
};

// The arguments after the program's name, in UTF-8.
PlayArgument playArgument(const std::vector<std::string>& arguments);

inline constexpr const char* playUsage = "usage: spritedemo.exe [--play] [FILE.keys] [--at N]";

}  // namespace platform
