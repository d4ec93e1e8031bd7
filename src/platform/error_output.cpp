/*
 * Pushes out whatever the C library still buffers for standard error.
 */
#include "platform/error_output.h"

#include <cstdio>

namespace platform {

void endErrorOutput() { std::fflush(stderr); }

}  // namespace platform
