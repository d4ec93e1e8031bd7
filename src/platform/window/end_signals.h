// The signals that ask a program to end: HUP (the terminal closed, a
// logout), INT, QUIT and TERM. Each ends the program as Ctrl-Break does, at
// its next look at the keyboard, so that what the window keeps is written;
// then the process ends by that signal, as its sender expects.
#pragma once

namespace window {

// Before SDL_Init, which then leaves these signals alone. Once caught, a
// second one of them goes unheeded while the first is acted on.
void catchEndSignals();

// Whether one of them has come.
bool endSignalled();

}  // namespace window
