#include "scene/scaler.h"

#include "display/fixed_width.h"
#include "display/frame_buffer.h"
#include "scene/fast_scaler.h"

#include <algorithm>

namespace {

// A product of two 16-bit numbers, reduced to 16 bits.
constexpr std::uint16_t product16(std::uint16_t a, std::uint16_t b)
{
    return static_cast<std::uint16_t>(std::uint32_t{a} * b);
}

}  // namespace

ViewWindow viewWindow = {0, 319, 0, 199};

std::uint16_t textureStep(std::int16_t w)
{
    // 64 / w * 1024: for w from 1 to 32,767 this is 65,536 / w, so w = 1
    // gives 0 once reduced. A negative w (a square wider than 32,767) runs
    // the texture backwards.
    float step = spriteSpan / static_cast<float>(w) * fixedOne;
    return low16(static_cast<std::int32_t>(step));
}

bool placeObject(const SceneObject& object, const ViewWindow& window, SpritePlacement* placement)
{
    if (object.depth < 1) return false;

    // Project. The half-size and both centres are 32-bit quotients of which
    // only the low 16 bits go on.
    std::int16_t half = wrap16(std::int32_t{objectHalfWidth * focalLength} / object.depth);
    std::int32_t sx32 = wrap32(std::int64_t{wrap32(std::int64_t{focalLength} * object.x) / object.depth} + centreX);
    std::int32_t lift = wrap32(std::int64_t{eyeHeight} - object.height);
    std::int32_t sy32 = wrap32(std::int64_t{wrap32(std::int64_t{lift} * focalLength) / object.depth} + centreY);
    std::int16_t sx = wrap16(sx32);
    std::int16_t sy = wrap16(sy32);

    std::int16_t bottom = wrap16(sy + half);
    std::int16_t top = wrap16(sy - half);
    std::int16_t left = wrap16(sx - half);
    std::int16_t right = wrap16(sx + half);

    // The window, kept inside the screen so that no window can lead a store
    // outside the frame buffer.
    std::int16_t xMin = std::max<std::int16_t>(window.xMin, 0);
    std::int16_t xMax = std::min<std::int16_t>(window.xMax, screenWidth);
    std::int16_t yMin = std::max<std::int16_t>(window.yMin, 0);
    std::int16_t yMax = std::min<std::int16_t>(window.yMax, screenHeight);

    if (bottom < yMin || top > yMax || left > xMax || right < xMin) return false;

    // Step. Taken from the unclipped width, 2 * half + 1, though only
    // 2 * half columns are drawn.
    std::uint16_t step = textureStep(wrap16(right - left + 1));

    // Clip. A cut edge starts the texture where the uncut square would have
    // reached it.
    std::uint16_t uStart = 0;
    std::uint16_t vStart = 0;
    if (left < xMin) {
        uStart = product16(low16(xMin - left), step);
        left = xMin;
    }
    if (right > xMax) right = xMax;
    if (top < yMin) {
        vStart = product16(low16(yMin - top), step);
        top = yMin;
    }
    if (bottom > yMax) bottom = yMax;

    *placement = {left, right, top, bottom, step, uStart, vStart};
    return true;
}

void drawScaledSprite(std::int16_t objectIndex, const Scene* scene)
{
    const SceneObject& object = scene->objects[objectIndex];
    SpritePlacement placement;
    if (!placeObject(object, viewWindow, &placement)) return;
    drawRows(placement, scene->sprites[object.frame], workBuffer);
}

void drawColumns(const SpritePlacement& placement, const std::uint8_t* sprite, std::uint8_t* frame)
{
    std::uint16_t u = placement.uStart;
    for (int c = placement.left; c < placement.right; ++c) {
        const std::uint8_t* spriteRow = sprite + spriteRowShown(texel(u)) * spriteSize;
        std::uint16_t v = placement.vStart;
        for (int r = placement.top; r < placement.bottom; ++r) {
            std::uint8_t colour = spriteRow[texel(v)];
            if (colour != 0) frame[r * screenWidth + c] = colour;
            v = static_cast<std::uint16_t>(v + placement.step);
        }
        u = static_cast<std::uint16_t>(u + placement.step);
    }
}
