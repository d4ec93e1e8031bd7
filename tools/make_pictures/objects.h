// The eight objects of the sheet, each drawn upright, standing on the bottom
// edge of its 64 x 64 square and centred on it: the scaler lays the bottom
// rows of the square on the ground line of the object's depth.
#pragma once

#include "canvas.h"

namespace pictures {

Upright drawTree();
Upright drawBarrel();
Upright drawLampPost();
Upright drawCrate();
Upright drawRock();
Upright drawColumn();
Upright drawSignpost();
Upright drawBush();

}  // namespace pictures
