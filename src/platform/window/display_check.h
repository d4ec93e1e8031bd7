// Telling a real display from none. Without a display SDL falls back to its
// invisible drivers ("offscreen", "dummy"), and the program would then run
// on unseen; that is refused unless the user asked for such a driver.
#pragma once

#include <string>
#include <string_view>

namespace window {

// Whether the comma-separated list names `name`, in any case.
bool named(std::string_view list, std::string_view name);

// Whether the driver SDL chose shows nothing and was not named in
// SDL_VIDEODRIVER (a comma-separated list; requested may be null).
bool invisibleDriverRefused(const char* chosen, const char* requested);

// The one line for standard error when no window can be opened. display and
// waylandDisplay are the variables as found (null when not set); detail is
// SDL's reason, or null.
std::string noWindowLine(const char* display, const char* waylandDisplay, const char* detail);

// What is known when SDL cannot start the video drivers that SDL_VIDEODRIVER
// names. Any of the texts may be null.
struct DriverRequest {
    const char* requested = nullptr;      // SDL_VIDEODRIVER, a comma-separated list
    const char* available = nullptr;      // the drivers SDL has, comma-separated
    const char* display = nullptr;        // DISPLAY
    const char* waylandDisplay = nullptr;  // WAYLAND_DISPLAY
    const char* detail = nullptr;         // SDL's reason
};

// The one line for standard error then: the drivers named, why they cannot
// be used, and that SDL chooses one itself without the variable.
std::string unusableDriverLine(const DriverRequest& request);

// One of those lines with what the video drivers themselves wrote while SDL
// tried them, if anything, kept on the same line: "... (the video drivers
// wrote: ...)". The Wayland driver's note on a missing XDG_RUNTIME_DIR is
// left out unless WAYLAND_DISPLAY (waylandDisplay, null when not set) asks
// for a Wayland display.
std::string withDriversOutput(std::string line, std::string_view written, const char* waylandDisplay);

}  // namespace window
