#include "platform/key_repeat.h"

#include <limits>

namespace platform {

namespace {

// The keystrokes of a hold that has lasted `held`: the first, then one at
// the delay and one at each interval after it.
std::uint64_t keystrokesOfHold(Milliseconds held)
{
    if (held < repeatDelay) return 1;
    return 2 + (held - repeatDelay) / repeatInterval;
}

}  // namespace

std::uint64_t keystrokesDue(KeyRepeat* repeat, bool down, Milliseconds now)
{
    if (!down) {
        repeat->down = false;
        return 0;
    }
    if (!repeat->down) *repeat = {true, now, 0};
    // A clock read before the press (two clocks a little apart) is the press.
    Milliseconds held = now > repeat->since ? now - repeat->since : 0;
    std::uint64_t due = keystrokesOfHold(held) - repeat->typed;
    repeat->typed += due;
    return due;
}

Milliseconds untilNextKeystroke(const KeyRepeat* repeat, Milliseconds now)
{
    if (!repeat->down) return std::numeric_limits<Milliseconds>::max();
    // The time of keystroke number `typed` (counting from 0) of the hold.
    Milliseconds next = repeat->since + (repeat->typed == 0 ? 0 : repeatDelay + (repeat->typed - 1) * repeatInterval);
    return next > now ? next - now : 0;
}

}  // namespace platform
