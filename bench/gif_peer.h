// The least a giflib program does to write the same animation as the
// capture tool at 320 x 200: the first palette as the global table, each
// frame held 2 hundredths of a second over the one before, stored as the
// smallest rectangle that holds what changed.
#pragma once

#include "platform/headless/headless.h"

#include <cstdint>
#include <vector>

namespace bench {

// Every frame in the first one's palette.
std::vector<std::uint8_t> peerGif(const std::vector<headless::ShownFrame>& frames);

}  // namespace bench
