// The program's icon: the tree, upright on a see-through ground, at the
// sizes a desktop asks for, every pixel one of the picture's own colours.
#pragma once

#include "canvas.h"
#include "palette.h"

#include "png.h"

#include <filesystem>

namespace pictures {

inline constexpr int iconSizes[] = {32, 64, 128, 256};

// The sprite at size x size pixels: each pixel repeated size / 64 times
// across and down, or at 32 each 2 x 2 block as its most common colour
// (see-through unless at least two of its pixels are not).
capture::IndexedImage iconImage(const Upright& sprite, const Palette& palette, int size);

// FOLDER/spritedemo-SIZE.png for each size. On failure says why on stderr
// and returns false.
bool writeIcons(const std::filesystem::path& folder);

}  // namespace pictures
