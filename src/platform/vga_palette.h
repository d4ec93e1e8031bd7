// The 256 colours a VGA card loads when it enters mode 13h.
#pragma once

#include "platform/platform.h"

namespace platform {

// 6-bit components.
Palette defaultVgaPalette();

}  // namespace platform
