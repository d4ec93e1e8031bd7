#include "background.h"

#include "legend.h"
#include "scene/scene.h"

#include <algorithm>
#include <cmath>

namespace pictures {

namespace {

constexpr int horizonRow = centreY;

// Deep blue overhead, paling toward the horizon.
void drawSky(Pixels* picture)
{
    for (int y = 0; y < horizonRow; ++y) {
        for (int x = 0; x < pictureWidth; ++x) putPixel(picture, x, y, ditheredShade(skyRamp, y / (horizonRow - 1.0), x, y));
    }
}

// A cloud: lumps above a flat underside.
struct Cloud {
    Blob lumps[4];
    double underside;
};

void drawCloud(Pixels* picture, const Cloud& cloud)
{
    for (int y = 0; y < horizonRow; ++y) {
        for (int x = 0; x < pictureWidth; ++x) {
            Normal normal;
            if (centre(y) > cloud.underside || !blobNormal(cloud.lumps, centre(x), centre(y), &normal)) continue;
            putPixel(picture, x, y, ditheredShade(cloudRamp, 0.25 + 0.85 * lighting(normal), x, y));
        }
    }
}

void drawClouds(Pixels* picture)
{
    constexpr Cloud clouds[] = {
        {{{40, 22, 16, 7}, {56, 18, 12, 8}, {70, 23, 14, 6}, {28, 25, 10, 4}}, 26},
        {{{196, 40, 20, 8}, {216, 34, 15, 10}, {236, 40, 18, 7}, {252, 43, 10, 4}}, 44},
        {{{120, 62, 12, 4}, {132, 59, 9, 5}, {144, 63, 11, 3}, {110, 64, 7, 2}}, 65},
        {{{288, 14, 12, 5}, {300, 11, 9, 6}, {310, 15, 10, 4}, {280, 16, 6, 3}}, 17},
    };
    for (const Cloud& cloud : clouds) drawCloud(picture, cloud);
}

// Far hills on the horizon, lit on their left slopes.
struct Peak {
    int column, height, halfBase;
};

constexpr Peak peaks[] = {
    {-10, 10, 40}, {30, 16, 34}, {70, 9, 30}, {104, 13, 28}, {150, 7, 36}, {196, 18, 38},
    {232, 11, 26}, {270, 15, 32}, {312, 9, 30},
};

// The height of the range at a column, and the peak that makes it.
double rangeHeight(int x, const Peak** highest)
{
    double best = 0.0;
    for (const Peak& peak : peaks) {
        double height = peak.height * (1.0 - std::abs(centre(x) - peak.column) / peak.halfBase);
        if (height > best) {
            best = height;
            *highest = &peak;
        }
    }
    return best + (best > 0.0 ? 1.5 * noise(x / 2, 0, 15) : 0.0);
}

void drawHills(Pixels* picture)
{
    for (int x = 0; x < pictureWidth; ++x) {
        const Peak* peak = nullptr;
        double height = rangeHeight(x, &peak);
        if (!peak) continue;
        bool sunny = centre(x) < peak->column;
        for (int y = horizonRow - 1; y >= 0 && horizonRow - centre(y) < height; --y) {
            double fromTop = height - (horizonRow - centre(y));
            if (peak->height >= 13 && fromTop < 3.0) {
                putPixel(picture, x, y, ditheredShade(cloudRamp, sunny ? 0.9 : 0.45, x, y));  // snow
                continue;
            }
            double light = (sunny ? 0.55 : 0.3) + 0.4 * (1.0 - (horizonRow - centre(y)) / 20.0);
            putPixel(picture, x, y, ditheredShade(mountainRamp, light, x, y));
        }
    }
}

// How far a depth is lost in the haze, 0 at the feet to 1 at the horizon.
double haze(double depth) { return depth / (depth + 1200.0); }

// The depth that the middle of a ground row shows.
double rowDepth(int y) { return double{eyeHeight} * focalLength / (y - horizonRow + 0.5); }

void drawGroundPlane(Pixels* picture)
{
    for (int x = 0; x < pictureWidth; ++x) putPixel(picture, x, horizonRow, horizonHaze);
    for (int y = horizonRow + 1; y < legendTop; ++y) {
        double light = 0.2 + 0.75 * haze(rowDepth(y));
        for (int x = 0; x < pictureWidth; ++x) putPixel(picture, x, y, ditheredShade(groundRamp, light, x, y));
    }
}

std::uint8_t gridShade(int x, int y) { return ditheredShade(gridRamp, 0.15 + 0.85 * haze(rowDepth(y)), x, y); }

// Lines across at every grid depth, while they stay apart on screen.
void drawDepthLines(Pixels* picture)
{
    for (int depth = gridSpacing; groundRow(depth) - groundRow(depth + gridSpacing) >= 3; depth += gridSpacing) {
        int y = groundRow(depth);
        if (y >= legendTop) continue;
        for (int x = 0; x < pictureWidth; ++x) putPixel(picture, x, y, gridShade(x, y));
    }
}

// Lines along the line of sight at every grid x: on screen, rays from the
// vanishing point. Row y shows the ground from y to y + 1, where the line
// at x runs from column centreX + x * (y - horizon) / eyeHeight onward.
void drawSightLines(Pixels* picture)
{
    constexpr int reach = 64;  // lines either side; the outer ones leave the screen at once
    for (int y = horizonRow + 1; y < legendTop; ++y) {
        for (int k = -reach; k <= reach; ++k) {
            double x = double{gridSpacing} * k;
            double near = centreX + x * (y + 1 - horizonRow) / eyeHeight;
            double far = centreX + x * (y - horizonRow) / eyeHeight;
            int first = static_cast<int>(std::floor(std::min(near, far)));
            int last = std::max(first, static_cast<int>(std::ceil(std::max(near, far))) - 1);
            for (int column = std::max(first, 0); column <= std::min(last, pictureWidth - 1); ++column) {
                putPixel(picture, column, y, gridShade(column, y));
            }
        }
    }
}

}  // namespace

int groundRow(int depth) { return centreY + eyeHeight * focalLength / depth; }

int groundColumn(int x, int depth) { return centreX + focalLength * x / depth; }

Pixels makeBackground()
{
    Pixels picture(pictureWidth * pictureHeight, transparent);
    drawSky(&picture);
    drawClouds(&picture);
    drawHills(&picture);
    drawGroundPlane(&picture);
    drawDepthLines(&picture);
    drawSightLines(&picture);
    drawLegend(&picture);
    return picture;
}

}  // namespace pictures
