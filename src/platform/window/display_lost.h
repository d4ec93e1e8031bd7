// The display going away under a running window: the X server ends, or the
// connection to it breaks. Nothing can be shown or read any more, and the
// usual exit steps would talk to the dead connection (SDL_Quit at exit then
// aborts in Xlib or waits for ever), so the program ends on the spot.
#pragma once

namespace window {

// From the first successful SDL_Init on: a lost display ends the process at
// once with one line on standard error and status 1.
void endWhenDisplayIsLost();

}  // namespace window
