// The scaler the program draws with: the pixels of drawColumns, stored row by
// row. Built on scene/scaler.h (the placement and the plain form).
#pragma once

#include "scene/scaler.h"

#include <cstdint>

// Draws the same pixels as drawColumns, row by row, many at a time (squares
// under 4 columns or 128 pixels by drawColumns itself): what drawScaledSprite
// uses. The placement must come from placeObject (at most
// 320 columns).
void drawRows(const SpritePlacement& placement, const std::uint8_t* sprite, std::uint8_t* frame);
