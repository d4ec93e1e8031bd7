// Another program run beside the window and left to finish on its own: the
// capture tool making a recording's GIF (clips.h). It is started without a
// shell, its arguments a list that no character in them can change; its
// standard input and output are the null device, and what it writes on
// standard error goes into a file of its own, read once it has ended. It is
// not tied to the window's end: the window may close, or be ended by a
// signal, while it works, and it finishes its file all the same.
// POSIX (child_process_posix.cpp) or Windows (child_process_win32.cpp).
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace window {

struct ChildProcess {
#ifdef _WIN32
    void* process = nullptr;  // HANDLE
    void* errors = nullptr;   // HANDLE of the file that takes its standard error
#else
    int id = -1;                   // 0 or less: none
    std::FILE* errors = nullptr;  // a file with no name, which its standard error goes into
#endif
};

// How it ended: its exit status, or on POSIX the signal that ended it.
struct ChildEnd {
    int status = 0;
    int signal = 0;  // 0: it exited
};

// Starts `program` with `arguments` (UTF-8; `program` is the first of
// argv). False, with the reason in `why`, when it cannot be started (none is
// there, or it is no program).
bool startChild(ChildProcess* child, const std::filesystem::path& program, const std::vector<std::string>& arguments,
                std::string* why);

// How it ended, once it has; never waits.
std::optional<ChildEnd> childEnded(ChildProcess* child);

// The last line it wrote on standard error (within the last `most` bytes of
// it), without its line end: for a child that has ended.
std::string lastErrorLine(const ChildProcess* child, std::size_t most = 4096);

// Done with it: what the window holds of it is closed. One still at work
// goes on alone.
void releaseChild(ChildProcess* child);

// A Windows command line that hands a program exactly `arguments` as its
// argv, the way the C library of MinGW and of Microsoft splits one: each
// argument quoted where it holds a space, a tab or a quote or is empty, a
// quote escaped with a backslash, and the backslashes before a quote or
// the closing quote doubled.
std::string windowsCommandLine(const std::vector<std::string>& arguments);

// The last line of `text`, the line ends after it left out.
std::string lastLine(std::string_view text);

}  // namespace window
