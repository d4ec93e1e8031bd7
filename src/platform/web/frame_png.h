// The frame on the page as a PNG file the capture tool's readers take: 8-bit
// indexed, all 256 palette entries widened as the canvas shows them, rows
// unfiltered. The page has no zlib, so the pixels go into the file's zlib
// stream as stored (uncompressed) deflate blocks; decoded, the file is the
// capture tool's frame. Plain C++, built natively for the tests.
#pragma once

#include "platform/colour_registers.h"

#include <cstdint>
#include <vector>

namespace web {

// The first 64,000 bytes of `pixels`, shown through `registers`.
std::vector<std::uint8_t> framePng(const std::uint8_t* pixels, const platform::Palette* registers);

}  // namespace web
