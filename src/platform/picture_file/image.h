// Shared by the capture tool, the icons and the window's screenshots.
// A shown frame as it goes into a file: palette indices, scaled up by whole
// pixels, and the palette with its 6-bit components widened to 8 bits.
#pragma once

#include "platform/platform.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace picture_file {

// The frame's size in the unsigned arithmetic of the files' sizes.
inline constexpr std::size_t frameWidth = platform::pictureWidth;
inline constexpr std::size_t frameHeight = platform::pictureHeight;
inline constexpr std::size_t largestScale = 32;

using platform::Palette;  // the colour registers 0 to 63, widened 0 to 255

// How many times each pixel is repeated across and down: K x K, or 5 x 6 for
// the 4:3 shape of the window (a mode-13h pixel is 1.2 times as tall as wide).
struct PixelScale {
    std::size_t across = 1;
    std::size_t down = 1;
    constexpr PixelScale() = default;
    constexpr PixelScale(std::size_t both) : across(both), down(both) {}
    constexpr PixelScale(std::size_t wide, std::size_t tall) : across(wide), down(tall) {}
    bool operator==(const PixelScale&) const = default;
};

// The least whole scale at exactly 4:3, each pixel 1.2 times as tall as wide
// as the window shows it: 1600 x 1200. (1280 x 960 would take pixels 4.8
// tall, rows of 4 and of 5 by turns.)
inline constexpr PixelScale fourByThreeScale{5, 6};

struct IndexedImage {
    std::size_t width = 0;
    std::size_t height = 0;
    std::vector<std::uint8_t> pixels;  // width * height, row after row
    Palette palette{};
    bool zeroTransparent = false;  // index 0 see-through (an icon's ground)
};

// Each component c becomes (c << 2) | (c >> 4): 0 stays 0 and 63 becomes 255.
Palette widenPalette(const Palette& registers);

// `width` pixels into `width * across` bytes at `out`, each pixel repeated
// `across` times.
void scaleRow(const std::uint8_t* pixels, std::size_t width, std::size_t across, std::uint8_t* out);

// The rectangle of `width` x `height` pixels at (x, y) of a picture whose rows
// are `stride` bytes apart, each pixel repeated as `scale` says.
std::vector<std::uint8_t> scaleRegion(const std::uint8_t* pixels, std::size_t stride, std::size_t x, std::size_t y,
                                      std::size_t width, std::size_t height, PixelScale scale);

// A 320 x 200 frame with each pixel repeated as `scale` says.
IndexedImage scaledFrame(const std::uint8_t* pixels, const Palette& registers, PixelScale scale);

}  // namespace picture_file
