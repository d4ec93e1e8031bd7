// The barrel, the lamp post, the crate, the column and the signpost.
#include "platform/pixel_font.h"
#include "objects.h"

#include <cmath>
#include <string_view>

namespace pictures {

namespace {

// A round part about the object's axis (as a lathe makes), from row top to row bottom,
// its half-width changing evenly from topHalf to bottomHalf. bulge rounds
// its side from top to bottom, as on a moulding.
struct RoundPart {
    double top, bottom, topHalf, bottomHalf, bulge;
};

bool roundPartNormal(const RoundPart& part, int x, int y, Normal* normal)
{
    double dx = centre(x) - middle;
    double py = centre(y);
    if (py < part.top || py >= part.bottom) return false;
    double along = (py - part.top) / (part.bottom - part.top);
    double half = part.topHalf + (part.bottomHalf - part.topHalf) * along;
    if (std::abs(dx) >= half) return false;
    double u = dx / half;
    double slope = (part.topHalf - part.bottomHalf) / (part.bottom - part.top);
    *normal = normalised(u, slope + part.bulge * (2.0 * along - 1.0), std::sqrt(1.0 - u * u));
    return true;
}

std::uint8_t roundPartPixel(const RoundPart& part, Ramp ramp, bool metal, int x, int y)
{
    Normal normal;
    if (!roundPartNormal(part, x, y, &normal)) return transparent;
    return ditheredShade(ramp, metal ? shininess(normal) : lighting(normal), x, y);
}

void paintRoundParts(Upright* image, std::span<const RoundPart> parts, Ramp ramp, bool metal)
{
    for (const RoundPart& part : parts) {
        paintAll(image, [&](int x, int y) { return roundPartPixel(part, ramp, metal, x, y); });
    }
}

// A flat face seen square on, lit from the upper left: a light top and left
// edge, a dark bottom and right edge.
struct Face {
    int left, top, right, bottom;  // right and bottom exclusive
};

bool inFace(const Face& face, int x, int y)
{
    return x >= face.left && x < face.right && y >= face.top && y < face.bottom;
}

double bevel(const Face& face, int x, int y, double flat)
{
    if (y == face.top || x == face.left) return flat + 0.25;
    if (y == face.bottom - 1 || x == face.right - 1) return flat - 0.3;
    return flat;
}

// A ring round a round body at row level, seen from the eye at the object's
// middle: the nearer the ring's front, the farther it bows from the eye's
// level.
double ringRow(double level, double u) { return middle + (level - middle) * (1.0 + 0.1 * std::sqrt(1.0 - u * u)); }

constexpr double staveSines[] = {-0.9239, -0.7071, -0.3827, 0.0, 0.3827, 0.7071, 0.9239};
constexpr double fluteSines[] = {-0.866, -0.5, 0.0, 0.5, 0.866};

std::uint8_t barrelPixel(int x, int y)
{
    double dx = centre(x) - middle;
    double py = centre(y);
    double bellied = (py - 36.0) / 27.0;
    double radius = 17.0 + 4.0 * (1.0 - bellied * bellied);
    if (std::abs(dx) >= radius) return transparent;
    double u = dx / radius;
    if (py < ringRow(10.0, u) || py > ringRow(61.0, u)) return transparent;
    Normal normal = normalised(u, -0.3 * bellied, std::sqrt(1.0 - u * u));
    for (double hoop : {14.0, 24.0, 48.0, 57.5}) {
        if (std::abs(py - ringRow(hoop, u)) < 1.6) return ditheredShade(ironRamp, shininess(normal), x, y);
    }
    double light = lighting(normal) * (0.85 + 0.25 * noise(x, y / 4, 7));
    if (onSlatLine(staveSines, dx, radius)) light *= 0.5;
    return ditheredShade(woodRamp, light, x, y);
}

std::uint8_t lanternGlass(int x, int y)
{
    constexpr double top = 5.0, bottom = 13.0;
    double dx = centre(x) - middle;
    double py = centre(y);
    if (py < top || py >= bottom) return transparent;
    double half = 7.0 - 1.5 * (py - top) / (bottom - top);
    if (std::abs(dx) >= half) return transparent;
    if (std::abs(dx) > half - 1.0) return ditheredShade(ironRamp, 0.35, x, y);  // the frame
    double fx = dx / 2.0;
    double fy = (py - 9.5) / 3.0;
    double glow = 1.0 - 0.35 * std::sqrt(fx * fx + fy * fy) / 2.0;
    return ditheredShade(glowRamp, glow, x, y);
}

// The boards of the crate: a frame of four, planks behind, a brace across.
constexpr Face crateSide = {8, 16, 56, 64};
constexpr int crateBorder = 5;
constexpr Face crateInside = {crateSide.left + crateBorder, crateSide.top + crateBorder,
                              crateSide.right - crateBorder, crateSide.bottom - crateBorder};

// Which of the frame's boards a pixel is on: top and bottom run across and
// overlap the sides.
Face frameBoard(int x, int y)
{
    if (y < crateInside.top) return {crateSide.left, crateSide.top, crateSide.right, crateInside.top};
    if (y >= crateInside.bottom) return {crateSide.left, crateInside.bottom, crateSide.right, crateSide.bottom};
    if (x < crateInside.left) return {crateSide.left, crateInside.top, crateInside.left, crateInside.bottom};
    return {crateInside.right, crateInside.top, crateSide.right, crateInside.bottom};
}

std::uint8_t crateFrame(int x, int y)
{
    if (!inFace(crateSide, x, y) || inFace(crateInside, x, y)) return transparent;
    Face board = frameBoard(x, y);
    bool across = board.right - board.left > board.bottom - board.top;
    double grain = across ? noise(x / 6, y, 8) : noise(x, y / 6, 8);
    return ditheredShade(woodRamp, bevel(board, x, y, 0.62 + 0.15 * grain), x, y);
}

std::uint8_t crateInner(int x, int y)
{
    if (!inFace(crateInside, x, y)) return transparent;
    int across = crateInside.right - crateInside.left;
    int ix = x - crateInside.left;
    int iy = y - crateInside.top;
    // The brace runs from the lower left corner to the upper right one.
    double fromBrace = (ix + iy - (across - 1)) / std::sqrt(2.0);
    if (std::abs(fromBrace) < 4.0) {
        double light = fromBrace < -3.0 ? 0.85 : fromBrace > 3.0 ? 0.3 : 0.62;
        return ditheredShade(woodRamp, light + 0.12 * noise((ix - iy) / 6, ix + iy, 9), x, y);
    }
    constexpr int plankHeight = 8;
    if (iy % plankHeight == plankHeight - 1) return shade(woodRamp, 1);  // the gap between planks
    // Planks lie back from the frame, in its shadow along the top and left.
    double light = 0.42 + 0.1 * noise(0, iy / plankHeight, 10) + 0.1 * noise(x / 5, y, 11);
    if (iy < 2 || ix < 2) light -= 0.15;
    return ditheredShade(woodRamp, light, x, y);
}

void addNails(Upright* image, std::span<const Point> nails)
{
    for (Point nail : nails) {
        put(image, nail.x, nail.y, shade(ironRamp, 12));
        put(image, nail.x + 1, nail.y + 1, shade(ironRamp, 3));
    }
}

std::uint8_t columnFluting(int x, int y)
{
    constexpr RoundPart shaft = {13, 51, 11.5, 12.5, 0.0};
    Normal normal;
    if (!roundPartNormal(shaft, x, y, &normal)) return transparent;
    double light = lighting(normal);
    if (onSlatLine(fluteSines, centre(x) - middle, 12.0)) light *= 0.6;
    return ditheredShade(marbleRamp, light * (0.9 + 0.15 * noise(x, y, 12)), x, y);
}

std::uint8_t blockPixel(const Face& block, int x, int y)
{
    if (!inFace(block, x, y)) return transparent;
    return ditheredShade(marbleRamp, bevel(block, x, y, 0.62 + 0.1 * noise(x, y, 13)), x, y);
}

// A board of the signpost, its tip pointing left (-1) or right (1).
struct Sign {
    Face board;
    int pointing;
    std::string_view words;
};

constexpr int signTip = 7;

bool inSign(const Sign& sign, int x, int y)
{
    if (y < sign.board.top || y >= sign.board.bottom) return false;
    if (x >= sign.board.left && x < sign.board.right) return true;
    double halfHeight = (sign.board.bottom - sign.board.top) / 2.0;
    double fromMiddle = std::abs(centre(y) - sign.board.top - halfHeight);
    double beyond = sign.pointing > 0 ? centre(x) - sign.board.right : sign.board.left - centre(x);
    return beyond > 0.0 && beyond < signTip * (1.0 - fromMiddle / halfHeight);
}

std::uint8_t signPixel(const Sign& sign, int x, int y)
{
    if (!inSign(sign, x, y)) return transparent;
    Face edges = {sign.board.left - signTip, sign.board.top, sign.board.right + signTip, sign.board.bottom};
    double grain = 0.12 * noise(x / 7, y, 14);
    return ditheredShade(woodRamp, bevel(edges, x, y, 0.75 + grain), x, y);
}

void letterSign(Upright* image, const Sign& sign)
{
    int width = sign.board.right - sign.board.left;
    int left = sign.board.left + (width - platform::textWidth(sign.words)) / 2;
    int top = sign.board.top + (sign.board.bottom - sign.board.top - platform::glyphHeight) / 2;
    for (platform::GlyphPixel lit : platform::textPixels(sign.words)) put(image, left + lit.x, top + lit.y, shade(woodRamp, 1));
}

}  // namespace

Upright drawBarrel()
{
    Upright image;
    paintAll(&image, barrelPixel);
    addOutline(&image, outline);
    return image;
}

Upright drawLampPost()
{
    constexpr RoundPart parts[] = {
        {58, 64, 8, 9.5, 0.0},   // foot
        {50, 58, 5, 7, 0.0},     // pedestal
        {46, 50, 3.5, 3.5, 0.6}, // lower collar
        {16, 46, 2, 2, 0.0},     // post
        {19, 21, 3.5, 3.5, 0.6}, // upper collar
        {13, 16, 6.5, 3, 0.0},   // cup under the lantern
        {1, 5, 2, 8.5, 0.0},     // roof
        {0, 1, 1, 1, 0.0},       // finial
    };
    Upright image;
    paintRoundParts(&image, parts, ironRamp, true);
    paintAll(&image, lanternGlass);
    addOutline(&image, outline);
    return image;
}

Upright drawCrate()
{
    constexpr int l = crateSide.left, t = crateSide.top, r = crateSide.right - 3, b = crateSide.bottom - 3;
    constexpr Point nails[] = {{l + 2, t + 2}, {r, t + 2}, {l + 2, b}, {r, b}};
    Upright image;
    paintAll(&image, crateFrame);
    paintAll(&image, crateInner);
    addNails(&image, nails);
    addOutline(&image, outline);
    return image;
}

Upright drawColumn()
{
    constexpr Face plinth = {12, 56, 52, 64};
    constexpr Face abacus = {10, 3, 54, 9};
    constexpr RoundPart mouldings[] = {
        {51, 56, 16, 17, 0.8},  // the round base under the shaft
        {9, 13, 15, 12, 0.0},   // the capital, widening to the abacus
    };
    Upright image;
    paintAll(&image, [&](int x, int y) { return blockPixel(plinth, x, y); });
    paintAll(&image, columnFluting);
    paintRoundParts(&image, mouldings, marbleRamp, false);
    paintAll(&image, [&](int x, int y) { return blockPixel(abacus, x, y); });
    addOutline(&image, outline);
    return image;
}

Upright drawSignpost()
{
    constexpr RoundPart post[] = {
        {5, 64, 3, 3, 0.0},
        {2, 5, 0.5, 3.5, 0.0},  // pointed top
    };
    constexpr Sign signs[] = {
        {{13, 11, 51, 24}, 1, "town"},
        {{13, 29, 51, 41}, -1, "inn"},
    };
    constexpr Point nails[] = {{15, 16}, {47, 16}, {16, 34}, {48, 34}};
    Upright image;
    paintRoundParts(&image, post, woodRamp, false);
    for (const Sign& sign : signs) {
        paintAll(&image, [&](int x, int y) { return signPixel(sign, x, y); });
        letterSign(&image, sign);
    }
    addNails(&image, nails);
    addOutline(&image, outline);
    return image;
}

}  // namespace pictures
