/*
 * Builds the palette as red, green and blue bytes in a row for each index, and maps shade levels
 * to indices. makePalette sets the single colours and then the ramps, each a run of rampShades
 * entries from dark to light that setRamp interpolates through a middle colour. Drawing code picks
 * from those runs with shade, so a ramp's place and length must agree between the two.
 */
#include "palette.h"

#include <algorithm>

namespace pictures {

namespace {

struct Rgb {
    // Plain ints, so that mix can take differences that are negative.
    int r, g, b;
};

void setEntry(Palette* palette, int index, Rgb colour)
{
    (*palette)[index * 3] = static_cast<std::uint8_t>(colour.r);
    (*palette)[index * 3 + 1] = static_cast<std::uint8_t>(colour.g);
    (*palette)[index * 3 + 2] = static_cast<std::uint8_t>(colour.b);
}

Rgb mix(Rgb from, Rgb to, int step, int steps)
{
    // Multiplies before dividing, or the fraction would truncate to 0: from 28 to 76, step 1 of 4
    // gives 28 + 48 / 4 = 40. steps must not be 0.
    return {from.r + (to.r - from.r) * step / steps, from.g + (to.g - from.g) * step / steps,
            from.b + (to.b - from.b) * step / steps};
}

// Dark to middle over the first half, middle to light over the second, so
// a ramp can bend in hue instead of only fading.
void setRamp(Palette* palette, Ramp ramp, Rgb dark, Rgb middle, Rgb light)
{
    // rampShades must be even, or the last entry would stay unset, and at least 4, or half - 1
    // below would divide by zero.
    constexpr int half = rampShades / 2;
    for (int i = 0; i < half; ++i) setEntry(palette, ramp.first + i, mix(dark, middle, i, half));
    // Divides by half - 1 so that the last entry is exactly light. The first half stops one step
    // short of middle, which starts this one, so middle appears once.
    for (int i = 0; i < half; ++i) setEntry(palette, ramp.first + half + i, mix(middle, light, i, half - 1));
}

}  // namespace

std::uint8_t shade(Ramp ramp, int level)
{
    // Levels out of range take the end shades, so dithering at the ends of a ramp cannot stray
    // into a neighbouring one.
    return static_cast<std::uint8_t>(ramp.first + std::clamp(level, 0, rampShades - 1));
}

bool inRamp(Ramp ramp, std::uint8_t colour)
{
    return colour >= ramp.first && colour < ramp.first + rampShades;
}

Palette makePalette()
{
    Palette palette{};  // entries no picture uses stay black
    setEntry(&palette, highlight, {255, 255, 40});
    setEntry(&palette, outline, {18, 14, 22});
    setEntry(&palette, panel, {22, 26, 44});
    setEntry(&palette, panelEdge, {96, 108, 150});
    setEntry(&palette, legendText, {220, 224, 232});
    setEntry(&palette, legendKey, {255, 168, 56});
    setEntry(&palette, horizonHaze, {196, 212, 220});

    setRamp(&palette, skyRamp, {28, 52, 128}, {76, 128, 208}, {188, 216, 240});
    setRamp(&palette, groundRamp, {44, 92, 28}, {96, 140, 56}, {168, 188, 150});
    setRamp(&palette, gridRamp, {24, 56, 16}, {64, 100, 36}, {150, 172, 134});
    setRamp(&palette, foliageRamp, {8, 32, 10}, {40, 116, 36}, {170, 226, 100});
    setRamp(&palette, woodRamp, {36, 18, 8}, {128, 76, 34}, {232, 180, 112});
    setRamp(&palette, stoneRamp, {28, 28, 34}, {112, 110, 112}, {226, 224, 220});
    setRamp(&palette, ironRamp, {10, 12, 20}, {60, 68, 88}, {196, 204, 224});
    setRamp(&palette, redRamp, {60, 6, 12}, {196, 30, 40}, {255, 170, 170});
    setRamp(&palette, marbleRamp, {70, 58, 48}, {178, 164, 142}, {252, 246, 232});
    setRamp(&palette, glowRamp, {140, 76, 10}, {240, 180, 40}, {255, 250, 210});
    setRamp(&palette, mountainRamp, {70, 84, 124}, {120, 136, 176}, {196, 206, 226});
    setRamp(&palette, cloudRamp, {150, 164, 196}, {212, 222, 238}, {255, 255, 255});
    return palette;
}

}  // namespace pictures
