#include "platform/web/canvas.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(CanvasColours, EachPixelTakesTheColourOfItsIndexOpaque)
{
    web::Palette registers{};
    for (int i = 0; i < 256; ++i) {
        registers[i * 3] = static_cast<std::uint8_t>(i & 63);
        registers[i * 3 + 1] = static_cast<std::uint8_t>((i >> 2) & 63);
        registers[i * 3 + 2] = static_cast<std::uint8_t>(63 - (i & 63));
    }
    // One more byte of display memory than the picture: it is not shown.
    std::vector<std::uint8_t> pixels(web::pictureBytes + 1);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>((i * 7 + i / 320) & 0xFF);
    auto canvas = std::make_unique<web::CanvasPixels>();
    canvas->fill(0xEE);
    web::convertFrame(pixels.data(), &registers, canvas.get());
    for (std::size_t i = 0; i < web::pictureBytes; ++i) {
        const std::uint8_t index = pixels[i];
        const std::uint8_t* out = canvas->data() + i * 4;
        ASSERT_EQ(out[0], platform::expandComponent(registers[index * 3])) << "pixel " << i;
        ASSERT_EQ(out[1], platform::expandComponent(registers[index * 3 + 1])) << "pixel " << i;
        ASSERT_EQ(out[2], platform::expandComponent(registers[index * 3 + 2])) << "pixel " << i;
        ASSERT_EQ(out[3], 255) << "pixel " << i;
    }
}

}  // namespace
