// The time a frame is on the screen at mode 13h's 70 frames a second, in the
// hundredths of a second that a GIF counts in: frame n starts at
// floor(n * 100 / 70), so frames last 1 or 2 hundredths (1, 1, 2, 1, 2, 1,
// 2, 1, 1, 2, ...: 10 frames in 14) and the time shown is never a hundredth
// behind the time run, however long the run.
// For the capture tool's GIF, and any backend that writes one.
#pragma once

#include <cstdint>

namespace platform {

inline constexpr std::uint64_t framesPerSecond = 70;

// When frame `frame` of an animation starts, in hundredths of a second.
constexpr std::uint64_t frameStart(std::uint64_t frame) { return frame / framesPerSecond * 100 + frame % framesPerSecond * 100 / framesPerSecond; }

// How long frame `frame` stays, in hundredths: 1 or 2.
constexpr std::uint64_t frameHundredths(std::uint64_t frame) { return frameStart(frame + 1) - frameStart(frame); }

}  // namespace platform
