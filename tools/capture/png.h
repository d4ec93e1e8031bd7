// PNG files of indexed images: 8 bits per pixel, colour type 3 (palette),
// all 256 palette entries, the rows deflated by zlib with no filtering;
// index 0 transparent where the image asks for it.
#pragma once

#include "image.h"

#include <cstdint>
#include <vector>

namespace capture {

// The whole file.
std::vector<std::uint8_t> encodePng(const IndexedImage& image);

}  // namespace capture
