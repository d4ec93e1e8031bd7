// The command line of spritedemo-capture.
#pragma once

#include "platform/headless/headless.h"
#include "platform/key_script.h"
#include "platform/picture_file/image.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace capture {

struct Options {
    std::vector<platform::KeyStep> keys;
    // --keys-file: the keys are read from it ("-" is standard input).
    std::optional<std::filesystem::path> keysFile;
    std::uint32_t idlePolls = 0;
    std::optional<std::filesystem::path> pngFolder;
    std::optional<std::filesystem::path> gifFile;
    picture_file::PixelScale scale;
    // More than mostFramesUnasked frames into files only when asked.
    bool manyFrames = false;
    // The threads that encode the PNG frames; 1: the run's own, in turn.
    std::size_t threads = 1;
    bool help = false;
};

// The arguments after the program name. Nothing on a usage error, with the
// reason in `error`.
// The threads a run takes unless told: one a processor, up to 8.
std::size_t defaultThreads();
inline constexpr std::size_t mostThreads = 64;

std::optional<Options> parseOptions(const std::vector<std::string_view>& arguments, std::string* error);

extern const char* const usageText;

}  // namespace capture
