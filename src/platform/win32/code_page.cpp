/*
 * Checks the process's ANSI code page and writes one problem line if it isn't UTF-8.
 */
#include "platform/win32/code_page.h"

#include "platform/problem_line.h"

#include <windows.h>

#include <string>

namespace platform {

void sayWhenNotUtf8()
{
    // The ANSI page; a console's output page is separate and isn't checked here.
    UINT page = GetACP();
    if (page == CP_UTF8) return;
    writeProblemLine("this Windows gives the program code page " + std::to_string(page) +
                     ", not UTF-8 (Windows 10 version 1903 or later does): files and folders named outside that "
                     "code page can be neither read nor written");
}

}  // namespace platform
