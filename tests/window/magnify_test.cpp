#include "platform/window/magnify.h"

#include "platform/window/geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <vector>

namespace {

using window::Rectangle;
using window::Size;

constexpr int width = 320;
constexpr int height = 200;

std::vector<std::uint32_t> randomPicture()
{
    std::vector<std::uint32_t> picture(width * height);
    std::uint32_t seed = 12345;
    for (auto& pixel : picture) {
        seed = seed * 1664525u + 1013904223u;
        pixel = 0xff000000u | (seed >> 8);
    }
    return picture;
}

int channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xffu); }

// What a renderer shows: the picture magnified by whole numbers, nearest,
// then sampled linearly at every output pixel's centre, clamped at the edges.
int twoPassChannel(const std::vector<std::uint32_t>& picture, Size factors, Rectangle shown, int x, int y, int shift)
{
    const double across = (x + 0.5) * width * factors.width / shown.width - 0.5;
    const double down = (y + 0.5) * height * factors.height / shown.height - 0.5;
    auto at = [&](double u, double v) {
        int column = std::clamp(static_cast<int>(std::floor(u)), 0, width * factors.width - 1) / factors.width;
        int row = std::clamp(static_cast<int>(std::floor(v)), 0, height * factors.height - 1) / factors.height;
        return channel(picture[row * width + column], shift);
    };
    const double a = across - std::floor(across);
    const double b = down - std::floor(down);
    const double value = (1 - a) * (1 - b) * at(across, down) + a * (1 - b) * at(across + 1, down) +
                         (1 - a) * b * at(across, down + 1) + a * b * at(across + 1, down + 1);
    return static_cast<int>(std::lround(value));
}


struct Shown {
    Rectangle rectangle;
};

void PrintTo(const Shown& shown, std::ostream* out) { *out << shown.rectangle.width << "x" << shown.rectangle.height; }

class MagnifyTest : public testing::TestWithParam<Shown> {};

// The one pass over the magnified picture (nearest by the whole number left
// to the renderer) shows what the two passes of filtering would, within two
// steps of a channel (weights in 256ths, and a rounding after each axis),
// and the centre of every source pixel exactly
// once the picture is at least twice its size.
TEST_P(MagnifyTest, ShowsWhatTwoPassesWould)
{
    const Rectangle shown = GetParam().rectangle;
    const std::vector<std::uint32_t> picture = randomPicture();
    window::Magnification plan;
    window::planMagnification(&plan, shown, {});
    ASSERT_GT(plan.size.width, 0);
    ASSERT_GT(plan.size.height, 0);
    // The renderer's nearest stretch is exact only by a whole number.
    ASSERT_EQ(shown.width % plan.size.width, 0);
    ASSERT_EQ(shown.height % plan.size.height, 0);
    const int pitch = plan.size.width * 4 + 12;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(pitch) * plan.size.height + 4, 0xee);
    window::magnifyPicture(&plan, picture.data(), rows.data(), pitch);
    EXPECT_EQ(rows.back(), 0xee) << "written past the last row";

    const Size factors = window::prescaleFactors(shown, {});
    const bool centresExact = shown.width >= 2 * width && shown.height >= 2 * height;
    int faults = 0;
    for (int y = 0; y < shown.height && faults < 5; ++y) {
        for (int x = 0; x < shown.width && faults < 5; ++x) {
            const int texelX = x / (shown.width / plan.size.width);
            const int texelY = y / (shown.height / plan.size.height);
            std::uint32_t shownPixel;
            std::memcpy(&shownPixel, rows.data() + static_cast<std::size_t>(texelY) * pitch + texelX * 4, 4);
            const bool centre = (x == (2 * (x * width / shown.width) + 1) * shown.width / (2 * width)) &&
                                (y == (2 * (y * height / shown.height) + 1) * shown.height / (2 * height));
            for (int shift : {0, 8, 16, 24}) {
                const int expected = twoPassChannel(picture, factors, shown, x, y, shift);
                const int got = channel(shownPixel, shift);
                const int allowed = centre && centresExact ? 0 : 2;
                if (std::abs(got - expected) > allowed) {
                    ADD_FAILURE() << "at (" << x << ", " << y << ") channel " << shift / 8 << ": " << got << ", not "
                                  << expected;
                    ++faults;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, MagnifyTest,
                         testing::Values(
                             // 4 across, 4.8 down: the renderer stretches across
                             Shown{{0, 0, 1280, 960}},
                             // whole both ways: the picture as it is
                             Shown{{0, 0, 1600, 1200}},
                             // no whole factor either way
                             Shown{{0, 0, 667, 500}}, Shown{{0, 0, 800, 600}}, Shown{{0, 0, 1366, 1025}},
                             // under twice the size, and smaller than the picture
                             Shown{{0, 0, 400, 300}}, Shown{{0, 0, 213, 160}}, Shown{{0, 0, 1, 1}}));

}  // namespace
