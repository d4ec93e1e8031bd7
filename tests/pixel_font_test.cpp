// The pixel font that the pictures' legend and the window's notices share.
#include "platform/pixel_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

namespace {

// Each glyph's pixels, set alone, in the rows and columns it may use.
TEST(PixelFont, EveryPrintableCharacterHasAGlyphWithinItsCell)
{
    for (char c = ' '; c <= '~'; ++c) {
        const std::string text(1, c);
        ASSERT_TRUE(platform::hasGlyph(c)) << c;
        int width = platform::textWidth(text);
        EXPECT_GE(width, c == ' ' ? 2 : 1) << c;
        EXPECT_LE(width, 5) << c;
        std::set<std::pair<int, int>> seen;
        for (platform::GlyphPixel pixel : platform::textPixels(text)) {
            EXPECT_TRUE(pixel.x >= 0 && pixel.x < width && pixel.y >= 0 && pixel.y < platform::glyphHeight) << c;
            EXPECT_TRUE(seen.insert({pixel.x, pixel.y}).second) << c << " lights a pixel twice";
        }
        EXPECT_EQ(seen.empty(), c == ' ') << c;
    }
}

// Set in a row, each glyph keeps its pixels, moved right by the widths
// before it and a column between.
TEST(PixelFont, TextIsItsGlyphsSideBySide)
{
    const std::string text = "Az?9 (x)";
    std::vector<std::pair<int, int>> expected;
    int left = 0;
    for (char c : text) {
        for (platform::GlyphPixel pixel : platform::textPixels(std::string(1, c))) expected.push_back({left + pixel.x, pixel.y});
        left += platform::textWidth(std::string(1, c)) + 1;
    }
    std::vector<std::pair<int, int>> got;
    for (platform::GlyphPixel pixel : platform::textPixels(text)) got.push_back({pixel.x, pixel.y});
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(platform::textWidth(text), left - 1);
}

// Glyphs that look alike must not be the same picture.
TEST(PixelFont, NoTwoCharactersShareAGlyph)
{
    std::set<std::vector<std::pair<int, int>>> glyphs;
    for (char c = '!'; c <= '~'; ++c) {
        std::vector<std::pair<int, int>> lit;
        for (platform::GlyphPixel pixel : platform::textPixels(std::string(1, c))) lit.push_back({pixel.x, pixel.y});
        EXPECT_TRUE(glyphs.insert(lit).second) << c << " looks like another character";
    }
}

}  // namespace
