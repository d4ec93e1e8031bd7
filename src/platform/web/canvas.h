// Mode-13h pixels as the RGBA bytes of a canvas's ImageData, brought up to
// date a row at a time.
#pragma once

#include "platform/colour_registers.h"
#include "platform/machine.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace web {

using platform::pictureBytes;
using platform::pictureHeight;
using platform::pictureWidth;

using platform::Palette;
using CanvasPixels = std::array<std::uint8_t, pictureBytes * 4>;

// Rows first to end - 1 of the picture; none when first == end.
struct Rows {
    int first = 0;
    int end = 0;
};

inline bool noRows(Rows rows) { return rows.first == rows.end; }

// The first 64,000 bytes of display memory through the colour registers,
// every pixel opaque.
void convertFrame(const std::uint8_t* pixels, const Palette* registers, CanvasPixels* canvas);

// The rows from the first to the last in which the picture in `after`
// differs from the one in `before`.
Rows changedRows(const std::uint8_t* before, const std::uint8_t* after);

// Brings the canvas's pixels from `shown`, which they hold when `current`,
// to display memory's picture through the colour registers: only the rows
// that changed, or every row when the registers did or the pixels are not
// current. The rows it converted, none when the picture is the same.
Rows updateCanvas(const std::uint8_t* pixels, const Palette* registers, const platform::ShownPicture* shown,
                  bool current, CanvasPixels* canvas);

}  // namespace web
