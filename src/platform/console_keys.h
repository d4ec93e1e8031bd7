// The DOS console characters that the key rules hand out for keys that type
// no text (escapeKey, which the program itself tests, is in platform.h).
#pragma once

#include "platform/platform.h"

#include <cstdint>

namespace platform {

inline constexpr std::uint8_t enterKey = 13;
inline constexpr std::uint8_t backspaceKey = 8;
inline constexpr std::uint8_t tabKey = 9;
inline constexpr std::uint8_t shiftTabScanCode = 15;  // after a 0, like every extended key
inline constexpr std::uint8_t breakCharacter = 3;     // Ctrl+C: the console ends the program

}  // namespace platform
