// The least a giflib program does to write the same animation as the
// capture tool at 320 x 200: the first palette as the global table, each
// frame held 2 hundredths of a second over the one before, stored as the
// smallest rectangle that holds what changed (rows compared whole, the
// columns of those that differ one by one).
#pragma once

#include "platform/headless/headless.h"

#include <cstdint>
#include <vector>

namespace bench {

// Every frame in the first one's palette. giflib masks each row it writes
// in place, which leaves 8-bit indices as they are.
std::vector<std::uint8_t> peerGif(std::vector<headless::ShownFrame>& frames);

}  // namespace bench
