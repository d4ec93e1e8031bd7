// Mode-13h pixels as 32-bit colour: each index through the colour registers.
#pragma once

#include "platform/colour_registers.h"

#include <array>
#include <cstdint>

namespace window {

using platform::Palette;
using ArgbColours = std::array<std::uint32_t, 256>;

// The 256 colours as opaque 0xAARRGGBB.
ArgbColours argbColours(const Palette* registers);

// 320 x 200 indices into rows of 32-bit pixels pitchBytes apart.
void convertFrame(const std::uint8_t* pixels, const ArgbColours* colours, std::uint8_t* rows, int pitchBytes);

}  // namespace window
