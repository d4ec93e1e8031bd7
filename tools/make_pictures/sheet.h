// The sprite sheet: the eight objects in the top-left 256 x 128 pixels, two
// rows of four, on colour 0.
#pragma once

#include "canvas.h"

#include <array>
#include <iterator>

namespace pictures {

inline constexpr int objectCount = static_cast<int>(std::size(sheetCorners));  // one a sheet corner

// Top-left sheet corner of sprite n, as the program cuts them.
Point spriteCorner(int n);

Pixels makeSheet();

}  // namespace pictures
