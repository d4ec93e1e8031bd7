// The VGA's colour registers (the DAC), as the backends that keep them in
// memory store into them.
#pragma once

#include "platform/platform.h"

#include <cstdint>

namespace platform {

// Video BIOS function 10h/12h on the registers: count entries from first,
// the index wrapping after 255 as the DAC's index register does, each
// component cut to its low 6 bits.
void storeColourRegisters(Palette* registers, std::uint16_t first, std::uint16_t count, const std::uint8_t* rgb);

// A 6-bit component over 8 bits, (c << 2) | (c >> 4): 0 stays 0 and 63
// becomes 255. Every way of showing a frame (window, page, recorded
// picture) uses this one, so that they all show the very same colours.
std::uint8_t expandComponent(std::uint8_t component);

}  // namespace platform
