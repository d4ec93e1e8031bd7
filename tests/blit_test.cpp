// The rectangle blitters and the ClipWindow.
#include "display/blit.h"
#include "display/frame_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <vector>

// ClipWindow lives in the global namespace, so its printer must too.
static std::ostream& operator<<(std::ostream& out, const ClipWindow& w)
{
    return out << "x " << w.xMin << " to " << w.xMax << ", y " << w.yMin << " to " << w.yMax;
}

namespace {

using Bytes = std::vector<std::uint8_t>;
using Blitter = void (*)(std::int16_t, std::int16_t, std::uint8_t*, const std::uint8_t*, std::int16_t, std::int16_t);

constexpr std::uint8_t untouched = 0xEE;

struct Variant {
    const char* name;
    Blitter blit;
    bool clipped;
    bool transparent;
};

const Variant variants[] = {
    {"blitClippedTransparent", blitClippedTransparent, true, true},
    {"blitClippedOpaque", blitClippedOpaque, true, false},
    {"blitTransparent", blitTransparent, false, true},
    {"blitOpaque", blitOpaque, false, false},
};

// Bitmap bytes that say where they came from: 1 + (row * 7 + column) % 250,
// never 0 and never the untouched mark.
std::uint8_t texel(std::int32_t row, std::int32_t column)
{
    return static_cast<std::uint8_t>(1 + (row * 7 + column) % 250);
}

Bytes bitmap(std::int16_t width, std::int16_t height)
{
    Bytes pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::int32_t r = 0; r < height; ++r) {
        for (std::int32_t c = 0; c < width; ++c) pixels[static_cast<std::size_t>(r * width + c)] = texel(r, c);
    }
    return pixels;
}

// Each test starts from the whole-screen ClipWindow and puts it back.
class Blit : public ::testing::Test {
protected:
    void SetUp() override { clipWindow = {0, 319, 0, 199}; }
    void TearDown() override { clipWindow = {0, 319, 0, 199}; }
};

// First in the file, before any test has set the window.
TEST(ClipWindowStart, IsTheWholeScreen)
{
    EXPECT_EQ(clipWindow.xMin, 0);
    EXPECT_EQ(clipWindow.xMax, 319);
    EXPECT_EQ(clipWindow.yMin, 0);
    EXPECT_EQ(clipWindow.yMax, 199);
}

// --- the clip edges, one line of pixels at a time ---

// A one-pixel-high bitmap placed along row 100 (horizontal) or a one-pixel-
// wide one along column 100 (vertical). Bitmap pixels first to first +
// count - 1 land at screen positions at to at + count - 1; count 0: nothing.
struct EdgeCase {
    bool horizontal;
    std::int16_t position;
    std::int16_t size;
    std::int32_t at, first, count;
};
std::ostream& operator<<(std::ostream& out, const EdgeCase& c)
{
    return out << (c.horizontal ? "x " : "y ") << c.position << " size " << c.size;
}

class ClipEdges : public Blit, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(ClipEdges, DrawExactlyTheBitmapPixelsInsideTheWindow)
{
    const EdgeCase& c = GetParam();
    std::int16_t x = c.horizontal ? c.position : std::int16_t{100};
    std::int16_t y = c.horizontal ? std::int16_t{100} : c.position;
    std::int16_t width = c.horizontal ? c.size : std::int16_t{1};
    std::int16_t height = c.horizontal ? std::int16_t{1} : c.size;
    Bytes source = bitmap(width, height);

    Bytes expected(frameBytes, untouched);
    for (std::int32_t k = 0; k < c.count; ++k) {
        std::int32_t screen = c.at + k;
        std::int32_t offset = c.horizontal ? 100 * 320 + screen : screen * 320 + 100;
        expected[static_cast<std::size_t>(offset)] =
            c.horizontal ? texel(0, c.first + k) : texel(c.first + k, 0);
    }
    for (const Variant& variant : variants) {
        if (!variant.clipped) continue;
        Bytes frame(frameBytes, untouched);
        variant.blit(x, y, frame.data(), source.data(), width, height);
        EXPECT_EQ(frame, expected) << variant.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sides, ClipEdges,
    ::testing::Values(EdgeCase{true, -10, 64, 0, 10, 54},      // columns 10 to 63 at 0 to 53
                      EdgeCase{true, 300, 64, 300, 0, 20},     // columns 0 to 19 at 300 to 319
                      EdgeCase{true, 319, 64, 319, 0, 1},      // at xMax: column 0 only
                      EdgeCase{true, 320, 64, 0, 0, 0},        // past xMax: rejected
                      EdgeCase{true, -10, 340, 0, 10, 320},    // wider than the window
                      EdgeCase{true, -64, 64, 0, 0, 0},        // x + width = xMin: passes, draws nothing
                      EdgeCase{true, -65, 64, 0, 0, 0},        // x + width < xMin: rejected
                      EdgeCase{true, 5, 0, 0, 0, 0},           // no width
                      EdgeCase{true, 300, 32467, 300, 0, 20},  // x + width = 32,767
                      EdgeCase{true, 300, 32468, 0, 0, 0},     // x + width wraps to -32,768: rejected
                      EdgeCase{false, -10, 64, 0, 10, 54},
                      EdgeCase{false, 150, 64, 150, 0, 50},
                      EdgeCase{false, 199, 64, 199, 0, 1},
                      EdgeCase{false, 200, 64, 0, 0, 0},
                      EdgeCase{false, -10, 220, 0, 10, 200},
                      EdgeCase{false, -64, 64, 0, 0, 0},
                      EdgeCase{false, -65, 64, 0, 0, 0},
                      EdgeCase{false, 5, 0, 0, 0, 0},
                      EdgeCase{false, 150, 32617, 150, 0, 50},  // y + height = 32,767
                      EdgeCase{false, 150, 32618, 0, 0, 0}));   // y + height wraps: rejected

// --- sizes that draw nothing ---

struct SizeCase {
    std::int16_t width, height;
};
std::ostream& operator<<(std::ostream& out, const SizeCase& c) { return out << c.width << " x " << c.height; }

class EmptySizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(EmptySizes, DrawNothingInAnyVariant)
{
    Bytes source(64 * 64, 9);
    for (const Variant& variant : variants) {
        Bytes frame(frameBytes, untouched);
        variant.blit(-10, -10, frame.data(), source.data(), GetParam().width, GetParam().height);
        variant.blit(100, 50, frame.data(), source.data(), GetParam().width, GetParam().height);
        EXPECT_EQ(frame, Bytes(frameBytes, untouched)) << variant.name;
    }
}

// A negative size is no bitmap at all: -32,768 would otherwise pass the
// clipped tests through the wrap and read before the bitmap.
INSTANTIATE_TEST_SUITE_P(ZeroAndNegative, EmptySizes,
                         ::testing::Values(SizeCase{0, 5}, SizeCase{5, 0}, SizeCase{0, 0}, SizeCase{-1, 5},
                                           SizeCase{5, -1}, SizeCase{-32768, 64}, SizeCase{64, -32768},
                                           SizeCase{-32768, -32768}));

// --- transparency ---

TEST_F(Blit, TransparentVariantsKeepTheDestinationUnderEveryZero)
{
    // A checkerboard of 0 and non-zero bytes, drawn inside the screen.
    constexpr std::int16_t width = 9;
    constexpr std::int16_t height = 7;
    Bytes source = bitmap(width, height);
    for (std::int32_t r = 0; r < height; ++r) {
        for (std::int32_t c = 0; c < width; ++c) {
            if ((r + c) % 2 == 0) source[static_cast<std::size_t>(r * width + c)] = 0;
        }
    }
    for (const Variant& variant : variants) {
        Bytes frame(frameBytes, untouched);
        variant.blit(30, 40, frame.data(), source.data(), width, height);
        for (std::int32_t r = 0; r < height; ++r) {
            for (std::int32_t c = 0; c < width; ++c) {
                std::uint8_t value = source[static_cast<std::size_t>(r * width + c)];
                std::uint8_t expected = value == 0 && variant.transparent ? untouched : value;
                ASSERT_EQ(frame[static_cast<std::size_t>((40 + r) * 320 + 30 + c)], expected)
                    << variant.name << " row " << r << " column " << c;
            }
        }
        EXPECT_EQ(std::count(frame.begin(), frame.end(), untouched),
                  frameBytes - width * height + (variant.transparent ? 32 : 0))
            << variant.name;
    }
}

// --- the clipped blitters against a per-pixel model ---

// Every bitmap pixel whose screen position lies inside the window, and that
// is not 0 for a transparent blit, lands there; nothing else changes.
Bytes modelClipped(std::int16_t x, std::int16_t y, const Bytes& source, std::int16_t width, std::int16_t height,
                   bool transparent)
{
    Bytes frame(frameBytes, untouched);
    for (std::int32_t r = 0; r < height; ++r) {
        for (std::int32_t c = 0; c < width; ++c) {
            std::int32_t sx = x + c;
            std::int32_t sy = y + r;
            std::uint8_t value = source[static_cast<std::size_t>(r * width + c)];
            bool inside = sx >= clipWindow.xMin && sx <= clipWindow.xMax && sy >= clipWindow.yMin &&
                          sy <= clipWindow.yMax;
            if (inside && !(transparent && value == 0)) frame[static_cast<std::size_t>(sy * 320 + sx)] = value;
        }
    }
    return frame;
}

class ClippedModel : public Blit, public ::testing::WithParamInterface<ClipWindow> {};

TEST_P(ClippedModel, RandomPlacementsDrawExactlyThePixelsInsideTheWindow)
{
    clipWindow = GetParam();
    std::mt19937 random(20240531);
    std::uniform_int_distribution<int> size(0, 400);
    std::uniform_int_distribution<int> position(-450, 450);
    std::uniform_int_distribution<int> colour(0, 3);  // a quarter of the pixels transparent
    for (int trial = 0; trial < 60; ++trial) {
        auto width = static_cast<std::int16_t>(size(random));
        auto height = static_cast<std::int16_t>(size(random) / 2);
        auto x = static_cast<std::int16_t>(position(random));
        auto y = static_cast<std::int16_t>(position(random));
        Bytes source = bitmap(width, height);
        for (std::uint8_t& value : source) {
            if (colour(random) == 0) value = 0;
        }
        for (const Variant& variant : variants) {
            if (!variant.clipped) continue;
            Bytes frame(frameBytes, untouched);
            variant.blit(x, y, frame.data(), source.data(), width, height);
            ASSERT_EQ(frame, modelClipped(x, y, source, width, height, variant.transparent))
                << variant.name << " at " << x << ", " << y << " size " << width << " x " << height;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ClippedModel,
                         ::testing::Values(ClipWindow{0, 319, 0, 199}, ClipWindow{17, 250, 9, 150},
                                           ClipWindow{100, 100, 60, 60},  // one pixel
                                           ClipWindow{200, 100, 0, 199}));  // xMin above xMax: nothing

// --- windows that reach outside the frame ---

// What the clipped algorithm stores when the window is not kept inside the
// screen: a pixel's byte is y * 320 + x, so a column past 319 lands in the
// next row; bytes outside the frame are dropped. Rows in order, so a later
// row wins where two land on one byte.
Bytes modelWideWindow(std::int16_t x, std::int16_t y, const Bytes& source, std::int16_t width, std::int16_t height)
{
    Bytes frame(frameBytes, untouched);
    for (std::int32_t r = 0; r < height; ++r) {
        for (std::int32_t c = 0; c < width; ++c) {
            std::int32_t sx = x + c;
            std::int32_t sy = y + r;
            std::int32_t offset = sy * 320 + sx;
            bool inside = sx >= clipWindow.xMin && sx <= clipWindow.xMax && sy >= clipWindow.yMin &&
                          sy <= clipWindow.yMax;
            if (inside && offset >= 0 && offset < frameBytes) {
                frame[static_cast<std::size_t>(offset)] = source[static_cast<std::size_t>(r * width + c)];
            }
        }
    }
    return frame;
}

TEST_F(Blit, AWindowWiderThanTheScreenWritesNothingOutsideTheFrame)
{
    clipWindow = {-100, 500, -50, 300};
    struct Placement {
        std::int16_t x, y, width, height;
    };
    const Placement placements[] = {
        {-120, -60, 700, 400}, {280, 190, 120, 30}, {-90, 10, 80, 5}, {0, 0, 320, 200}, {450, 250, 60, 60},
    };
    for (const Placement& p : placements) {
        Bytes source = bitmap(p.width, p.height);
        Bytes frame(frameBytes, untouched);
        blitClippedOpaque(p.x, p.y, frame.data(), source.data(), p.width, p.height);
        EXPECT_EQ(frame, modelWideWindow(p.x, p.y, source, p.width, p.height))
            << "at " << p.x << ", " << p.y << " size " << p.width << " x " << p.height;
    }
}

TEST_F(Blit, AWrappedRightEdgeGoesOnAsSpecifiedWithinTheFrame)
{
    // With the window at the ends of the 16-bit range, 32,000 + 1,000 wraps
    // below xMax, so every row is drawn whole from column 32,000: row -100
    // starts at byte 0. The rows before and after overlap it (the later one
    // wins), and what would land before the frame is dropped.
    clipWindow = {-32768, 32767, -32768, 32767};
    Bytes source = bitmap(1000, 3);
    Bytes frame(frameBytes, untouched);
    blitClippedOpaque(32000, -101, frame.data(), source.data(), 1000, 3);

    Bytes expected(frameBytes, untouched);
    for (std::int32_t r = 0; r < 3; ++r) {
        for (std::int32_t c = 0; c < 1000; ++c) {
            std::int32_t offset = (-101 + r) * 320 + 32000 + c;
            if (offset >= 0 && offset < frameBytes) expected[static_cast<std::size_t>(offset)] = texel(r, c);
        }
    }
    EXPECT_EQ(frame, expected);
    EXPECT_EQ(frame[0], texel(1, 0));
}

// --- the unclipped blitters ---

// Row r goes to bytes (y + r) * 320 + x onwards; bytes outside the frame are
// dropped.
Bytes modelUnclipped(std::int16_t x, std::int16_t y, const Bytes& source, std::int16_t width, std::int16_t height,
                     bool transparent)
{
    Bytes frame(frameBytes, untouched);
    for (std::int32_t r = 0; r < height; ++r) {
        for (std::int32_t c = 0; c < width; ++c) {
            std::int32_t offset = (y + r) * 320 + x + c;
            std::uint8_t value = source[static_cast<std::size_t>(r * width + c)];
            if (offset >= 0 && offset < frameBytes && !(transparent && value == 0)) {
                frame[static_cast<std::size_t>(offset)] = value;
            }
        }
    }
    return frame;
}

struct Placement {
    std::int16_t x, y, width, height;
};
std::ostream& operator<<(std::ostream& out, const Placement& p)
{
    return out << p.width << " x " << p.height << " at " << p.x << ", " << p.y;
}

class Unclipped : public ::testing::TestWithParam<Placement> {};

TEST_P(Unclipped, WriteTheRowsAt320ByteStepsAndNothingOutsideTheFrame)
{
    const Placement& p = GetParam();
    Bytes source = bitmap(p.width, p.height);
    for (std::size_t i = 0; i < source.size(); i += 3) source[i] = 0;
    for (const Variant& variant : variants) {
        if (variant.clipped) continue;
        Bytes frame(frameBytes, untouched);
        variant.blit(p.x, p.y, frame.data(), source.data(), p.width, p.height);
        ASSERT_EQ(frame, modelUnclipped(p.x, p.y, source, p.width, p.height, variant.transparent)) << variant.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Placements, Unclipped,
                         ::testing::Values(Placement{10, 20, 64, 64},      // inside
                                           Placement{300, 20, 64, 4},      // runs on into the next row
                                           Placement{-10, 0, 64, 4},       // starts before the frame
                                           Placement{100, 190, 30, 20},    // past the last row
                                           Placement{0, -300, 320, 600},   // taller than the frame
                                           Placement{-32768, -32768, 300, 300},
                                           Placement{32767, 32767, 200, 2},
                                           Placement{0, 0, 32767, 2}));  // wider than the frame

TEST(UnclippedEdges, ABitmapStickingOutOnTheRightRunsIntoTheNextRow)
{
    // The unclipped blitters test nothing: row 20's columns 300 to 319 take
    // bitmap columns 0 to 19, and row 21's columns 0 to 43 the rest.
    Bytes source = bitmap(64, 1);
    Bytes frame(frameBytes, untouched);
    blitOpaque(300, 20, frame.data(), source.data(), 64, 1);
    EXPECT_EQ(frame[20 * 320 + 300], texel(0, 0));
    EXPECT_EQ(frame[20 * 320 + 319], texel(0, 19));
    EXPECT_EQ(frame[21 * 320 + 0], texel(0, 20));
    EXPECT_EQ(frame[21 * 320 + 43], texel(0, 63));
    EXPECT_EQ(frame[21 * 320 + 44], untouched);
}

}  // namespace
