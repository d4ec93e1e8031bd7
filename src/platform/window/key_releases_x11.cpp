/*
 * Remembers from the raw X11 key events whether the latest press followed a release and when the
 * server says it came, and judges SDL's key events by that. The state is one shared record of the
 * latest press, so a raw press has to be noted before the SDL event that belongs to it is asked
 * about.
 */
#include "platform/window/key_releases.h"

#include "platform/window/frame_log.h"

#include <SDL_syswm.h>

#include <array>
#include <optional>

namespace window {

namespace {

struct Releases {
    std::array<bool, 256> releasedSincePress{};  // by X key code
    bool lastPressFresh = false;                 // the raw press before the next key-down event
    std::optional<std::uint32_t> lastPressTime;  // the server's, of that press
};

Releases& releases()
{
    static Releases instance;
    return instance;
}

}  // namespace

void watchKeyReleases()
{
    // Every key counts as released at first, so its first press is fresh.
    releases().releasedSincePress.fill(true);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void noteSystemEvent(const SDL_Event* event)
{
    const SDL_SysWMmsg* message = event->syswm.msg;
    if (!message || message->subsystem != SDL_SYSWM_X11) return;
    const XEvent& raw = message->msg.x11.event;
    if (raw.type != KeyPress && raw.type != KeyRelease) return;
    Releases& r = releases();
    bool& released = r.releasedSincePress[raw.xkey.keycode & 0xFF];
    if (raw.type == KeyRelease) {
        released = true;
    } else {
        // Read before it is cleared below: a second press with no release between finds false and
        // is not fresh.
        r.lastPressFresh = released;
        r.lastPressTime = static_cast<std::uint32_t>(raw.xkey.time);
        released = false;
    }
}

bool keyHeldDown(const SDL_KeyboardEvent* event) { return event->repeat && !releases().lastPressFresh; }

std::chrono::steady_clock::time_point keyArrival(const SDL_Event* event)
{
    const auto now = std::chrono::steady_clock::now();
    // Until a raw press has been noted, SDL's own timestamp has to do.
    if (const auto& pressed = releases().lastPressTime) return arrivalOnClock(*pressed, now);
    return arrivalOnTicks(event->common.timestamp, SDL_GetTicks(), now);
}

}  // namespace window
