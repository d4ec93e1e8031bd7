/*
 * Tests how palette indices and 6-bit colour registers become the four-byte pixels of a web
 * canvas. The first test pins down expandComponent by fixed values; the second uses that function
 * to work out what convertFrame should write for each pixel.
 */
#include "platform/web/canvas.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(CanvasColours, SixBitComponentsSpreadOverEightBits)
{
    EXPECT_EQ(web::expandComponent(0), 0);
    EXPECT_EQ(web::expandComponent(63), 255);
    EXPECT_EQ(web::expandComponent(32), 130);
    // These two tell the rule apart from plain scaling: 15 * 4 + 15 / 16 is 60 and 16 * 4 + 16 /
    // 16 is 65, where rounding 15 * 255 / 63 would give 61.
    EXPECT_EQ(web::expandComponent(15), 60);
    EXPECT_EQ(web::expandComponent(16), 65);
    // The DAC keeps only the low 6 bits.
    EXPECT_EQ(web::expandComponent(0x40 | 5), web::expandComponent(5));
    // Strictly rising, so no two of the 64 levels fall together.
    for (int c = 1; c < 64; ++c) {
        EXPECT_GT(web::expandComponent(static_cast<std::uint8_t>(c)),
                  web::expandComponent(static_cast<std::uint8_t>(c - 1)));
    }
}

TEST(CanvasColours, EachPixelTakesTheColourOfItsIndexOpaque)
{
    web::Palette registers{};
    for (int i = 0; i < 256; ++i) {
        // Red and green together identify the index, so a wrong register cannot pass: index 200
        // gives 8, 50 and 55.
        registers[i * 3] = static_cast<std::uint8_t>(i & 63);
        registers[i * 3 + 1] = static_cast<std::uint8_t>((i >> 2) & 63);
        registers[i * 3 + 2] = static_cast<std::uint8_t>(63 - (i & 63));
    }
    // One more byte of display memory than the picture: it is not shown.
    std::vector<std::uint8_t> pixels(web::pictureBytes + 1);
    // 7 shares no factor with 256, so the first 256 pixels already use every index.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>((i * 7 + i / 320) & 0xFF);
    auto canvas = std::make_unique<web::CanvasPixels>();
    // A pixel that convertFrame skips keeps 0xEE and fails at the alpha test at the latest.
    canvas->fill(0xEE);
    web::convertFrame(pixels.data(), &registers, canvas.get());
    for (std::size_t i = 0; i < web::pictureBytes; ++i) {
        const std::uint8_t index = pixels[i];
        const std::uint8_t* out = canvas->data() + i * 4;
        ASSERT_EQ(out[0], web::expandComponent(registers[index * 3])) << "pixel " << i;
        ASSERT_EQ(out[1], web::expandComponent(registers[index * 3 + 1])) << "pixel " << i;
        ASSERT_EQ(out[2], web::expandComponent(registers[index * 3 + 2])) << "pixel " << i;
        ASSERT_EQ(out[3], 255) << "pixel " << i;
    }
}

}  // namespace
