#include "app/program.h"
#include "platform/platform.h"

// The command line is not read. Ctrl-C, Ctrl-Break or closing the window end
// the program where the keyboard is polled, with the display left as it is.
int main()
{
    try {
        return runProgram();
    } catch (const platform::ProgramBreak&) {
        return 0;
    }
}
