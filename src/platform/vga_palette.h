// The 256 colours a VGA card loads when it enters mode 13h.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

// 256 entries of red, green, blue, 6-bit components.
std::array<std::uint8_t, 768> defaultVgaPalette();

}  // namespace platform
