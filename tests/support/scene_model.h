// A plain model of what the program draws, written from the rules rather than
// from the code: each screen pixel is worked out on its own, with no running
// texture accumulators, so it can be held against the real scaler.
#pragma once

#include "scene/scaler.h"

#include <array>
#include <cstdint>
#include <vector>

namespace testing_support {

// The bank as the tests build it: sprite k is 4,096 bytes.
using SpriteBank = std::vector<std::array<std::uint8_t, 4096>>;

// Draws one object into frame (64,000 bytes) as the program should.
void modelDrawObject(const SceneObject& object, const ViewWindow& window, const SpriteBank& bank,
                     std::uint8_t* frame);

// The drawing order by its consequences, not by the selection that makes it:
// the objects whose key (the low 16 bits of depth, signed) is -16834 or more,
// farthest first, of equal keys the later object first; then, for each object
// left (none of them is ever chosen), the index before again, or 0 where no
// object qualified.
std::vector<int> modelOrder(const std::vector<SceneObject>& objects);

// A whole composed frame: the background, then every object in order.
std::vector<std::uint8_t> modelFrame(const std::vector<SceneObject>& objects, const ViewWindow& window,
                                     const SpriteBank& bank, const std::vector<std::uint8_t>& background);

// The bank the program cuts from a sheet: sprites 0 to 7 from the top-left
// 256 x 128 pixels, sprite 8 solid colour 1.
SpriteBank modelBank(const std::vector<std::uint8_t>& sheet);

}  // namespace testing_support
