// The DOS console characters that the backends with a real keyboard hand out
// for keys that type no text.
#pragma once

#include <cstdint>

namespace platform {

inline constexpr std::uint8_t enterKey = 13;
inline constexpr std::uint8_t escapeKey = 27;
inline constexpr std::uint8_t backspaceKey = 8;
inline constexpr std::uint8_t tabKey = 9;
inline constexpr std::uint8_t shiftTabScanCode = 15;  // after a 0, like every extended key
inline constexpr std::uint8_t breakCharacter = 3;     // Ctrl+C: the console ends the program

}  // namespace platform
