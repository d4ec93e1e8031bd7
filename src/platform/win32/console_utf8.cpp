// The console program's messages name files in UTF-8, its code page (the
// manifest); a console shows bytes in its own output code page, an OEM one
// by default, so for the program's run it is set to UTF-8 and set back at
// exit for the Command Prompt that started it. Without a console (output
// to a file or a pipe) both calls fail and the bytes are unchanged. A
// Windows that does not give the program UTF-8 as its code page is named
// first.
#include "platform/win32/code_page.h"

#include <windows.h>

#include <cstdlib>

namespace {

UINT startedWith = 0;

void restore() { SetConsoleOutputCP(startedWith); }

struct Utf8Console {
    Utf8Console()
    {
        platform::sayWhenNotUtf8();
        startedWith = GetConsoleOutputCP();
        if (startedWith != 0 && startedWith != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) std::atexit(restore);
    }
};

[[maybe_unused]] Utf8Console utf8Console;

}  // namespace
