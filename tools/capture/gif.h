// Animated GIF, written a frame at a time with giflib so that a long
// recording never holds more than the frame before.
//
// The first frame's palette is the global colour table; a frame whose
// palette differs from it carries its own. The frames keep the demo's time:
// 70 a second, each 1 or 2 hundredths of a second as platform::frameStart
// says, counted from the first frame given. A frame the same as the one
// before adds its time to that one's. A frame whose palette equals the one
// before it is stored as the smallest rectangle that holds every pixel that
// changed, drawn over the frame before, with the pixels in it that did not
// change left transparent where a colour index is free for that. The
// animation loops.
#pragma once

#include "platform/picture_file/image.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct GifFileType;

namespace capture {

struct LzwStrings;
struct LzwStringsFree {
    void operator()(LzwStrings* strings) const;
};

// Ends giflib's encoder of a GIF that will not be finished.
struct GifFileCloser {
    void operator()(GifFileType* file) const;
};

struct GifEncoder {
    picture_file::PixelScale scale;
    std::uint64_t frames = 0;  // given so far: the animation's clock
    std::size_t images = 0;    // written so far
    picture_file::Palette globalPalette{};
    // What a viewer shows once the images written are drawn: 320 x 200.
    picture_file::Palette canvasPalette{};
    std::vector<std::uint8_t> canvas;
    // The last frame given, held until a different one shows how long it stays.
    bool held = false;
    picture_file::Palette heldPalette{};
    std::vector<std::uint8_t> heldPixels;
    std::uint64_t heldHundredths = 0;
    std::vector<std::uint8_t> row;  // scratch: one row of an image, scaled
    std::unique_ptr<LzwStrings, LzwStringsFree> strings;  // scratch: giflib's strings, followed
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
// The last frame and the trailer (after a header, if no frame came).
void finishGif(GifEncoder* gif);

}  // namespace capture
