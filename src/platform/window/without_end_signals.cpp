// Windows sends a program of its own subsystem none of these signals; SDL
// turns the ways it does end one into SDL_QUIT.
#include "platform/window/end_signals.h"

namespace window {

void catchEndSignals() {}
void endSignalsEndAtOnce() {}
bool endSignalled() { return false; }

}  // namespace window
