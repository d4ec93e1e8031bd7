// The DOS console characters that the backends hand out for keys that type
// no text (escapeKey, which the program itself tests, is in platform.h).
#pragma once

#include "platform/platform.h"

#include <array>
#include <cstdint>

namespace platform {

inline constexpr std::uint8_t enterKey = 13;
inline constexpr std::uint8_t backspaceKey = 8;
inline constexpr std::uint8_t tabKey = 9;
inline constexpr std::uint8_t shiftTabScanCode = 15;  // after a 0, like every extended key
inline constexpr std::uint8_t breakCharacter = 3;     // Ctrl+C: the console ends the program

// The keys that arrive as 0 and a BIOS scan code: the gray cursor block
// (which the keypad stands for with NumLock off) and the function keys.
enum ExtendedKey : std::uint8_t {
    keyUp, keyDown, keyLeft, keyRight, keyHome, keyEnd, keyPageUp, keyPageDown, keyInsert, keyDelete,
    keyF1, keyF2, keyF3, keyF4, keyF5, keyF6, keyF7, keyF8, keyF9, keyF10, keyF11, keyF12,
    extendedKeyCount
};

struct ScanCodes {
    std::uint8_t plain = 0;
    std::uint8_t withCtrl = 0;  // Ctrl changes the codes of the cursor block only
};

// Their scan codes, in the order of ExtendedKey.
inline constexpr std::array<ScanCodes, extendedKeyCount> extendedKeyCodes{{
    {72, 141}, {80, 145}, {75, 115}, {77, 116}, {71, 119}, {79, 117}, {73, 132}, {81, 118}, {82, 146}, {83, 147},
    {59, 59},  {60, 60},  {61, 61},  {62, 62},  {63, 63},  {64, 64},  {65, 65},  {66, 66},  {67, 67},  {68, 68},
    {133, 133}, {134, 134},
}};

}  // namespace platform
