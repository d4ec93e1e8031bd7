// The perspective scaler in its two halves: where an object lands and how its
// texture runs (placeObject), and the drawing of what was worked out.
#pragma once

#include "scene/scene.h"

#include <cstdint>

// A projected square after clipping. It covers columns left to right - 1 and
// rows top to bottom - 1. u runs across the screen, v down it, both unsigned
// 6.10 fixed point that wrap; both start at the texel that the clipped edge
// cuts through.
struct SpritePlacement {
    std::int16_t left, right, top, bottom;
    std::uint16_t step;
    std::uint16_t uStart, vStart;
};

// Column or row index of a 6.10 texture coordinate: bits 10 to 15.
constexpr int texel(std::uint16_t coordinate) { return (coordinate >> 10) & 63; }

// The sprite row a screen column shows: the quarter turn. u runs left to
// right across the screen while the rows run from 63 down to 0.
constexpr int spriteRowAt(std::uint16_t u) { return 63 - texel(u); }

// Projects the object through the camera and clips it to the window. False
// when nothing of it is to be drawn.
bool placeObject(const SceneObject& object, const ViewWindow& window, SpritePlacement* placement);

// The texture step for a square w pixels across, as the program has always
// computed it: in single precision, truncated, reduced to 16 bits.
std::uint16_t textureStep(std::int16_t w);

// Draws a placed square column by column, each screen column from one sprite
// row. The plain form, kept as the reference for any faster one.
void drawColumns(const SpritePlacement& placement, const std::uint8_t* sprite, std::uint8_t* frame);

// Draws the same pixels as drawColumns, row by row, sixteen at a time: what
// drawScaledSprite uses. The placement must come from placeObject (at most
// 320 columns).
void drawRows(const SpritePlacement& placement, const std::uint8_t* sprite, std::uint8_t* frame);
