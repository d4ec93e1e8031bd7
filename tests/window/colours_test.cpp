/*
 * Checks how 6-bit palette registers become 32-bit pixels and how a 320 by 200 frame of register
 * numbers is written out through them. The first test takes the palette conversion alone and lets
 * SDL decode each result, so the expected channel order comes from SDL's texture format and not
 * from a second copy of the same shifts. The second test skips that conversion and fills its own
 * colour table, so a failure there points at the frame copy.
 */
#include "platform/window/colours.h"

#include "platform/window/present.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// In either order, SDL reads each pixel back, in the texture format it is
// made for, as the register's colour widened to 8 bits, opaque.
TEST(ColoursTest, EachRegisterBecomesAnOpaquePixelOfItsOrder)
{
    // Red and blue run opposite ways and green climbs once in four entries, so swapped channels
    // show up. Entry 63 holds 63, 15, 0, which the literals at the end of the test use.
    window::Palette registers{};
    for (int i = 0; i < 256; ++i) {
        registers[i * 3] = static_cast<std::uint8_t>(i & 63);
        registers[i * 3 + 1] = static_cast<std::uint8_t>((i >> 2) & 63);
        registers[i * 3 + 2] = static_cast<std::uint8_t>(63 - (i & 63));
    }
    for (window::PixelOrder order : {window::PixelOrder::argb, window::PixelOrder::abgr}) {
        SDL_PixelFormat* format = SDL_AllocFormat(window::textureFormat(order));
        ASSERT_NE(format, nullptr) << SDL_GetError();
        window::PixelColours colours = window::pixelColours(&registers, order);
        for (int i = 0; i < 256; ++i) {
            Uint8 red, green, blue, alpha;
            SDL_GetRGBA(colours[i], format, &red, &green, &blue, &alpha);
            EXPECT_EQ(red, platform::expandComponent(static_cast<std::uint8_t>(i & 63))) << i;
            EXPECT_EQ(green, platform::expandComponent(static_cast<std::uint8_t>((i >> 2) & 63))) << i;
            EXPECT_EQ(blue, platform::expandComponent(static_cast<std::uint8_t>(63 - (i & 63)))) << i;
            EXPECT_EQ(alpha, 255) << i;
        }
        SDL_FreeFormat(format);
    }
    // 63, 15, 0
    EXPECT_EQ(window::pixelColours(&registers, window::PixelOrder::argb)[63], 0xFFFF3C00u);
    // Red widens from 63 to FF and green from 15 to 3C; here red takes the lowest byte, where the
    // other order has blue.
    EXPECT_EQ(window::pixelColours(&registers, window::PixelOrder::abgr)[63], 0xFF003CFFu);
}

TEST(ColoursTest, FrameLandsPixelForPixelAndLeavesTheRowGapsAlone)
{
    std::vector<std::uint8_t> pixels(64000);
    for (int y = 0; y < 200; ++y) {
        // The sum wraps at 256, and each row starts 7 further on than the one above, so a row
        // taken from the wrong place does not match.
        for (int x = 0; x < 320; ++x) pixels[y * 320 + x] = static_cast<std::uint8_t>(x + 7 * y);
    }
    window::PixelColours colours{};
    for (std::uint32_t i = 0; i < 256; ++i) colours[i] = 0xFF000000u | i << 16 | (255 - i) << 8 | (i ^ 0x5A);

    constexpr int pitch = 320 * 4 + 6;  // a gap after each row, and rows not 4-byte aligned
    std::vector<std::uint8_t> rows(pitch * 200 + 1, 0xEE);
    window::convertFrame(pixels.data(), &colours, rows.data() + 1, pitch);

    for (int y = 0; y < 200; ++y) {
        const std::uint8_t* row = rows.data() + 1 + y * pitch;
        for (int x = 0; x < 320; ++x) {
            std::uint32_t value = 0;
            // The rows start at odd addresses, so the pixel is copied out instead of read through
            // a 32-bit pointer.
            std::memcpy(&value, row + x * 4, 4);
            ASSERT_EQ(value, colours[pixels[y * 320 + x]]) << x << "," << y;
        }
        for (int gap = 320 * 4; gap < pitch; ++gap) ASSERT_EQ(row[gap], 0xEE) << y;
    }
    EXPECT_EQ(rows[0], 0xEE);
}

}  // namespace
