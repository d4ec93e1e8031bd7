/*
 * Computes the expected picture for a list of objects, for comparison with a frame the program
 * showed. modelFrame copies the background, takes the order from modelOrder and lets
 * modelDrawObject paint each object over the ones before. Arithmetic is done in 64 bits and cut to
 * 16 or 32 bits at set points, so wrapped values come out as they would in narrow registers.
 * Moving one of those cuts changes the picture for extreme coordinates.
 */
#include "support/scene_model.h"

#include <algorithm>
#include <cmath>

namespace testing_support {

namespace {

std::int64_t low16Signed(std::int64_t value)
{
    // In C++ the remainder keeps the sign of the value, so the span is added before the second
    // remainder. 40000 becomes -25536, and -1 stays -1.
    std::int64_t low = ((value % 65536) + 65536) % 65536;
    return low >= 32768 ? low - 65536 : low;
}

std::int64_t low32Signed(std::int64_t value)
{
    const std::int64_t span = std::int64_t{1} << 32;
    std::int64_t low = ((value % span) + span) % span;
    return low >= (span >> 1) ? low - span : low;
}

// A coordinate's texel index: bits 10 to 15 of (distance * step) mod 65,536.
int texelAt(std::int64_t distance, std::int64_t step)
{
    std::int64_t coordinate = ((distance * step) % 65536 + 65536) % 65536;
    return static_cast<int>((coordinate >> 10) & 63);
}

}  // namespace

void modelDrawObject(const SceneObject& object, const ViewWindow& window, const SpriteBank& bank,
                     std::uint8_t* frame)
{
    // Also keeps the divisions below from dividing by zero.
    if (object.depth < 1) return;
    const std::int64_t depth = object.depth;
    const std::int64_t half = low16Signed(20480 / depth);
    // C++ division truncates toward zero, as the program's does.
    const std::int64_t sx = low16Signed(low32Signed(low32Signed(160 * std::int64_t{object.x}) / depth + 159));
    const std::int64_t sy =
        low16Signed(low32Signed(low32Signed(low32Signed(128 - std::int64_t{object.height}) * 160) / depth + 99));

    // The edges as 16-bit values; a square whose edges wrapped is rejected by
    // the bound tests as the program's are.
    const std::int64_t left = low16Signed(sx - half), right = low16Signed(sx + half);
    const std::int64_t top = low16Signed(sy - half), bottom = low16Signed(sy + half);
    if (bottom < window.yMin || top > window.yMax || left > window.xMax || right < window.xMin) return;

    // The width is twice half plus 1, which stays odd even after wrapping and so cannot be 0 in
    // the division below. For edges 95 and 223 it is 129, and the step is 65536 / 129 cut to 508.
    const std::int64_t w = low16Signed(right - left + 1);
    const std::int64_t step = static_cast<std::int64_t>(std::trunc(64.0 / static_cast<double>(w) * 1024.0));

    // at() throws for a frame number outside the bank, negative ones included.
    const auto& sprite = bank.at(static_cast<std::size_t>(object.frame));
    // The right and bottom limits are left out: a window of 1 to 319 paints columns 1 to 318.
    for (std::int64_t c = std::max(left, std::int64_t{window.xMin}); c < std::min(right, std::int64_t{window.xMax}); ++c) {
        // The sprite is stored turned: a screen column picks a sprite row, counted from the
        // bottom, and screen rows run along it. The distance is taken from the unclipped edge, so
        // clipping does not shift the texture.
        const int row = 63 - texelAt(c - left, step);
        for (std::int64_t r = std::max(top, std::int64_t{window.yMin}); r < std::min(bottom, std::int64_t{window.yMax});
             ++r) {
            const std::uint8_t texel = sprite[static_cast<std::size_t>(row * 64 + texelAt(r - top, step))];
            if (texel != 0) frame[r * 320 + c] = texel;
        }
    }
}

std::vector<int> modelOrder(const std::vector<SceneObject>& objects)
{
    auto key = [&](int index) { return low16Signed(objects[static_cast<std::size_t>(index)].depth); };
    std::vector<int> order;
    for (int j = 0; j < static_cast<int>(objects.size()); ++j) {
        if (key(j) >= -16834) order.push_back(j);
    }
    // Ties are settled by index, so no two entries compare equal and the result does not depend on
    // the sort.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return key(a) != key(b) ? key(a) > key(b) : a > b; });
    // Depths 100, 40000 and 300 give 2, 0, 0: 40000 has the key -25536 and drops out, and the last
    // index fills its place.
    const int repeated = order.empty() ? 0 : order.back();
    order.resize(objects.size(), repeated);
    return order;
}

std::vector<std::uint8_t> modelFrame(const std::vector<SceneObject>& objects, const ViewWindow& window,
                                     const SpriteBank& bank, const std::vector<std::uint8_t>& background)
{
    std::vector<std::uint8_t> frame = background;
    for (int index : modelOrder(objects)) modelDrawObject(objects[static_cast<std::size_t>(index)], window, bank, frame.data());
    return frame;
}

SpriteBank modelBank(const std::vector<std::uint8_t>& sheet)
{
    SpriteBank bank(9);
    for (int k = 0; k < 8; ++k) {
        // Sprites lie four to a row: sprite 5 starts at x 64, y 64 of the 320-wide sheet.
        const int x0 = (k % 4) * 64, y0 = (k / 4) * 64;
        for (int row = 0; row < 64; ++row) {
            for (int column = 0; column < 64; ++column) {
                bank[static_cast<std::size_t>(k)][static_cast<std::size_t>(row * 64 + column)] =
                    sheet[static_cast<std::size_t>((y0 + row) * 320 + x0 + column)];
            }
        }
    }
    bank[8].fill(1);
    return bank;
}

}  // namespace testing_support
