// Files and text dragged over the window. The program has nothing to do
// with them while it runs (a recording is played by starting the program
// with it), so the window refuses them: the desktop shows that it takes no
// drop, and no dropped name is ever handed over to be freed.
#pragma once

namespace window {

// After SDL_Init, before the window is made.
void refuseDrops();

}  // namespace window
