// How long each shown frame stays on the screen: one refresh, through vsync
// where the renderer has it, otherwise on a grid of deadlines at 70 Hz, the
// refresh of mode 13h.
#pragma once

#include <chrono>

namespace window {

using Clock = std::chrono::steady_clock;

inline constexpr Clock::duration mode13hRefresh = std::chrono::nanoseconds(1'000'000'000 / 70);

struct Pacing {
    bool vsync = false;
    Clock::duration refresh = mode13hRefresh;
    bool started = false;
    Clock::time_point refreshBegan{};  // of the frame on the screen
    bool presentedLast = false;        // or only waited, being the same as the one before
};

// Called after each frame, `presented` or only kept as it was; returns when
// the frame has had its refresh.
void holdForOneRefresh(Pacing* pacing, bool presented);

}  // namespace window
