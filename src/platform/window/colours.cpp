/*
 * Builds a table of 256 ready-made pixels from the colour registers, then turns a frame into
 * 32-bit rows with one lookup for each index. The table has to be rebuilt when the registers or
 * the pixel order change.
 */
#include "platform/window/colours.h"

#include <cstring>
#include <utility>

namespace window {

PixelColours pixelColours(const Palette* registers, PixelOrder order)
{
    PixelColours colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        std::uint32_t red = platform::expandComponent((*registers)[i * 3]);
        std::uint32_t green = platform::expandComponent((*registers)[i * 3 + 1]);
        std::uint32_t blue = platform::expandComponent((*registers)[i * 3 + 2]);
        if (order == PixelOrder::abgr) std::swap(red, blue);
        // Expanded components 0x10, 0x20, 0x30 give 0xFF102030, or 0xFF302010 for abgr, where red
        // and blue were swapped; the top byte makes the pixel opaque.
        colours[i] = 0xFF000000u | (red << 16) | (green << 8) | blue;
    }
    return colours;
}

void convertFrame(const std::uint8_t* pixels, const PixelColours* colours, std::uint8_t* rows, int pitchBytes)
{
    constexpr int width = platform::pictureWidth;
    constexpr int height = platform::pictureHeight;
    std::uint32_t line[width];
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* source = pixels + y * width;
        for (int x = 0; x < width; ++x) line[x] = (*colours)[source[x]];
        // The rows of a locked texture need not be aligned for 32-bit stores.
        std::memcpy(rows + static_cast<std::ptrdiff_t>(y) * pitchBytes, line, sizeof line);
    }
}

}  // namespace window
