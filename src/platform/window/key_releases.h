// Telling a key pressed again from a key held down. SDL's X11 driver takes a
// release followed within 2 ms by a press of the same key for the server's
// autorepeat and marks the press a repeat, so quick presses (50 Alt+Enter
// from xdotool) look like one key held. X servers with XKB, which SDL asks
// to report autorepeat without releases, show a real release in the raw
// events. They also say when a key was pressed, which SDL's own events do
// not: their time is when SDL read them.
#pragma once

#include <SDL.h>

#include <chrono>

namespace window {

// After SDL_Init: the raw events that show releases are delivered.
void watchKeyReleases();

// Every SDL_SYSWMEVENT, in the order of the queue.
void noteSystemEvent(const SDL_Event* event);

// Whether this key-down event is the key held down: SDL's repeat flag, unless
// the key was seen released since its last press.
bool keyHeldDown(const SDL_KeyboardEvent* event);

// When the key of this key-down or text event was pressed, on the steady
// clock: the X server's time of the press where it has one.
std::chrono::steady_clock::time_point keyArrival(const SDL_Event* event);

}  // namespace window
