// The perspective scaler: the window it draws into, and one object drawn
// (drawScaledSprite) in two halves: where the object lands and how its
// texture runs (placeObject), and the drawing of what was worked out, in its
// plain form (drawColumns). The program draws with the fast form of it,
// drawRows in scene/fast_scaler.h.
#pragma once

#include "scene/scene.h"

#include <cstdint>

// Inclusive bounds on xMin and yMin; the scaler's right and bottom edges stop
// short of xMax and yMax.
struct ViewWindow {
    std::int16_t xMin, xMax, yMin, yMax;
};
extern ViewWindow viewWindow;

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

// The quarter turn: the sprite row that a column of the square shows, from
// the column's texel (0 to 63, left to right). The rows run from 63 down to 0
// as the columns run left to right, while the rows of the square show the
// sprite's columns in order; so a sprite appears a quarter turn clockwise, and
// the picture maker stores its objects by this same rule.
constexpr int spriteRowShown(int columnTexel) { return spriteSize - 1 - columnTexel; }

// Projects the object through the camera and clips it to the window. False
// when nothing of it is to be drawn.
bool placeObject(const SceneObject& object, const ViewWindow& window, SpritePlacement* placement);

// Draws one object into workBuffer: projected, scaled by its depth, clipped
// to the ViewWindow, colour 0 transparent, a quarter turn clockwise.
void drawScaledSprite(std::int16_t objectIndex, const Scene* scene);

// The texture step for a square w pixels across, as the program has always
// computed it: in single precision, truncated, reduced to 16 bits.
std::uint16_t textureStep(std::int16_t w);

// Draws a placed square column by column, each screen column from one sprite
// row. The plain form, kept as the reference for any faster one.
void drawColumns(const SpritePlacement& placement, const std::uint8_t* sprite, std::uint8_t* frame);
