// Animated GIF, written a frame at a time with giflib so that a long
// recording never holds more than the frame before.
//
// The first frame's palette is the global colour table; a frame whose
// palette differs from it carries its own. Every frame is held 2 hundredths
// of a second and the animation loops. A frame whose palette equals the one
// before it is stored as the smallest rectangle that holds every pixel that
// changed (one pixel when none did), drawn over the frame before.
#pragma once

#include "platform/picture_file/image.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct GifFileType;

namespace capture {

inline constexpr std::uint16_t gifFrameDelay = 2;  // hundredths of a second

// Ends giflib's encoder of a GIF that will not be finished.
struct GifFileCloser {
    void operator()(GifFileType* file) const;
};

struct GifEncoder {
    picture_file::PixelScale scale;
    std::size_t frames = 0;
    picture_file::Palette globalPalette{};
    picture_file::Palette lastPalette{};
    std::vector<std::uint8_t> lastPixels;  // 320 x 200, unscaled
    // Bytes encoded and not yet taken by the caller.
    std::vector<std::uint8_t> out;
    // giflib's encoder, which writes into out; null once finished.
    std::unique_ptr<GifFileType, GifFileCloser> file;
};

// Throws std::runtime_error where giflib fails (it writes only to memory, so
// only for want of memory).
void startGif(GifEncoder* gif, picture_file::PixelScale scale);
// `pixels` is a 320 x 200 frame.
void addGifFrame(GifEncoder* gif, const std::uint8_t* pixels, const picture_file::Palette& registers);
// The trailer (after a header, if no frame came).
void finishGif(GifEncoder* gif);

}  // namespace capture
