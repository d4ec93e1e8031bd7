/*
 * Shades points of a surface and stores them as palette indices, first in an upright image and
 * finally on the sheet. A normal, from cylinderNormal or blobNormal, goes through lighting or
 * shininess to a brightness, which ditheredShade turns into one index of a ramp. addOutline
 * belongs after an object's painting, since it reads which pixels are opaque; placeOnSheet then
 * copies the finished square, transparent pixels included.
 */
#include "canvas.h"

#include "scene/scaler.h"

#include <algorithm>
#include <cmath>

namespace pictures {

namespace {

constexpr Normal light = {-0.48, -0.6, 0.64};  // unit length
constexpr double ambient = 0.22;

constexpr int bayer[4][4] = {
    {0, 8, 2, 10},
    {12, 4, 14, 6},
    {3, 11, 1, 9},
    {15, 7, 13, 5},
};

double dot(Normal a, Normal b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

bool inside(int x, int y) { return x >= 0 && x < side && y >= 0 && y < side; }

}  // namespace

std::uint8_t pixelAt(const Upright& image, int x, int y) { return image.pixels[y * side + x]; }

void put(Upright* image, int x, int y, std::uint8_t colour)
{
    if (inside(x, y)) image->pixels[y * side + x] = colour;
}

void putPixel(Pixels* picture, int x, int y, std::uint8_t colour)
{
    if (x >= 0 && x < pictureWidth && y >= 0 && y < pictureHeight) (*picture)[y * pictureWidth + x] = colour;
}

Normal normalised(double x, double y, double z)
{
    double length = std::sqrt(x * x + y * y + z * z);
    return {x / length, y / length, z / length};
}

Normal cylinderNormal(double u)
{
    u = std::clamp(u, -1.0, 1.0);
    return {u, 0.0, std::sqrt(1.0 - u * u)};
}

double lighting(Normal normal) { return ambient + (1.0 - ambient) * std::max(0.0, dot(normal, light)); }

double shininess(Normal normal)
{
    // The mirror of the light about the normal, against the line of sight.
    double along = dot(normal, light);
    // The line of sight is (0, 0, 1), so only the z of the mirrored ray counts. The squarings
    // below make its eighth power, which keeps the glint small.
    double glint = std::max(0.0, 2.0 * along * normal.z - light.z);
    glint *= glint;
    glint *= glint;
    return std::min(1.0, 0.8 * lighting(normal) + 0.6 * glint * glint);
}

std::uint8_t ditheredShade(Ramp ramp, double brightness, int x, int y)
{
    // Thresholds run from 1/32 to 31/32. At level 7.5 every pixel gets shade 7; at 7.0 the half
    // with thresholds below 0.5 drops to 6. At level 0 that half asks for -1, which shade clamps
    // to 0.
    double threshold = (bayer[y & 3][x & 3] + 0.5) / 16.0;
    double level = std::clamp(brightness, 0.0, 1.0) * (rampShades - 1);
    return shade(ramp, static_cast<int>(std::floor(level + threshold - 0.5)));
}

double noise(int x, int y, int seed)
{
    // Unsigned, so negative coordinates and overflowing products wrap in a defined way.
    auto h = static_cast<std::uint32_t>(x) * 0x8da6b343u + static_cast<std::uint32_t>(y) * 0xd8163841u +
             static_cast<std::uint32_t>(seed) * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (h & 0xffffu) / 65535.0;
}

bool blobNormal(std::span<const Blob> blobs, double px, double py, Normal* normal)
{
    // Below any real depth, so the first lump covering the point is taken. Equal depths keep the
    // earlier lump, and normal stays untouched where none covers.
    double nearest = -1.0;
    for (const Blob& blob : blobs) {
        double dx = (px - blob.cx) / blob.rx;
        double dy = (py - blob.cy) / blob.ry;
        double rest = 1.0 - dx * dx - dy * dy;
        if (rest <= 0.0) continue;
        double depth = std::sqrt(rest) * std::min(blob.rx, blob.ry);
        if (depth <= nearest) continue;
        nearest = depth;
        *normal = normalised(dx, dy, std::sqrt(rest));
    }
    return nearest >= 0.0;
}

bool onSlatLine(std::span<const double> sines, double dx, double radius)
{
    return std::any_of(sines.begin(), sines.end(),
                       [&](double sine) { return std::abs(dx - sine * radius) < 0.5; });
}

void addOutline(Upright* image, std::uint8_t colour)
{
    // Neighbours are tested in a copy: in the image itself each new outline pixel would count as
    // opaque and the line would spread on to the right and down.
    Upright before = *image;
    auto opaque = [&](int x, int y) { return inside(x, y) && pixelAt(before, x, y) != transparent; };
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (opaque(x, y)) continue;
            if (opaque(x - 1, y) || opaque(x + 1, y) || opaque(x, y - 1) || opaque(x, y + 1)) put(image, x, y, colour);
        }
    }
}

void placeOnSheet(const Upright& image, int x0, int y0, Pixels* sheet)
{
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            (*sheet)[(y0 + spriteRowShown(x)) * pictureWidth + x0 + y] = pixelAt(image, x, y);
        }
    }
}

}  // namespace pictures
