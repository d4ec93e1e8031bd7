/*
 * Turns a 320 x 200 frame of palette indices into a larger picture by repeating pixels, and widens
 * the 6-bit palette that goes with it. scaledFrame joins the two: scaleRegion lays out a band of
 * output rows for each source row, using scaleRow for the first of them, and widenPalette makes
 * the colours. Indices are copied as they are, and nothing is kept between calls.
 */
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

namespace {

// A run of a length the compiler knows becomes a few stores, not a call.
template <std::size_t across>
void repeatEach(const std::uint8_t* pixels, std::size_t width, std::uint8_t* out)
{
    for (std::size_t x = 0; x < width; ++x, out += across) {
        for (std::size_t i = 0; i < across; ++i) out[i] = pixels[x];
    }
}

}  // namespace

void scaleRow(const std::uint8_t* pixels, std::size_t width, std::size_t across, std::uint8_t* out)
{
    switch (across) {
    case 1: std::copy_n(pixels, width, out); return;
    case 2: return repeatEach<2>(pixels, width, out);
    case 3: return repeatEach<3>(pixels, width, out);
    case 4: return repeatEach<4>(pixels, width, out);
    case 5: return repeatEach<5>(pixels, width, out);
    case 6: return repeatEach<6>(pixels, width, out);
    case 8: return repeatEach<8>(pixels, width, out);
    // A scale without a case of its own, such as 7, gets the same layout from a fill whose length
    // is known only at run time.
    default:
        for (std::size_t x = 0; x < width; ++x) std::fill_n(out + x * across, across, pixels[x]);
    }
}

std::vector<std::uint8_t> scaleRegion(const std::uint8_t* pixels, std::size_t stride, std::size_t x, std::size_t y,
                                      std::size_t width, std::size_t height, PixelScale scale)
{
    std::size_t outWidth = width * scale.across;
    std::vector<std::uint8_t> out(outWidth * height * scale.down);
    for (std::size_t row = 0; row < height; ++row) {
        // At 5 x 6 a full frame has outWidth 1600, so source row 2 starts at byte 2 * 6 * 1600 =
        // 19200.
        std::uint8_t* first = out.data() + row * scale.down * outWidth;
        // x and y count unscaled pixels, and the rectangle must lie inside the picture.
        scaleRow(pixels + (y + row) * stride + x, width, scale.across, first);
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
