#include "platform/web/canvas.h"

#include <cstring>

namespace web {

void convertFrame(const std::uint8_t* pixels, const Palette* registers, CanvasPixels* canvas)
{
    // Each colour as the four bytes it takes in the canvas, stored whole: the
    // first frames run before the browser has fully compiled the program,
    // where every instruction counts.
    std::array<std::uint32_t, 256> colours;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const std::uint8_t rgba[4] = {platform::expandComponent((*registers)[i * 3]),
                                      platform::expandComponent((*registers)[i * 3 + 1]),
                                      platform::expandComponent((*registers)[i * 3 + 2]), 255};
        std::memcpy(&colours[i], rgba, 4);
    }
    std::uint8_t* out = canvas->data();
    for (std::size_t i = 0; i < pictureBytes; ++i, out += 4) std::memcpy(out, &colours[pixels[i]], 4);
}

}  // namespace web
