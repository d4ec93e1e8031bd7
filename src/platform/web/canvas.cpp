#include "platform/web/canvas.h"

namespace web {

void convertFrame(const std::uint8_t* pixels, const Palette* registers, CanvasPixels* canvas)
{
    std::array<std::array<std::uint8_t, 4>, 256> colours;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = {platform::expandComponent((*registers)[i * 3]), platform::expandComponent((*registers)[i * 3 + 1]),
                      platform::expandComponent((*registers)[i * 3 + 2]), 255};
    }
    std::uint8_t* out = canvas->data();
    for (std::size_t i = 0; i < pictureBytes; ++i, out += 4) {
        const auto& colour = colours[pixels[i]];
        out[0] = colour[0];
        out[1] = colour[1];
        out[2] = colour[2];
        out[3] = colour[3];
    }
}

}  // namespace web
