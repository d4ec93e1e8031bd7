// The key script that --play names, read whole before any window opens: a
// regular file (through any links), or "-", the standard input, as the
// capture tool's --keys-file takes it. A FIFO or a device is refused at once
// (a pipe comes on the standard input); nothing is read past
// longestPlayableScript, so an endless input is refused, not read for ever.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace window {

// Far more than any session holds (a byte or so a key), and little enough to
// hold whole.
inline constexpr std::size_t longestPlayableScript = std::size_t{64} << 20;

// The name that stands for the standard input.
inline constexpr const char* standardInputName = "-";

struct PlayFile {
    std::string name;                   // as the title, the notice and the messages show it
    std::optional<std::string> script;  // the text, when it was read
    std::string failure;                // otherwise: "cannot read NAME: WHY" or "cannot play NAME: WHY"
};

PlayFile readPlayFile(const std::filesystem::path& path);

}  // namespace window
