// The standard error line of a problem the program, its backends and its
// launcher report: "spritedemo: " and what is wrong, in one place; and the
// one way text from outside (a file's name, a byte of a key script, a
// variable) is made fit for a line, there, in a title and on the page.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// `text` with every byte that could break the line or act on a terminal
// written out as \xHH: the control characters (C0, DEL and C1, the last in
// UTF-8 as well as bare) and each byte that is not part of valid UTF-8.
// Printable ASCII and every other character in valid UTF-8 stay as they are.
std::string printableText(std::string_view text);

// "spritedemo: TEXT", TEXT printable, without a line end.
std::string problemLine(std::string_view text);

// Writes problemLine(text) and a line end on standard error.
void writeProblemLine(std::string_view text);

}  // namespace platform
