#include "display/fixed_width.h"
#include "platform/platform.h"
#include "scene/scene.h"

#include <cstddef>

// Orders the objects by falling depth with a selection of the maximum, then
// draws them in that order.
//
// The selection starts each pass from -16834, so an object whose depth (as
// its low 16 bits) lies below that is never chosen; a pass that finds nothing
// repeats the index of the pass before. Equal keys go to the later object,
// which is then drawn first.
void renderScene(const Scene* scene)
{
    const auto count = static_cast<std::size_t>(scene->objectCount < 0 ? 0 : scene->objectCount);
    auto* placed = static_cast<std::uint8_t*>(platform::allocate(count));
    auto* key = static_cast<std::int16_t*>(platform::allocate(count * sizeof(std::int16_t)));
    auto* order = static_cast<std::uint8_t*>(platform::allocate(count));

    for (std::size_t i = 0; i < count; ++i) {
        placed[i] = 0;
        key[i] = wrap16(scene->objects[i].depth);
    }

    std::int16_t chosen = 0;
    for (std::size_t pass = 0; pass < count; ++pass) {
        std::int16_t best = -16834;
        for (std::size_t j = 0; j < count; ++j) {
            if (placed[j] == 0 && key[j] >= best) {
                best = key[j];
                chosen = static_cast<std::int16_t>(j);
            }
        }
        order[pass] = static_cast<std::uint8_t>(chosen);
        placed[chosen] = 1;
    }

    for (std::size_t pass = 0; pass < count; ++pass) drawScaledSprite(order[pass], scene);

    platform::release(placed);
    platform::release(key);
    platform::release(order);
}
