// A picture fitted to the size it is shown at: resampled with a filter as
// wide as a target pixel's footprint (a triangle, so upscaling is bilinear
// and downscaling averages every source pixel it covers), its colours
// weighted by their alpha so that nothing see-through bleeds into an edge.
#pragma once

#include "rgba_picture.h"

#include <cstddef>

namespace own_pictures {

enum class Fit {
    cover,    // fills the target; what overflows it is cut off, as much on both sides
    contain,  // all of the picture, as large as fits; the margins are see-through
    stretch,  // the picture's corners on the target's: its shape changes
};

// How tall a target pixel is seen, for its width: the demo's 320 x 200 fill
// a 4:3 screen, so each pixel is 1.2 times as tall as wide.
inline constexpr double screenPixelAspect = 1.2;

// The picture resampled to width x height pixels. A picture of that very size
// is taken as it is, pixel for pixel. pixelAspect is the target's pixel shape
// (1 for square pixels); the source's pixels are square.
RgbaPicture fitPicture(const RgbaPicture& source, std::size_t width, std::size_t height, Fit fit, double pixelAspect);

}  // namespace own_pictures
