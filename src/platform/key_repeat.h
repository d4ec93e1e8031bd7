// How a key held down repeats, as the PC keyboard's typematic default has
// it: one keystroke at once, the next 500 ms later, then 20 a second for as
// long as it stays down. For the keys that no keyboard repeats for us (a
// gamepad's); the time is the caller's, in milliseconds on a clock that
// never goes back, so that a test can step it.
#pragma once

#include <cstdint>

namespace platform {

using Milliseconds = std::uint64_t;

inline constexpr Milliseconds repeatDelay = 500;
inline constexpr Milliseconds repeatInterval = 50;  // 20 a second

struct KeyRepeat {
    bool down = false;
    Milliseconds since = 0;   // when it went down
    std::uint64_t typed = 0;  // keystrokes of this hold so far
};

// The keystrokes due since the last call from a key that is `down` at
// `now`: those a poll came too late for come all at once, as a keyboard
// would have sent them.
std::uint64_t keystrokesDue(KeyRepeat* repeat, bool down, Milliseconds now);

// How long after `now` the next keystroke of a key held down is due (0 when
// one is due already); for a key up, never (the largest value).
Milliseconds untilNextKeystroke(const KeyRepeat* repeat, Milliseconds now);

}  // namespace platform
