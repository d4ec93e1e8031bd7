// The one palette of both pictures: a few single colours, then ramps of
// sixteen shades, darkest first. Components are 8-bit, as a PCX file keeps
// them; the program divides them by 4.
#pragma once

#include "platform/platform.h"

#include <cstdint>

namespace pictures {

using platform::Palette;

inline constexpr std::uint8_t transparent = 0;  // black; the scaler skips it
inline constexpr std::uint8_t highlight = 1;    // the selection flash; no picture uses it
inline constexpr std::uint8_t outline = 2;      // the near-black edge round every object
inline constexpr std::uint8_t panel = 3;        // the legend's ground
inline constexpr std::uint8_t panelEdge = 4;
inline constexpr std::uint8_t legendText = 5;
inline constexpr std::uint8_t legendKey = 6;
inline constexpr std::uint8_t horizonHaze = 7;

inline constexpr int rampShades = 16;

// Sixteen palette entries from first on.
struct Ramp {
    std::uint8_t first;
};

inline constexpr Ramp skyRamp{16};
inline constexpr Ramp groundRamp{32};
inline constexpr Ramp gridRamp{48};
inline constexpr Ramp foliageRamp{64};
inline constexpr Ramp woodRamp{80};
inline constexpr Ramp stoneRamp{96};
inline constexpr Ramp ironRamp{112};
inline constexpr Ramp redRamp{128};
inline constexpr Ramp marbleRamp{144};
inline constexpr Ramp glowRamp{160};
inline constexpr Ramp mountainRamp{176};
inline constexpr Ramp cloudRamp{192};

// Shade level of a ramp, 0 darkest to 15 lightest; levels beyond are clamped.
std::uint8_t shade(Ramp ramp, int level);

bool inRamp(Ramp ramp, std::uint8_t colour);

Palette makePalette();

}  // namespace pictures
