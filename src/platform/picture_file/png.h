// PNG files of indexed images, written with libspng: 8 bits per pixel, colour
// type 3 (palette), all 256 palette entries, the rows deflated with no
// filtering; index 0 transparent where the image asks for it.
#pragma once

#include "image.h"

#include <cstdint>
#include <vector>

namespace capture {

// The whole file. Throws std::invalid_argument when the pixels do not fill
// the picture, std::runtime_error where libspng fails.
std::vector<std::uint8_t> encodePng(const IndexedImage& image);

}  // namespace capture
