// The page's recordings as animated GIF files, written a frame at a time as
// the page shows them. The page has no giflib; this writer is small and
// its own, and what a viewer shows of its file is the capture tool's GIF of
// the same frames: the first frame's palette as the global table (a frame
// under another palette carries its own), 70 frames a second timed as
// platform/frame_time.h says, a frame the same as the one before adding its
// time to that one, and a frame under the same palette as the one before
// written as the rectangle that changed.
// The animation loops. Plain C++, built natively for the tests.
#pragma once

#include "platform/colour_registers.h"

#include <cstdint>
#include <vector>

namespace web {

struct GifAnimation {
    std::vector<std::uint8_t> out;  // written and not yet taken by the caller
    std::uint64_t frames = 0;       // given so far: the animation's clock
    std::uint64_t images = 0;       // written so far
    platform::Palette globalRegisters{};
    // What a viewer shows once the images written are drawn.
    std::vector<std::uint8_t> canvas;
    platform::Palette canvasRegisters{};
    // The last frame given, held until a different one shows how long it
    // stays: it stands for the frames from heldFrom on.
    std::vector<std::uint8_t> held;
    platform::Palette heldRegisters{};
    std::uint64_t heldFrom = 0;
    std::vector<std::uint32_t> strings;  // scratch: the LZW encoder's table
};

// `pixels` is a 320 x 200 frame, shown through the 6-bit `registers`.
void addGifFrame(GifAnimation* gif, const std::uint8_t* pixels, const platform::Palette* registers);
// The last frame given is taken back, when it is the same picture as the
// one before it (its time comes off that one's); false, and nothing taken
// back, when it is not.
bool takeBackGifFrame(GifAnimation* gif);
// The rest of the file, with the last frame and the trailer; the animation
// is left empty.
std::vector<std::uint8_t> finishGif(GifAnimation* gif);

}  // namespace web
