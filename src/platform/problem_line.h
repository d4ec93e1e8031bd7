// The standard error line of a problem the program reports, shared by the
// backends.
#pragma once

namespace platform {

// Writes "spritedemo: TEXT" and a line end on standard error.
void writeProblemLine(const char* text);

}  // namespace platform
