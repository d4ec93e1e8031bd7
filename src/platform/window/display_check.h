// Telling a real display from none. Without a display SDL falls back to its
// invisible drivers ("offscreen", "dummy"), and the program would then run
// on unseen; that is refused unless the user asked for such a driver.
#pragma once

#include <string>

namespace window {

// Whether the driver SDL chose shows nothing and was not named in
// SDL_VIDEODRIVER (a comma-separated list; requested may be null).
bool invisibleDriverRefused(const char* chosen, const char* requested);

// The one line for standard error when no window can be opened. display and
// waylandDisplay are the variables as found (null when not set); detail is
// SDL's reason, or null.
std::string noWindowLine(const char* display, const char* waylandDisplay, const char* detail);

}  // namespace window
