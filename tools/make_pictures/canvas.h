// What every object is drawn with: a 64 x 64 picture standing upright, the
// one light, ordered dithering along the ramps, and the quarter turn that
// puts an object on the sheet.
#pragma once

#include "palette.h"

#include "scene/scene.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace pictures {

using Pixels = std::vector<std::uint8_t>;  // 320 x 200 palette indices, row after row

using platform::pictureHeight;
using platform::pictureWidth;
inline constexpr int side = spriteSize;  // of an object, in pixels
inline constexpr double middle = side / 2.0;  // the object's vertical axis

// An object as it is to stand on screen: (x, y), x to the right, y down.
struct Upright {
    std::array<std::uint8_t, side * side> pixels{};
};

std::uint8_t pixelAt(const Upright& image, int x, int y);
// Outside the picture: ignored.
void put(Upright* image, int x, int y, std::uint8_t colour);

// One pixel of a 320 x 200 picture; outside: ignored.
void putPixel(Pixels* picture, int x, int y, std::uint8_t colour);

// Stores paint(x, y) in every pixel for which it is not transparent.
template <typename Paint>
void paintAll(Upright* image, Paint paint)
{
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            std::uint8_t colour = paint(x, y);
            if (colour != transparent) put(image, x, y, colour);
        }
    }
}

struct Point {
    int x, y;
};

// The middle of pixel n.
constexpr double centre(int n) { return n + 0.5; }

// A unit surface normal: x to the right, y down, z toward the eye.
struct Normal {
    double x, y, z;
};

Normal normalised(double x, double y, double z);
// A vertical cylinder at u, from -1 at its left edge to 1 at its right.
Normal cylinderNormal(double u);

// Brightness 0 to 1 of a surface under the light, which falls from the upper
// left and from in front.
double lighting(Normal normal);
// lighting with a glint, for metal.
double shininess(Normal normal);

// The ramp's shade for a brightness of 0 to 1 at pixel (x, y), dithered
// between neighbouring shades in a 4 x 4 ordered pattern.
std::uint8_t ditheredShade(Ramp ramp, double brightness, int x, int y);

// Repeatable texture noise from 0 to 1 for a cell and a seed.
double noise(int x, int y, int seed);

// An ellipse seen as the front of a rounded lump.
struct Blob {
    double cx, cy, rx, ry;
};

// The normal of the frontmost of the lumps at point (px, py); false where
// none covers it.
bool blobNormal(std::span<const Blob> blobs, double px, double py, Normal* normal);

// True within half a pixel of one of the lines that divide a round body
// into slats (barrel staves, column flutes). sines holds the sines of the
// angles of the lines; dx is the distance from the axis, radius the body's.
bool onSlatLine(std::span<const double> sines, double dx, double radius);

// Rings the object in a one-pixel line of colour, so it stays readable on
// any ground.
void addOutline(Upright* image, std::uint8_t colour);

// The scaler shows the sprite cut at sheet corner (x0, y0) a quarter turn
// clockwise: screen column X of its square comes from sprite row
// spriteRowShown(X) and screen row Y from sprite column Y (scene/scaler.h).
// So the upright pixel (X, Y) is stored a quarter turn counter-clockwise, at
// sheet pixel (x0 + Y, y0 + spriteRowShown(X)).
void placeOnSheet(const Upright& image, int x0, int y0, Pixels* sheet);

}  // namespace pictures
