// The code page that the programs' manifest asks for: UTF-8, which Windows
// gives from Windows 10 version 1903 on. An older Windows ignores the
// request without a word, and every name outside its own code page (a
// user's folder, a file's name) then reaches the program as question marks,
// so that its files there cannot be read or written.
#pragma once

namespace platform {

// One line on standard error when the program's code page is not UTF-8.
void sayWhenNotUtf8();

}  // namespace platform
