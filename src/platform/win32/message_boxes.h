// Standard error of a Windows program that has no console, shown to the user.
#pragma once

namespace platform {

// From here on, each line the program writes to standard error appears in a
// message box of its own, one at a time, while the program runs on; it is
// also passed on to the standard error the program was started with, if any
// (a console, a file). The process does not end until every box has been
// dismissed.
void showErrorOutputInMessageBoxes();

}  // namespace platform
