// A build without Xlib (for Windows, say): no X connection can break under
// it, SDL itself sees its window go, and the system's own repeat flag on a
// key press is SDL's, as is the time of the press.
#include "platform/window/display_lost.h"
#include "platform/window/frame_log.h"
#include "platform/window/key_releases.h"

namespace window {

void endWhenDisplayIsLost() {}
void watchWindow(SDL_Window*) {}
void windowLetGo() {}
bool windowDestroyed(const SDL_Event*) { return false; }
bool windowGone() { return false; }
void watchKeyReleases() {}
void noteSystemEvent(const SDL_Event*) {}
bool keyHeldDown(const SDL_KeyboardEvent* event) { return event->repeat != 0; }
std::chrono::steady_clock::time_point keyArrival(const SDL_Event* event)
{
    return arrivalOnTicks(event->common.timestamp, SDL_GetTicks(), std::chrono::steady_clock::now());
}

}  // namespace window
