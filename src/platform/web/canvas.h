// Mode-13h pixels as the RGBA bytes of a canvas's ImageData.
#pragma once

#include "platform/colour_registers.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace web {

using platform::pictureBytes;
using platform::pictureHeight;
using platform::pictureWidth;

using platform::Palette;
using CanvasPixels = std::array<std::uint8_t, pictureBytes * 4>;

// The first 64,000 bytes of display memory through the colour registers,
// every pixel opaque.
void convertFrame(const std::uint8_t* pixels, const Palette* registers, CanvasPixels* canvas);

}  // namespace web
