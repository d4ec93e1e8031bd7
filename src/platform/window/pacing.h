// How long each shown frame stays on the screen: one refresh. Where the
// renderer's vsync really waits, the present itself holds the frame to the
// display's refresh; otherwise frames go up on a grid of deadlines at 70 Hz,
// the refresh of mode 13h. The arithmetic is kept apart from the clock so
// that it can be tried with made-up times.
#pragma once

#include <chrono>

namespace window {

using Clock = std::chrono::steady_clock;

inline constexpr Clock::duration mode13hRefresh = std::chrono::nanoseconds(1'000'000'000 / 70);

// Presents in a row that come back off the display's refresh before vsync
// is taken not to wait: one alone may be a late wake-up, three are not.
inline constexpr int presentsOffRefresh = 3;

struct Pacing {
    bool vsync = false;                        // the renderer's, and the display knows its refresh
    Clock::duration refresh = mode13hRefresh;  // the display's
    bool started = false;
    // When the frame on the screen went up: on the timer, its deadline, so
    // that the grid does not drift by each wake-up's lateness; after a
    // present held by vsync, when the present came back.
    Clock::time_point shownAt{};
    Clock::time_point cameBack{};  // when its present came back, or its wait ended
    // How long a present usually takes on the timer, from the ones before the
    // last: it falls to a shorter one at once and rises by a sixteenth of a
    // longer one, so that one present held up far longer is not counted.
    Clock::duration usualPresent{};
    Clock::duration lastPresent{};
    int presentsTimed = 0;  // since the start, up to 2
    bool presentedLast = false;  // or only kept, being the same as the one before
    int offRefresh = 0;          // presents in a row that vsync did not hold to the refresh
};

// Sets the pacing up for a renderer that does or does not claim vsync, on a
// display of `refreshHz` (0 when it does not say). A vsync on a display that
// does not know its refresh is tied to none (SDL simulates one at 60 Hz where
// the driver has none, as under Xvfb): frames are then paced at 70 Hz on the
// timer, and the caller turns the renderer's vsync off. Returns whether the
// renderer's vsync is to be used.
bool choosePacing(Pacing* pacing, bool vsyncClaimed, int refreshHz);

// Whether frames are held by the present rather than by the timer.
bool heldByVsync(const Pacing* pacing);

// When the next frame, to be presented or only kept, may go up, given that
// it is ready at `now`: the caller waits until then.
Clock::time_point nextFrameTime(const Pacing* pacing, bool present, Clock::time_point now);
// The frame went up: `due` is what nextFrameTime said, `at` when the
// present came back (or the wait ended, for a frame only kept).
void noteFrameUp(Pacing* pacing, bool presented, Clock::time_point due, Clock::time_point at);

// Waits, on the real clock, until nextFrameTime says; returns that time.
Clock::time_point waitForFrameTime(const Pacing* pacing, bool present);

// Starts again at the next frame, as after the window is shown again.
void restartPacing(Pacing* pacing);

}  // namespace window
