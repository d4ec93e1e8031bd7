// The page's recordings as animated GIF files, written a frame at a time as
// the page shows them by the capture tool's writer (platform/picture_file),
// so that a viewer shows of the page's file what it shows of the capture
// tool's for the same frames. Plain C++, built natively for the tests.
#pragma once

#include "platform/colour_registers.h"
#include "platform/picture_file/gif.h"

#include <cstdint>
#include <vector>

namespace web {

struct GifAnimation {
    picture_file::GifWriter file;  // at 1 x 1; its `out`: written and not yet taken by the caller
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
