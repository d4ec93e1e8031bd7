// The GIF writer's LZW codes: each image read back by giflib to the indices
// given, and its code stream walked by a reader of its own that knows only
// the format (how codes widen, where a table is full), to see the writer
// keep a full table, clear one mid image, size its codes to the indices and
// cut its data into sub-blocks as the format says.
#include "platform/picture_file/gif.h"
#include "support/picture_files.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using testing_support::decodeGif;
using testing_support::DecodedGif;

constexpr std::size_t W = picture_file::frameWidth;
constexpr std::size_t H = picture_file::frameHeight;

std::vector<std::uint8_t> noise(std::size_t count, unsigned values, std::uint32_t seed)
{
    std::vector<std::uint8_t> out(count);
    for (std::uint8_t& v : out) {
        seed = seed * 1103515245u + 12345u;
        v = static_cast<std::uint8_t>((seed >> 16) % values);
    }
    return out;
}

// The first rows again and again, down the frame: strings that the table
// holds go on matching after it is full.
std::vector<std::uint8_t> repeatedRows(std::size_t rows)
{
    std::vector<std::uint8_t> band = noise(rows * W, 256, 7), out(W * H);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = band[i % band.size()];
    return out;
}

// Repeated rows above, noise below: the table filled above no longer pays.
std::vector<std::uint8_t> repeatedThenNoise()
{
    std::vector<std::uint8_t> out = repeatedRows(4), below = noise(W * H / 2, 256, 99);
    std::copy(below.begin(), below.end(), out.begin() + W * H / 2);
    return out;
}

std::vector<std::uint8_t> filled(std::uint8_t index) { return std::vector<std::uint8_t>(W * H, index); }

std::vector<std::uint8_t> withPixel(std::vector<std::uint8_t> frame, std::size_t at, std::uint8_t index)
{
    frame[at] = index;
    return frame;
}

picture_file::Palette greys()
{
    picture_file::Palette registers{};
    for (std::size_t i = 0; i < registers.size(); ++i) registers[i] = static_cast<std::uint8_t>(i / 3 % 64);
    return registers;
}

struct ImageCodes {
    unsigned pixelBits = 0;
    std::vector<std::size_t> blockLengths;
    std::size_t clears = 0;           // the first included
    std::size_t codesAtFullTable = 0;  // read while the table held all 4,096 codes
    bool ended = false;               // the end code came, and nothing but padding after it
    std::string fault;
};

std::size_t tableStart(std::uint8_t flags) { return (flags & 0x80) ? 3u << ((flags & 7) + 1) : 0; }

// The `image`th image's data, its codes counted as a decoder reads them.
ImageCodes readImageCodes(const std::vector<std::uint8_t>& file, std::size_t image)
{
    ImageCodes codes;
    std::size_t at = 13 + tableStart(file.at(10));
    for (std::size_t seen = 0;; ++seen) {
        while (file.at(at) == 0x21) {  // extensions: label, then sub-blocks
            at += 2;
            while (file.at(at) != 0) at += file.at(at) + 1u;
            ++at;
        }
        if (file.at(at) != 0x2C) return codes.fault = "no image there", codes;
        at += 10 + tableStart(file.at(at + 9));
        if (seen == image) break;
        ++at;
        while (file.at(at) != 0) at += file.at(at) + 1u;
        ++at;
    }
    codes.pixelBits = file.at(at++);
    std::vector<std::uint8_t> data;
    while (file.at(at) != 0) {
        codes.blockLengths.push_back(file.at(at));
        data.insert(data.end(), file.begin() + static_cast<std::ptrdiff_t>(at + 1),
                    file.begin() + static_cast<std::ptrdiff_t>(at + 1 + file.at(at)));
        at += file.at(at) + 1u;
    }
    const unsigned clear = 1u << codes.pixelBits;
    unsigned width = codes.pixelBits + 1, next = clear + 2;
    bool afterClear = true;
    std::size_t bit = 0;
    while (bit + width <= data.size() * 8) {
        unsigned code = 0;
        for (unsigned i = 0; i < width; ++i, ++bit) code |= ((data[bit / 8] >> (bit % 8)) & 1u) << i;
        if (code == clear) {
            ++codes.clears;
            width = codes.pixelBits + 1, next = clear + 2, afterClear = true;
            continue;
        }
        if (code == clear + 1) {
            codes.ended = data.size() - (bit + 7) / 8 == 0;
            return codes;
        }
        if (code > next || (afterClear && code >= clear)) return codes.fault = "a code not yet in the table", codes;
        if (next == 4096) ++codes.codesAtFullTable;
        if (!afterClear && next < 4096) ++next;
        afterClear = false;
        if (next == (1u << width) && width < 12) ++width;
    }
    return codes.fault = "no end code", codes;
}

struct LzwCase {
    const char* name;
    std::vector<std::vector<std::uint8_t>> frames;
    picture_file::PixelScale scale;
    std::size_t image;  // the one whose codes are looked at
    unsigned pixelBits;
    // The table kept full for codes, and the clears after the first; a
    // range, where the rule that chooses decides.
    bool keptFull;
    std::size_t leastClears, mostClears;
};

void PrintTo(const LzwCase& c, std::ostream* out) { *out << c.name; }

class GifLzw : public ::testing::TestWithParam<LzwCase> {};

TEST_P(GifLzw, DecodesToTheIndicesGiven)
{
    const LzwCase& c = GetParam();
    picture_file::GifWriter gif;
    picture_file::startGif(&gif, c.scale);
    for (const auto& frame : c.frames) picture_file::addGifFrame(&gif, frame.data(), greys());
    picture_file::finishGif(&gif);

    DecodedGif decoded = decodeGif(gif.out);
    ASSERT_EQ(decoded.fault, "");
    ASSERT_EQ(decoded.frames.size(), c.frames.size());
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
        const std::vector<std::uint8_t>& shown = decoded.frames[i].canvas.indices;
        ASSERT_EQ(shown.size(), W * H * c.scale.across * c.scale.down);
        std::size_t wrong = 0;
        for (std::size_t y = 0; y < H * c.scale.down; ++y) {
            for (std::size_t x = 0; x < W * c.scale.across; ++x) {
                wrong += shown[y * W * c.scale.across + x] != c.frames[i][y / c.scale.down * W + x / c.scale.across];
            }
        }
        EXPECT_EQ(wrong, 0u) << "frame " << i;
    }

    ImageCodes codes = readImageCodes(gif.out, c.image);
    ASSERT_EQ(codes.fault, "");
    EXPECT_TRUE(codes.ended);
    EXPECT_EQ(codes.pixelBits, c.pixelBits);
    ASSERT_FALSE(codes.blockLengths.empty());
    for (std::size_t i = 0; i + 1 < codes.blockLengths.size(); ++i) EXPECT_EQ(codes.blockLengths[i], 255u) << i;
    EXPECT_GE(codes.blockLengths.back(), 1u);
    EXPECT_EQ(codes.codesAtFullTable > 0, c.keptFull) << codes.codesAtFullTable;
    EXPECT_GE(codes.clears, 1 + c.leastClears);
    EXPECT_LE(codes.clears, 1 + c.mostClears);
}

INSTANTIATE_TEST_SUITE_P(
    Images, GifLzw,
    ::testing::Values(
        // Four rows' strings fill the table; the rows that repeat them are
        // written in its long strings, never clearing it.
        LzwCase{"fullTableKeptToTheEnd", {repeatedRows(4)}, 1, 0, 8, true, 0, 0},
        // Each row six times over, each pixel five: tables fill and are kept
        // or cleared, many times.
        LzwCase{"fullTablesAtFiveBySix", {repeatedRows(3)}, {5, 6}, 0, 8, true, 1, 1000},
        // Noise after the repeated rows: the full table costs more than a new one.
        LzwCase{"clearedMidImage", {repeatedThenNoise()}, 1, 0, 8, true, 1, 20},
        LzwCase{"noiseClearedAgainAndAgain", {noise(W * H, 256, 3)}, 1, 0, 8, true, 10, 30},
        // The least code size the indices allow, 2 at the least.
        LzwCase{"indicesOfOneBit", {noise(W * H, 2, 5)}, 1, 0, 2, true, 0, 10},
        LzwCase{"indicesBelowFour", {noise(W * H, 4, 5)}, 1, 0, 2, true, 0, 10},
        LzwCase{"indicesBelowEight", {noise(W * H, 8, 5)}, 1, 0, 3, true, 0, 15},
        LzwCase{"index127", {withPixel(filled(0), W * H - 1, 127)}, 1, 0, 7, false, 0, 0},
        LzwCase{"index128", {withPixel(filled(0), W * H - 1, 128)}, 1, 0, 8, false, 0, 0},
        // A frame of one pixel over another: one pixel, its own code and the end.
        LzwCase{"onePixelChanged", {filled(9), withPixel(filled(9), W * 100 + 160, 200)}, 1, 1, 8, false, 0, 0},
        LzwCase{"onePixelAtFiveBySix", {filled(9), withPixel(filled(9), 0, 3)}, {5, 6}, 1, 2, false, 0, 0},
        // The pixels that did not change, see-through or their own colour,
        // over a table that fills.
        LzwCase{"unchangedPixelsOverAFullTable",
                {repeatedRows(2), [] {
                     std::vector<std::uint8_t> frame = repeatedRows(2);
                     for (std::size_t i = 0; i < frame.size(); i += 3) frame[i] ^= 0x80;
                     return frame;
                 }()},
                {2, 2}, 1, 8, true, 0, 200}),
    [](const auto& info) { return std::string(info.param.name); });

// Images of every data length about the sub-block sizes: the codes of n
// noise pixels take about 1.2 n bytes, so the lengths cross 255 and 510 in
// steps of a byte or two.
TEST(GifLzwBlocks, EveryLengthAboutTheBlockSize)
{
    std::vector<std::size_t> lastBlocks;
    for (std::size_t pixels = 150; pixels < 480; ++pixels) {
        std::vector<std::uint8_t> first = filled(0), second = filled(0), change = noise(pixels, 255, 11);
        for (std::size_t i = 0; i < pixels; ++i) second[i] = static_cast<std::uint8_t>(change[i] + 1);
        picture_file::GifWriter gif;
        picture_file::startGif(&gif, 1);
        picture_file::addGifFrame(&gif, first.data(), greys());
        picture_file::addGifFrame(&gif, second.data(), greys());
        picture_file::finishGif(&gif);
        DecodedGif decoded = decodeGif(gif.out);
        ASSERT_EQ(decoded.fault, "") << pixels;
        ASSERT_EQ(decoded.frames.size(), 2u);
        ASSERT_TRUE(decoded.frames[1].canvas.indices == second) << pixels;
        ImageCodes codes = readImageCodes(gif.out, 1);
        ASSERT_EQ(codes.fault, "") << pixels;
        ASSERT_TRUE(codes.ended) << pixels;
        for (std::size_t i = 0; i + 1 < codes.blockLengths.size(); ++i) ASSERT_EQ(codes.blockLengths[i], 255u) << pixels;
        lastBlocks.push_back(codes.blockLengths.size() * 1000 + codes.blockLengths.back());
    }
    // A length of exactly one and of exactly two full blocks, and one byte over each.
    for (std::size_t expected : {1255u, 2001u, 2255u, 3001u}) {
        EXPECT_NE(std::find(lastBlocks.begin(), lastBlocks.end(), expected), lastBlocks.end()) << expected;
    }
}

}  // namespace
