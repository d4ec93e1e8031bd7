/*
 * Checks the arithmetic that fits a 320 by 200 picture, shown at 4:3, into a window. Four
 * table-driven tests cover the rectangle the picture occupies, the whole-number magnification
 * before the final scaling, the window size a renderer can handle, and the size of a new window.
 * The functions take sizes and return sizes or rectangles, so no window is opened. Several rows
 * use huge or empty sizes to pin down overflow and division by zero.
 */
#include "platform/window/geometry.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using window::Rectangle;
using window::Size;

struct LetterboxCase {
    Size output;
    Rectangle expected;
};

// A failing row is identified by its output size, as the rows have no names.
void PrintTo(const LetterboxCase& c, std::ostream* out) { *out << c.output.width << "x" << c.output.height; }

class LetterboxTest : public testing::TestWithParam<LetterboxCase> {};

// Compares field by field, so a failure tells whether the position or the size is off.
TEST_P(LetterboxTest, LargestCentredFourByThree)
{
    const LetterboxCase& c = GetParam();
    Rectangle shown = window::letterbox(c.output);
    EXPECT_EQ(shown.x, c.expected.x);
    EXPECT_EQ(shown.y, c.expected.y);
    EXPECT_EQ(shown.width, c.expected.width);
    EXPECT_EQ(shown.height, c.expected.height);
}

// The tighter axis sets the scale. For 1920 x 1080 the height does: 1080 * 4 / 3 = 1440 wide, and
// half of the remaining 480 is the left bar, 240. With an odd remainder the smaller half comes
// first: 1000 - 135 = 865 puts x at 432. An output with no area gives an all-zero rectangle. In
// the last row 2000000000 * 3 does not fit in 32 bits.
INSTANTIATE_TEST_SUITE_P(Windows, LetterboxTest,
                         testing::Values(
                             // exactly 4:3: no bars
                             LetterboxCase{{1280, 960}, {0, 0, 1280, 960}},
                             LetterboxCase{{320, 240}, {0, 0, 320, 240}},
                             LetterboxCase{{1600, 1200}, {0, 0, 1600, 1200}},
                             // wider: bars left and right
                             LetterboxCase{{1920, 1080}, {240, 0, 1440, 1080}},
                             LetterboxCase{{1600, 960}, {160, 0, 1280, 960}},
                             // taller: bars above and below
                             LetterboxCase{{1280, 1024}, {0, 32, 1280, 960}},
                             LetterboxCase{{320, 200}, {26, 0, 267, 200}},  // 266.67 rounds up; the odd pixel of bar goes right
                             // sizes that are not whole in 4:3 round to the nearest pixel
                             LetterboxCase{{1001, 1000}, {0, 124, 1001, 751}},  // 750.75
                             LetterboxCase{{1000, 101}, {432, 0, 135, 101}},    // 134.67
                             LetterboxCase{{1000, 100}, {433, 0, 133, 100}},    // 133.33
                             // tiny and empty outputs
                             LetterboxCase{{1, 1}, {0, 0, 1, 1}},
                             LetterboxCase{{0, 600}, {0, 0, 0, 0}},
                             LetterboxCase{{800, 0}, {0, 0, 0, 0}},
                             LetterboxCase{{-5, 600}, {0, 0, 0, 0}},
                             // no overflow in the comparison at absurd sizes
                             LetterboxCase{{2000000000, 3}, {999999998, 0, 4, 3}}));

struct PrescaleCase {
    Rectangle shown;
    // The largest texture size on each axis; 0 means that no limit is known.
    Size limit;
    Size expected;
};

void PrintTo(const PrescaleCase& c, std::ostream* out)
{
    *out << c.shown.width << "x" << c.shown.height << " limit " << c.limit.width << "x" << c.limit.height;
}

class PrescaleTest : public testing::TestWithParam<PrescaleCase> {};

TEST_P(PrescaleTest, WholeFactorsNotAboveTheRectangle)
{
    const PrescaleCase& c = GetParam();
    Size factors = window::prescaleFactors(c.shown, c.limit);
    EXPECT_EQ(factors.width, c.expected.width);
    EXPECT_EQ(factors.height, c.expected.height);
}

// Across, the factor is the width divided by 320, and down, the height divided by 200, both
// rounded down: 1440 / 320 = 4.5 gives 4 and 1080 / 200 = 5.4 gives 5. With a limit of 2048 the
// factors 20 and 24 fall to 2048 / 320 = 6 and 2048 / 200 = 10. A limit of 100 is smaller than the
// picture itself, and the factor still stays at 1.
INSTANTIATE_TEST_SUITE_P(Rectangles, PrescaleTest,
                         testing::Values(
                             // whole factors on both axes: the magnified picture is the rectangle itself
                             PrescaleCase{{0, 0, 1600, 1200}, {0, 0}, {5, 6}},
                             PrescaleCase{{0, 0, 320, 240}, {0, 0}, {1, 1}},
                             // 1280 x 960: 4 across exactly, 4.8 down
                             PrescaleCase{{0, 0, 1280, 960}, {0, 0}, {4, 4}},
                             PrescaleCase{{240, 0, 1440, 1080}, {8192, 8192}, {4, 5}},
                             // smaller than the picture: never below 1
                             PrescaleCase{{0, 0, 200, 150}, {0, 0}, {1, 1}},
                             // the renderer's texture limit caps the factors
                             PrescaleCase{{0, 0, 6400, 4800}, {2048, 2048}, {6, 10}},
                             PrescaleCase{{0, 0, 6400, 4800}, {100, 100}, {1, 1}}));

struct CapCase {
    // In window units, as is expected; output and limit are in pixels. On a scaled desktop the two
    // units differ.
    Size window;
    Size output;
    Size limit;
    Size expected;
};

void PrintTo(const CapCase& c, std::ostream* out)
{
    *out << "window " << c.window.width << "x" << c.window.height << " output " << c.output.width << "x"
         << c.output.height << " limit " << c.limit.width << "x" << c.limit.height;
}

class CappedWindowSizeTest : public testing::TestWithParam<CapCase> {};

TEST_P(CappedWindowSizeTest, OutputWithinTheRenderersLimit)
{
    const CapCase& c = GetParam();
    Size size = window::cappedWindowSize(c.window, c.output, c.limit);
    EXPECT_EQ(size.width, c.expected.width);
    EXPECT_EQ(size.height, c.expected.height);
}

// Each axis is capped by itself, so the shape may change: 32767 x 600 becomes 8192 x 600. Where an
// output is too large, the new size is window * limit / output, as in 10000 * 8192 / 20000 = 4096.
// The last row needs a product of 4 * 10^18, which takes 64 bits.
INSTANTIATE_TEST_SUITE_P(Windows, CappedWindowSizeTest,
                         testing::Values(
                             // within the limit, or no limit stated: left as it is
                             CapCase{{1280, 960}, {1280, 960}, {16384, 16384}, {1280, 960}},
                             CapCase{{16384, 16384}, {16384, 16384}, {16384, 16384}, {16384, 16384}},
                             CapCase{{32767, 32767}, {32767, 32767}, {0, 0}, {32767, 32767}},
                             // xdotool's largest window, on one axis and on both
                             CapCase{{32767, 32767}, {32767, 32767}, {16384, 16384}, {16384, 16384}},
                             CapCase{{32767, 600}, {32767, 600}, {8192, 8192}, {8192, 600}},
                             // two output pixels per window unit: the window in its own units
                             CapCase{{10000, 500}, {20000, 1000}, {8192, 8192}, {4096, 500}},
                             // no overflow in window * limit
                             CapCase{{2000000000, 10}, {2000000000, 10}, {2000000000, 8}, {2000000000, 8}}));

struct WindowSizeCase {
    // The room the desktop leaves for a window.
    Size usable;
    Size expected;
};

void PrintTo(const WindowSizeCase& c, std::ostream* out) { *out << "desktop " << c.usable.width << "x" << c.usable.height; }

class DefaultWindowSizeTest : public testing::TestWithParam<WindowSizeCase> {};

TEST_P(DefaultWindowSizeTest, LargestFourByThreeUpTo1280x960)
{
    const WindowSizeCase& c = GetParam();
    Size size = window::defaultWindowSize(c.usable);
    EXPECT_EQ(size.width, c.expected.width);
    EXPECT_EQ(size.height, c.expected.height);
}

// These sizes are exactly 4:3, without the rounding that letterbox allows. For 1366 x 728 the
// height holds 242 whole units of 3, which gives 242 * 4 = 968 by 242 * 3 = 726. The upper bound
// is 1280 x 960. The lower bound of 320 x 240 holds even on a 100 x 100 desktop, where the window
// is larger than the room.
INSTANTIATE_TEST_SUITE_P(Desktops, DefaultWindowSizeTest,
                         testing::Values(WindowSizeCase{{1920, 1080}, {1280, 960}},
                                         WindowSizeCase{{1600, 1200}, {1280, 960}},
                                         WindowSizeCase{{1280, 960}, {1280, 960}},
                                         WindowSizeCase{{1366, 728}, {968, 726}},
                                         WindowSizeCase{{1024, 768}, {1024, 768}},
                                         WindowSizeCase{{1280, 800}, {1064, 798}},
                                         WindowSizeCase{{100, 100}, {320, 240}}));

}  // namespace
