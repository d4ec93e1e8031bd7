// The standard error line of a problem the program, its backends and its
// launcher report: "spritedemo: " and what is wrong, in one place.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// "spritedemo: TEXT", without a line end.
std::string problemLine(std::string_view text);

// Writes problemLine(text) and a line end on standard error.
void writeProblemLine(std::string_view text);

}  // namespace platform
