// What each backend supplies to the session (session.h), chosen at link time
// as the rest of the platform is. Depends on: machine, session.
#pragma once

#include "platform/machine.h"
#include "platform/session.h"

namespace platform {

// A whole frame is in display memory and has been counted: put it on the
// screen (the window keeps it up for one refresh) or record it.
void presentFrame(Machine* m);

// Takes the events waiting into the machine and the session: keys into the
// type-ahead (through typeKeys), the backend's own keys acted on, a break
// noted. Never blocks. Called at each poll for a key.
void pollEvents(Machine* m);

// A read found no key: waits a little for events and takes them.
void waitForEvents(Machine* m);

// Ctrl-C, Ctrl-Break or the window closed, found at a poll: the program
// ends there, with the display left as it is.
[[noreturn]] void endOnBreak();

void tellOfSession(const Session* s, SessionNews news);

// The session goes back to a frame shown before: the program must start
// again (runSession takes it there). The window throws StartAgain; the page,
// which has no exceptions, opens itself again at that frame.
[[noreturn]] void startAgain(Session* s);

}  // namespace platform
