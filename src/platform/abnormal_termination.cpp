#include "platform/error_output.h"
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

// The run time's answer to a heap request it cannot meet: one line, status 3,
// and no exit steps (the display is not switched back).
void abnormalTermination()
{
    std::fputs("Abnormal program termination\n", stderr);
    endErrorOutput();
    std::_Exit(3);
}

}  // namespace platform
