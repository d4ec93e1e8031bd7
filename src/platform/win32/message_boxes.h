// Standard error of a Windows program that has no console, shown to the user.
#pragma once

namespace platform {

// From here on, what the program writes to standard error appears in a
// message box, the lines written together in one box, one box at a time,
// while the program runs on; the box stands in front of the program's
// window, which waits for it to be dismissed. Each line is also passed on to
// the standard error the program was started with, if any (a console, a
// file). The process does not end until every box has been dismissed.
void showErrorOutputInMessageBoxes();

}  // namespace platform
