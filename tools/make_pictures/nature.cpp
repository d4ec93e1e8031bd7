// The tree, the rock and the bush.
#include "objects.h"

#include <algorithm>
#include <cmath>

namespace pictures {

namespace {

// One layer of a fir: a skirt of branches from its apex down to its base.
struct Tier {
    double apex, base, halfWidth;
};

std::uint8_t firTrunk(int x, int y)
{
    double dx = centre(x) - middle;
    if (y < 44 || std::abs(dx) > 4.0) return transparent;
    double bark = 0.8 + 0.35 * noise(x, y / 3, 1);
    return ditheredShade(woodRamp, lighting(cylinderNormal(dx / 4.0)) * bark, x, y);
}

std::uint8_t firTier(const Tier& tier, int x, int y)
{
    double dx = centre(x) - middle;
    double py = centre(y);
    double down = (py - tier.apex) / (tier.base - tier.apex);
    if (down < 0.0) return transparent;
    double width = tier.halfWidth * down;
    // The skirt hangs lowest in the middle and ends in a row of points.
    double hem = tier.base - 3.0 * std::abs(dx) / tier.halfWidth + (x % 3 == 1 ? 1.5 : 0.0);
    if (std::abs(dx) > width || py > hem) return transparent;
    Normal normal = normalised(0.9 * dx / std::max(width, 1.0), -0.4, 0.8);
    // The underside of each layer lies in the shade of the one above.
    double light = lighting(normal) * (0.55 + 0.5 * down) * (0.85 + 0.3 * noise(x / 2, y / 2, 2));
    return ditheredShade(foliageRamp, light, x, y);
}

// Lumps shaded in a few flat steps, so they read as faces of stone.
std::uint8_t rockPixel(std::span<const Blob> lumps, int x, int y)
{
    Normal normal;
    if (y >= side || !blobNormal(lumps, centre(x), centre(y), &normal)) return transparent;
    double faceted = std::floor(lighting(normal) * 6.0) / 5.0;
    double grain = 0.85 + 0.25 * noise(x, y, 3);
    return ditheredShade(stoneRamp, faceted * grain, x, y);
}

std::uint8_t bushPixel(std::span<const Blob> clumps, int x, int y)
{
    Normal normal;
    if (!blobNormal(clumps, centre(x), centre(y), &normal)) return transparent;
    double leaves = 0.7 + 0.5 * noise(x / 2, y / 2, 5) + 0.15 * noise(x, y, 6);
    return ditheredShade(foliageRamp, lighting(normal) * leaves, x, y);
}

// Flowers: a lit centre and four petals, on the bush only.
void addBlossoms(Upright* image, std::span<const Point> spots)
{
    for (Point spot : spots) {
        if (pixelAt(*image, spot.x, spot.y) == transparent) continue;
        put(image, spot.x, spot.y, shade(redRamp, 14));
        put(image, spot.x - 1, spot.y, shade(redRamp, 9));
        put(image, spot.x + 1, spot.y, shade(redRamp, 7));
        put(image, spot.x, spot.y - 1, shade(redRamp, 10));
        put(image, spot.x, spot.y + 1, shade(redRamp, 5));
    }
}

}  // namespace

Upright drawTree()
{
    Upright image;
    paintAll(&image, firTrunk);
    constexpr Tier tiers[] = {{22, 56, 27}, {12, 44, 22}, {5, 32, 16}, {1, 20, 10}};
    for (const Tier& tier : tiers) paintAll(&image, [&](int x, int y) { return firTier(tier, x, y); });
    addOutline(&image, outline);
    return image;
}

Upright drawRock()
{
    constexpr Blob lumps[] = {
        {32, 50, 26, 18}, {20, 47, 14, 14}, {44, 45, 15, 15}, {29, 36, 14, 12}, {39, 33, 10, 9},
    };
    Upright image;
    paintAll(&image, [&](int x, int y) { return rockPixel(lumps, x, y); });
    addOutline(&image, outline);
    return image;
}

Upright drawBush()
{
    constexpr Blob clumps[] = {
        {32, 48, 22, 16}, {15, 52, 12, 12}, {49, 52, 12, 12}, {22, 38, 12, 11}, {42, 37, 13, 12}, {31, 31, 11, 10},
    };
    constexpr Point blossoms[] = {
        {24, 32}, {36, 28}, {45, 35}, {16, 43}, {30, 40}, {52, 45}, {20, 52}, {38, 47}, {10, 55}, {46, 56}, {28, 57},
    };
    Upright image;
    paintAll(&image, [&](int x, int y) { return bushPixel(clumps, x, y); });
    addBlossoms(&image, blossoms);
    addOutline(&image, outline);
    return image;
}

}  // namespace pictures
