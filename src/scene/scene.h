// The scene: objects in a small 3-D space in front of the eye, the bank of
// 64 x 64 sprites they show, and the painter's order that draws them all,
// farthest first; the perspective scaler that draws one object is in
// scene/scaler.h.
// Depends on: display (workBuffer, cutRectangle), image (loadPicture),
// platform (heap).
#pragma once

#include <cstdint>

struct SceneObject {
    std::int32_t x;       // sideways; positive is right of the line of sight
    std::int32_t depth;   // ahead of the eye; drawn only from 1 up
    std::int32_t height;  // larger is higher; eyeHeight is level with the eye
    std::int16_t frame;   // which sprite it shows
};

inline constexpr std::int16_t spriteSize = 64;
inline constexpr std::uint16_t spriteBytes = spriteSize * spriteSize;  // 4,096

// Top-left corners of sprites 0 to 7 on the sheet: two rows of four. The
// picture maker draws the sheet by the same table.
inline constexpr std::int16_t sheetCorners[8][2] = {
    {0, 0}, {64, 0}, {128, 0}, {192, 0}, {0, 64}, {64, 64}, {128, 64}, {192, 64},
};

// A sprite is a 64 x 64 packed bitmap, 4,096 bytes, rows as cut from the sheet.
struct Scene {
    std::int16_t objectCount;
    SceneObject* objects;
    std::int16_t spriteCount;
    std::uint8_t** sprites;
};

// The solid square that marks the newly selected object for one frame.
inline constexpr std::int16_t highlightFrame = 8;

// The pinhole camera.
inline constexpr std::int16_t focalLength = 160;  // eye to screen plane, pixels
inline constexpr std::int16_t eyeHeight = 128;    // at this height an object is centred on centreY
inline constexpr std::int16_t centreX = 159;      // screen column of the line of sight
inline constexpr std::int16_t centreY = 99;       // screen row of the line of sight
inline constexpr std::int16_t objectHalfWidth = 128;  // every object is 256 world units across
inline constexpr float spriteSpan = 64.0f;            // the sprite's size in texels
inline constexpr float fixedOne = 1024.0f;            // one texel in 6.10 fixed point

void allocateSprites(std::int16_t count, Scene* scene);
void allocateObjects(std::int16_t count, Scene* scene);
// Loads "obj16.pcx" through workBuffer (its palette becomes the display
// palette), cuts sprites 0 to 7, makes sprite 8 solid colour 1, and places
// the four objects.
void loadSpriteSheet(Scene* scene);

// Draws every object into workBuffer, farthest first.
void renderScene(const Scene* scene);
