// Animated GIF, written a frame at a time so that a long recording never
// holds more than the frame before: the capture tool's files and the page's.
//
// The first frame's palette is the global colour table; a frame whose
// palette differs from it carries its own. The frames keep the demo's time:
// 70 a second, each 1 or 2 hundredths of a second as platform::frameStart
// says, counted from the first frame given. A frame the same as the one
// before adds its time to that one's. A frame whose palette equals the one
// before it is stored as the smallest rectangle that holds every pixel that
// changed, drawn over the frame before, with the pixels in it that did not
// change left transparent where a colour index is free for that, or written
// in their own colour where that makes the LZW codes shorter. The animation
// loops.
//
// The image data is LZW of our own: once its string table is full it goes
// on with that table, and starts a new one only when the codes of the last
// stretch cost more than a new table's did.
#pragma once

#include "platform/picture_file/image.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace picture_file {

// The LZW encoder's strings: scratch, kept from image to image so that each
// image needs no new memory.
struct LzwTable {
    std::vector<std::uint32_t> keys;    // a slot's string code << 8 | pixel, plus 1; 0 is free
    std::vector<std::uint16_t> codes;   // the code of the string in a slot
    std::vector<std::uint16_t> filled;  // the slots taken since the table was last cleared
    std::vector<std::uint8_t> codeBytes;  // an image's codes before they go into sub-blocks
};

struct GifWriter {
    PixelScale scale;
    std::uint64_t frames = 0;  // given so far: the animation's clock
    std::uint64_t images = 0;  // written so far
    Palette globalRegisters{};
    // What a viewer shows once the images written are drawn: 320 x 200.
    std::vector<std::uint8_t> canvas;
    Palette canvasRegisters{};
    // The last frame given, held until a different one shows how long it
    // stays: it stands for the frames from heldFrom on.
    std::vector<std::uint8_t> held;
    Palette heldRegisters{};
    std::uint64_t heldFrom = 0;
    LzwTable strings;
    // Bytes written and not yet taken by the caller.
    std::vector<std::uint8_t> out;
};

void startGif(GifWriter* gif, PixelScale scale);
// `pixels` is a 320 x 200 frame, shown through the 6-bit `registers`.
void addGifFrame(GifWriter* gif, const std::uint8_t* pixels, const Palette& registers);
// The last frame given is taken back when it is the same picture as the one
// before it (its time comes off that one's); false, and nothing taken back,
// when it is not.
bool takeBackGifFrame(GifWriter* gif);
// The last frame and the trailer (after a header, if no frame came) go on
// the end of `out`.
void finishGif(GifWriter* gif);

}  // namespace picture_file
