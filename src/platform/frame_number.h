// A frame number as the command lines and SPRITEDEMO_AT give it (--at N):
// decimal digits only, at most 18 of them, so that it always fits.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

inline constexpr const char* frameNumberNeeded = "--at needs a frame number (0 is the first frame)";

inline std::optional<std::uint64_t> frameNumber(std::string_view text)
{
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::uint64_t frame = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        frame = frame * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return frame;
}

}  // namespace platform
