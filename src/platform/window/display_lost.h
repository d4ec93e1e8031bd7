// The display or the window going away under a running program.
//
// The X server ends, or the connection to it breaks: nothing can be shown or
// read any more, and the usual exit steps would talk to the dead connection
// (SDL_Quit at exit then aborts in Xlib or waits for ever), so the program
// writes what it keeps, which needs no display, and ends on the spot.
//
// Another client destroys the window: Xlib reports each later request on it
// as an error, whose default handling ends the process in the middle of
// Xlib. Those errors are let pass, and the program ends as when the window
// is closed, but for SDL's teardown of the window: SDL hides a window before
// it destroys it and waits for the X server to say it is unmapped, which
// the server never says of a window that is gone (under a window manager
// it then waits for ever). Such a window is left as it is at exit.
#pragma once

#include <SDL.h>

namespace window {

// From the first successful SDL_Init on: a lost display ends the process at
// once, the user's files written first (user_files.h), with one line on
// standard error and status 1.
void endWhenDisplayIsLost();

// The window the program shows; from here on errors about it once it is
// gone are let pass.
void watchWindow(SDL_Window* window);

// After SDL_DestroyWindow, before SDL_Quit: the errors of the requests on a
// window already gone come while they are let pass, not after SDL has given
// Xlib its default handling back.
void windowLetGo();

// Whether this SDL_SYSWMEVENT says another client destroyed the window.
bool windowDestroyed(const SDL_Event* event);

// Whether the window has been found gone, by windowDestroyed or by an error
// on a request about it: then neither it nor SDL is to be torn down.
bool windowGone();

}  // namespace window
