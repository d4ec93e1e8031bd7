// The background: the world the camera sees. Sky above the horizon, a ground
// plane at height 0 seen through the program's own projection, with a grid
// on it that recedes to the vanishing point, and the key legend below.
#pragma once

#include "canvas.h"

namespace pictures {

inline constexpr int gridSpacing = 256;  // world units between grid lines, one object across

// The screen row and column of a point on the ground, computed as the
// scaler computes the bottom of an object standing there.
int groundRow(int depth);
int groundColumn(int x, int depth);

Pixels makeBackground();

}  // namespace pictures
