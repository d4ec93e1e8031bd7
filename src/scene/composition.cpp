#include "scene/composition.h"

#include "display/fixed_width.h"
#include "platform/platform.h"
#include "scene/scaler.h"

#include <cstddef>

namespace {

std::size_t objectsIn(const Scene* scene)
{
    return static_cast<std::size_t>(scene->objectCount < 0 ? 0 : scene->objectCount);
}

}  // namespace

// A selection of the maximum over the low 16 bits of each depth. Every pass
// starts from selectionFloor, so an object whose key lies below it is never chosen;
// a pass that finds nothing repeats the index of the pass before. Equal keys
// go to the later object, which is then drawn first.
void paintersOrder(const Scene* scene, std::uint8_t* placed, std::int16_t* key, std::uint8_t* order)
{
    const std::size_t count = objectsIn(scene);
    for (std::size_t i = 0; i < count; ++i) {
        placed[i] = 0;
        key[i] = wrap16(scene->objects[i].depth);
    }

    std::int16_t chosen = 0;
    for (std::size_t pass = 0; pass < count; ++pass) {
        std::int16_t best = selectionFloor;
        for (std::size_t j = 0; j < count; ++j) {
            if (placed[j] == 0 && key[j] >= best) {
                best = key[j];
                chosen = static_cast<std::int16_t>(j);
            }
        }
        order[pass] = static_cast<std::uint8_t>(chosen);
        placed[chosen] = 1;
    }
}

void renderScene(const Scene* scene)
{
    const std::size_t count = objectsIn(scene);
    auto* placed = static_cast<std::uint8_t*>(platform::allocate(count));
    auto* key = static_cast<std::int16_t*>(platform::allocate(count * sizeof(std::int16_t)));
    auto* order = static_cast<std::uint8_t*>(platform::allocate(count));

    paintersOrder(scene, placed, key, order);
    for (std::size_t pass = 0; pass < count; ++pass) drawScaledSprite(order[pass], scene);

    platform::release(placed);
    platform::release(key);
    platform::release(order);
}
