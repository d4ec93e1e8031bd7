// A shown frame as it goes into a file: palette indices, scaled up by whole
// pixels, and the palette with its 6-bit components widened to 8 bits.
#pragma once

#include "platform/platform.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace capture {

// The frame's size in the unsigned arithmetic of the files' sizes.
inline constexpr std::size_t frameWidth = platform::pictureWidth;
inline constexpr std::size_t frameHeight = platform::pictureHeight;
inline constexpr std::size_t largestScale = 32;

using platform::Palette;  // the colour registers 0 to 63, widened 0 to 255

struct IndexedImage {
    std::size_t width = 0;
    std::size_t height = 0;
    std::vector<std::uint8_t> pixels;  // width * height, row after row
    Palette palette{};
};

// Each component c becomes (c << 2) | (c >> 4): 0 stays 0 and 63 becomes 255.
Palette widenPalette(const Palette& registers);

// The rectangle of `width` x `height` pixels at (x, y) of a picture whose rows
// are `stride` bytes apart, each pixel repeated `scale` times across and down.
std::vector<std::uint8_t> scaleRegion(const std::uint8_t* pixels, std::size_t stride, std::size_t x, std::size_t y,
                                      std::size_t width, std::size_t height, std::size_t scale);

// A 320 x 200 frame at `scale` times its size.
IndexedImage scaledFrame(const std::uint8_t* pixels, const Palette& registers, std::size_t scale);

}  // namespace capture
