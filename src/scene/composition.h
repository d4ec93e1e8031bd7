// The painter's order on its own, for renderScene and its tests.
#pragma once

#include "scene/scene.h"

#include <cstdint>

// Where every pass of the painter's selection starts. Deliberately -16834,
// not -16384: the digits are the program's own, and the order it draws in
// follows from them (a key from -32,768 to -16,835 is never chosen). Do not
// "correct" it.
inline constexpr std::int16_t selectionFloor = -16834;

// Fills order with the object indices, farthest first, using placed and key
// as working tables; each table holds objectCount entries.
void paintersOrder(const Scene* scene, std::uint8_t* placed, std::int16_t* key, std::uint8_t* order);
