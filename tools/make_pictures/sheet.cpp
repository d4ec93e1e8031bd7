/*
 * Draws the objects upright and stores each one, turned, at its own sheet corner; the rest of the
 * sheet stays transparent.
 */
#include "sheet.h"

#include "objects.h"

namespace pictures {

Point spriteCorner(int n) { return {sheetCorners[n][0], sheetCorners[n][1]}; }

namespace {

std::array<Upright, objectCount> drawObjects()
{
    // The order here sets the sprite numbers: object n goes to sheetCorners[n], so the crate is
    // sprite 3.
    return {drawTree(),  drawBarrel(), drawLampPost(), drawCrate(),
            drawRock(), drawColumn(), drawSignpost(), drawBush()};
}

}  // namespace

Pixels makeSheet()
{
    Pixels sheet(pictureWidth * pictureHeight, transparent);
    std::array<Upright, objectCount> objects = drawObjects();
    for (int n = 0; n < objectCount; ++n) {
        Point corner = spriteCorner(n);
        placeOnSheet(objects[n], corner.x, corner.y, &sheet);
    }
    return sheet;
}

}  // namespace pictures
