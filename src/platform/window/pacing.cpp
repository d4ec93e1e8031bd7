#include "platform/window/pacing.h"

#include <thread>

namespace window {

// Keeps the frame on the screen for one refresh. A frame presented with vsync
// has waited for its refresh in the present; otherwise the wait is on a fixed
// grid of deadlines, so the rate does not drift. A frame that comes after its
// deadline waits no more (making and presenting the next frame takes longer
// than a refresh already) and starts the grid again.
void holdForOneRefresh(Pacing* p, bool presented)
{
    Clock::time_point now = Clock::now();
    if (p->vsync && presented) {
        // A renderer can claim vsync and not wait (a hidden window, some
        // virtual displays): two presents in a row less than half a refresh
        // apart show it, and the loop must not spin then.
        if (p->started && p->presentedLast && now - p->refreshBegan < p->refresh / 2) {
            now = p->refreshBegan + p->refresh;
            std::this_thread::sleep_until(now);
        }
        p->refreshBegan = now;
    } else {
        Clock::duration period = p->vsync ? p->refresh : mode13hRefresh;
        Clock::time_point next = p->started ? p->refreshBegan + period : now + period;
        if (next <= now) {
            next = now;
        } else {
            std::this_thread::sleep_until(next);
        }
        p->refreshBegan = next;
    }
    p->started = true;
    p->presentedLast = presented;
}

}  // namespace window
