// Mode-13h pixels as the RGBA bytes of a canvas's ImageData.
#pragma once

#include "platform/colour_registers.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace web {

inline constexpr int pictureWidth = 320;
inline constexpr int pictureHeight = 200;
inline constexpr std::size_t picturePixels = 64000;

using platform::ColourRegisters;
using platform::expandComponent;
using CanvasPixels = std::array<std::uint8_t, picturePixels * 4>;

// The first 64,000 bytes of display memory through the colour registers,
// every pixel opaque.
void convertFrame(const std::uint8_t* pixels, const ColourRegisters* registers, CanvasPixels* canvas);

}  // namespace web
