/*
 * Allocates the two tables of a Scene and fills them from the sprite sheet. loadSpriteSheet writes
 * into memory that both allocators must have provided first: room for at least nine sprites, 0 to
 * highlightFrame, and four objects.
 */
#include "display/frame_buffer.h"
#include "image/pcx.h"
#include "platform/platform.h"
#include "scene/scene.h"

#include <cstddef>
#include <cstring>
#include <iterator>

namespace {

constexpr SceneObject startingObjects[4] = {
    {-620, 800, 128, 0},
    {720, 750, 128, 1},
    {-120, 700, 128, 2},
    {120, 600, 128, 3},
};

}  // namespace

void allocateSprites(std::int16_t count, Scene* scene)
{
    // A negative count becomes a request for zero bytes; cast directly, -1 would turn into a huge
    // std::size_t.
    auto bytes = static_cast<std::size_t>(count < 0 ? 0 : count);
    scene->sprites = static_cast<std::uint8_t**>(platform::allocate(bytes * sizeof(std::uint8_t*)));
    for (std::int16_t i = 0; i < count; ++i) {
        scene->sprites[i] = static_cast<std::uint8_t*>(platform::allocate(spriteBytes));
    }
    scene->spriteCount = count;
}

void allocateObjects(std::int16_t count, Scene* scene)
{
    auto objects = static_cast<std::size_t>(count < 0 ? 0 : count);
    scene->objects = static_cast<SceneObject*>(platform::allocate(objects * sizeof(SceneObject)));
    scene->objectCount = count;
}

void loadSpriteSheet(Scene* scene)
{
    // The cuts below read workBuffer, so the load has to come first.
    loadPicture("obj16.pcx", workBuffer, 1);
    for (std::size_t i = 0; i < std::size(sheetCorners); ++i) {
        cutRectangle(sheetCorners[i][0], sheetCorners[i][1], workBuffer, scene->sprites[i], spriteSize,
                     spriteSize);
    }
    std::memset(scene->sprites[highlightFrame], 1, spriteBytes);
    for (std::size_t i = 0; i < std::size(startingObjects); ++i) scene->objects[i] = startingObjects[i];
}
