// The painter's order on its own, for renderScene and its tests.
#pragma once

#include "scene/scene.h"

#include <cstdint>

// Fills order with the object indices, farthest first, using placed and key
// as working tables; each table holds objectCount entries.
void paintersOrder(const Scene* scene, std::uint8_t* placed, std::int16_t* key, std::uint8_t* order);
