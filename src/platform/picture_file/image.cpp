#include "platform/picture_file/image.h"

#include "platform/colour_registers.h"

#include <algorithm>

namespace picture_file {

Palette widenPalette(const Palette& registers)
{
    Palette wide{};
    for (std::size_t i = 0; i < wide.size(); ++i) wide[i] = platform::expandComponent(registers[i]);
    return wide;
}

std::vector<std::uint8_t> scaleRegion(const std::uint8_t* pixels, std::size_t stride, std::size_t x, std::size_t y,
                                      std::size_t width, std::size_t height, PixelScale scale)
{
    std::size_t outWidth = width * scale.across;
    std::vector<std::uint8_t> out(outWidth * height * scale.down);
    for (std::size_t row = 0; row < height; ++row) {
        const std::uint8_t* source = pixels + (y + row) * stride + x;
        std::uint8_t* first = out.data() + row * scale.down * outWidth;
        for (std::size_t column = 0; column < width; ++column) {
            std::fill_n(first + column * scale.across, scale.across, source[column]);
        }
        // The other rows of this band repeat the first.
        for (std::size_t copy = 1; copy < scale.down; ++copy) std::copy_n(first, outWidth, first + copy * outWidth);
    }
    return out;
}

IndexedImage scaledFrame(const std::uint8_t* pixels, const Palette& registers, PixelScale scale)
{
    IndexedImage image;
    image.width = frameWidth * scale.across;
    image.height = frameHeight * scale.down;
    image.pixels = scaleRegion(pixels, frameWidth, 0, 0, frameWidth, frameHeight, scale);
    image.palette = widenPalette(registers);
    return image;
}

}  // namespace picture_file
