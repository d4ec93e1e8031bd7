// Mode-13h pixels as 32-bit colour: each index through the colour registers.
#pragma once

#include "platform/colour_registers.h"

#include <array>
#include <cstdint>

namespace window {

using platform::Palette;
using PixelColours = std::array<std::uint32_t, 256>;

// The order of a 32-bit pixel's channels, from its high byte down: SDL's
// ARGB8888 or ABGR8888, whichever the renderer takes as it is.
enum class PixelOrder : std::uint8_t { argb, abgr };

// The 256 colours as opaque pixels of that order (0xAARRGGBB, 0xAABBGGRR).
PixelColours pixelColours(const Palette* registers, PixelOrder order);

// 320 x 200 indices into rows of 32-bit pixels pitchBytes apart.
void convertFrame(const std::uint8_t* pixels, const PixelColours* colours, std::uint8_t* rows, int pitchBytes);

}  // namespace window
