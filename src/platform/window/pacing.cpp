#include "platform/window/pacing.h"

#include <algorithm>
#include <thread>

namespace window {

bool choosePacing(Pacing* p, bool vsyncClaimed, int refreshHz)
{
    p->vsync = vsyncClaimed && refreshHz > 0;
    p->refresh = refreshHz > 0 ? std::chrono::nanoseconds(1'000'000'000 / refreshHz) : mode13hRefresh;
    p->offRefresh = 0;
    return p->vsync;
}

bool heldByVsync(const Pacing* p) { return p->vsync && p->offRefresh < presentsOffRefresh; }

// On the timer, a frame goes up at its deadline, one refresh after the frame
// before; one that is ready only after its deadline goes up at once, and the
// grid starts again from it so that the frame after it still has its whole
// refresh. Nor does a frame go up within half a refresh of the one before,
// when that one's present came back far later than presents do.
// With vsync, a present starts no sooner than five eighths of a refresh
// after the one before: one that really waits comes back at the next
// refresh all the same, one that does not comes back too soon to be taken
// for it, and no frame is replaced before half a refresh either way.
Clock::time_point nextFrameTime(const Pacing* p, bool present, Clock::time_point now)
{
    if (!p->started) return now;
    bool vsync = heldByVsync(p);
    Clock::duration period = vsync ? p->refresh : mode13hRefresh;
    Clock::time_point due = p->shownAt + (vsync && present ? period * 5 / 8 : period);
    if (!vsync && p->presentsTimed > 1) due = std::max(due, p->cameBack - p->usualPresent + period / 2);
    return due > now ? due : now;
}

namespace {

// Whether a present held by vsync came back `since` after the one before
// it, on the display's refresh: near a whole number of refreshes, not none.
bool onRefresh(Clock::duration since, Clock::duration refresh)
{
    auto refreshes = (since + refresh / 2) / refresh;
    Clock::duration off = since - refreshes * refresh;
    return refreshes > 0 && off < refresh / 8 && off > -refresh / 8;
}

}  // namespace

void noteFrameUp(Pacing* p, bool presented, Clock::time_point due, Clock::time_point at)
{
    if (heldByVsync(p) && presented) {
        if (p->started && p->presentedLast && !onRefresh(at - p->shownAt, p->refresh)) {
            ++p->offRefresh;
        } else {
            p->offRefresh = 0;
        }
        // Once vsync is known not to wait, the timer's grid starts here.
        p->shownAt = heldByVsync(p) ? at : due;
    } else {
        p->shownAt = due;
        if (presented) {
            Clock::duration last = p->lastPresent;
            if (p->presentsTimed == 1) p->usualPresent = last;
            if (p->presentsTimed > 1) {
                p->usualPresent = last < p->usualPresent ? last : p->usualPresent + (last - p->usualPresent) / 16;
            }
            p->lastPresent = at - due;
            p->presentsTimed = std::min(p->presentsTimed + 1, 2);
        }
    }
    p->cameBack = at;
    p->started = true;
    p->presentedLast = presented;
}

Clock::time_point waitForFrameTime(const Pacing* p, bool present)
{
    Clock::time_point due = nextFrameTime(p, present, Clock::now());
    std::this_thread::sleep_until(due);
    return due;
}

void restartPacing(Pacing* p)
{
    p->started = false;
    p->presentsTimed = 0;
}

}  // namespace window
