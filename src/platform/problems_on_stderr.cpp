// reportProblem for the backends that have nowhere else to show a problem:
// the headless one, and the web page, which shows standard error below its
// canvas.
#include "platform/platform.h"
#include "platform/problem_line.h"

namespace platform {

void reportProblem(const char* text) { writeProblemLine(text); }

}  // namespace platform
