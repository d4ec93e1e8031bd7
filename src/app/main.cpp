#include "app/program.h"
#include "platform/platform.h"
#include "platform/session.h"

// The command line is not read. Ctrl-C, Ctrl-Break or closing the window end
// the program where the keyboard is polled, with the display left as it is;
// going back to an earlier frame runs it again from its start.
int main() { return platform::runSession(runProgram); }
