#include "app/program.h"

#include "display/frame_buffer.h"
#include "image/pcx.h"
#include "platform/platform.h"
#include "scene/scaler.h"

Scene scene{};

void allocateFrameBuffers()
{
    workBuffer = static_cast<std::uint8_t*>(platform::allocate(frameBytes));
    backgroundBuffer = static_cast<std::uint8_t*>(platform::allocate(frameBytes));
}

namespace {

// The square the scaler places the object in, for the platform to outline
// on request; it draws nothing into the frame.
platform::PictureRectangle placeOfObject(std::int16_t index)
{
    SpritePlacement placement;
    if (index < 0 || index >= scene.objectCount || !placeObject(scene.objects[index], viewWindow, &placement)) return {};
    return {placement.left, placement.top, placement.right, placement.bottom};
}

}  // namespace

void composeAndShow(std::int16_t selected)
{
    copyBytes(backgroundBuffer, workBuffer, frameBytes);
    renderScene(&scene);
    copyBytes(workBuffer, screen, frameBytes);
    platform::showSelected(placeOfObject(selected));
    platform::showFrame();
}

int runProgram()
{
    screen = platform::displayMemory();
    setGraphicsMode();
    allocateSprites(9, &scene);
    allocateObjects(4, &scene);
    loadSpriteSheet(&scene);
    loadPicture("obj16bg.pcx", backgroundBuffer, 0);
    fillFrame(workBuffer, 0);
    // Objects never cover column 0, column 319, row 0 or the legend rows
    // 184 to 199.
    viewWindow = {1, 319, 1, 184};

    std::int16_t selected = 0;
    std::uint8_t lastKey = 0;  // no key yet, and so not Esc
    do {
        composeAndShow(selected);
        if (platform::keyWaiting()) {
            lastKey = platform::readKey();
            applyKey(lastKey, &selected);
        }
    } while (lastKey != platform::escapeKey);

    setTextMode();
    return 0;
}
