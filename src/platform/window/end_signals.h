// The signals that ask a program to end: HUP (the terminal closed, a
// logout), INT, QUIT and TERM. Each ends the program as Ctrl-Break does, at
// its next look at the keyboard, so that what the window keeps is written;
// then the process ends by that signal, as its sender expects.
#pragma once

namespace window {

// Before SDL_Init, which then leaves these signals alone. A second one,
// while the first is acted on, ends the process at once by that signal, its
// temporary files removed: a program that does not get to its next look at
// the keyboard can always be ended.
void catchEndSignals();

// From here on (the last exit steps, the user's files written) the first
// one ends the process at once as well: nothing is left that it would lose.
void endSignalsEndAtOnce();

// Whether one of them has come.
bool endSignalled();

}  // namespace window
