// What the spritedemo command is asked to do by its arguments.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace launch {

struct Command {
    enum class Kind { run, help, version, usage };
    Kind kind = Kind::run;
    std::optional<std::filesystem::path> folder;  // the pictures' folder, when one is named
    std::optional<std::filesystem::path> play;    // a recording to play back, when one is named
    std::optional<std::uint64_t> at;              // --at: the frame of it to open paused at
    std::optional<std::filesystem::path> sheet;       // --sprites: a sprite sheet of one's own
    std::optional<std::filesystem::path> background;  // --background: a background of one's own
    std::string error;                            // for usage: what was wrong
};

// --help and --version are answered whatever else is there; otherwise at
// most one folder, one --play FILE, one --sprites FILE and one --background
// FILE (or --play=FILE, ...), "--" before a folder whose name starts with "-",
// and any other option is a usage error. A folder beside both pictures named
// alone would give nothing: a usage error too.
Command parseCommandLine(const std::vector<std::string_view>& arguments);

}  // namespace launch
