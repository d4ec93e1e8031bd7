/*
 * Passes the text as an argument, so a percent sign prints unchanged.
 */
#include "platform/problem_line.h"

#include <cstdio>

namespace platform {

void writeProblemLine(const char* text) { std::fprintf(stderr, "spritedemo: %s\n", text); }

}  // namespace platform
