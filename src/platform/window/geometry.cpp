/*
 * Integer arithmetic that places a 4:3 picture in an output, picks whole-number magnifications for
 * it and sizes the window. The functions share no state and depend on their arguments alone.
 */
#include "platform/window/geometry.h"

#include "platform/platform.h"

#include <algorithm>

namespace window {

namespace {
using platform::pictureHeight;
using platform::pictureWidth;
constexpr int smallestWindowUnit = 80;  // 320 x 240
constexpr int largestWindowUnit = 320;  // 1280 x 960
}  // namespace

Rectangle letterbox(Size output)
{
    if (output.width <= 0 || output.height <= 0) return {};
    Rectangle shown;
    // Compared in 64 bits: width * 3 of a huge output must not overflow.
    if (static_cast<long long>(output.width) * 3 >= static_cast<long long>(output.height) * 4) {
        // An output of 1000 x 500 is wider than 4:3: the height stays 500, the width becomes 4003
        // / 6 = 667, and x is 333 / 2 = 166.
        shown.height = output.height;
        shown.width = static_cast<int>((static_cast<long long>(output.height) * 8 + 3) / 6);  // h * 4/3, rounded
    } else {
        shown.width = output.width;
        shown.height = static_cast<int>((static_cast<long long>(output.width) * 6 + 4) / 8);  // w * 3/4, rounded
    }
    shown.width = std::clamp(shown.width, 1, output.width);
    shown.height = std::clamp(shown.height, 1, output.height);
    shown.x = (output.width - shown.width) / 2;
    shown.y = (output.height - shown.height) / 2;
    return shown;
}

Size prescaleFactors(Rectangle shown, Size textureLimit)
{
    // 1280 x 960 gives 4 x 4, as 960 / 200 is rounded down; a texture limit of 1024 on both axes
    // lowers that to 3 x 4. A limit smaller than the picture still leaves a factor of 1.
    Size factors{std::max(1, shown.width / pictureWidth), std::max(1, shown.height / pictureHeight)};
    if (textureLimit.width > 0) factors.width = std::min(factors.width, std::max(1, textureLimit.width / pictureWidth));
    if (textureLimit.height > 0) factors.height = std::min(factors.height, std::max(1, textureLimit.height / pictureHeight));
    return factors;
}

namespace {
// Window units and output pixels can differ, so the window shrinks by limit / output: 3000 units
// with 6000 pixels and a limit of 4096 become 2048 units.
int cappedLength(int window, int output, int limit)
{
    if (limit <= 0 || output <= limit || window <= 0) return window;
    // 64 bits: window * limit can pass the range of int.
    return std::max(1, static_cast<int>(static_cast<long long>(window) * limit / output));
}
}  // namespace

Size cappedWindowSize(Size window, Size output, Size limit)
{
    return {cappedLength(window.width, output.width, limit.width),
            cappedLength(window.height, output.height, limit.height)};
}

Size defaultWindowSize(Size usableDesktop)
{
    // A desktop of 1366 x 700 gives min(320, 341, 233) = 233, so 932 x 699. One too small for 320
    // x 240 gets that size all the same.
    int unit = std::min({largestWindowUnit, usableDesktop.width / 4, usableDesktop.height / 3});
    unit = std::max(unit, smallestWindowUnit);
    return {unit * 4, unit * 3};
}

}  // namespace window
