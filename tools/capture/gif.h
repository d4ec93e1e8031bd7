// Animated GIF, written a frame at a time so that a long recording never
// holds more than the frame before.
//
// The first frame's palette is the global colour table; a frame whose
// palette differs from it carries its own. Every frame is held 2 hundredths
// of a second and the animation loops. A frame whose palette equals the one
// before it is stored as the smallest rectangle that holds every pixel that
// changed (one pixel when none did), drawn over the frame before.
#pragma once

#include "image.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace capture {

inline constexpr std::uint16_t gifFrameDelay = 2;  // hundredths of a second

struct GifEncoder {
    std::size_t scale = 1;
    std::size_t frames = 0;
    Palette globalPalette{};
    Palette lastPalette{};
    std::vector<std::uint8_t> lastPixels;  // 320 x 200, unscaled
    // Bytes encoded and not yet taken by the caller.
    std::vector<std::uint8_t> out;
};

void startGif(GifEncoder* gif, std::size_t scale);
// `pixels` is a 320 x 200 frame.
void addGifFrame(GifEncoder* gif, const std::uint8_t* pixels, const Palette& registers);
// The trailer (after a header, if no frame came).
void finishGif(GifEncoder* gif);

// The LZW code stream of a GIF image with 8-bit code size, as data
// sub-blocks of at most 255 bytes and the closing empty block.
std::vector<std::uint8_t> lzwBlocks(const std::vector<std::uint8_t>& indices);

}  // namespace capture
