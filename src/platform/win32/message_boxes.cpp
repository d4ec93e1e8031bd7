// Windows: standard error in message boxes. A program of the Windows
// subsystem has no console, so a line written to standard error would be
// lost. Descriptor 2 becomes the write end of a pipe, and a thread reads
// the pipe and shows each line.
#include "platform/win32/message_boxes.h"

#include "platform/error_output.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

// The pipe holds what is written while a box waits for the user; the
// program's lines are few and short, so a writer never waits on it.
constexpr DWORD pipeBytes = 65536;

// Plain handles, so that nothing here is destroyed before the last exit step.
HANDLE shower = nullptr;         // the thread that shows the lines
HANDLE startedWith = nullptr;    // standard error as the program got it, or null

void showLine(std::string line)
{
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) return;
    MessageBoxA(nullptr, line.c_str(), "spritedemo", MB_OK | MB_ICONWARNING | MB_SETFOREGROUND | MB_TOPMOST);
}

DWORD WINAPI showLines(void* pipe)
{
    std::string pending;
    char chunk[512];
    DWORD got = 0;
    while (ReadFile(pipe, chunk, sizeof chunk, &got, nullptr) && got > 0) {
        DWORD written = 0;
        if (startedWith) WriteFile(startedWith, chunk, got, &written, nullptr);
        pending.append(chunk, got);
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            showLine(pending.substr(0, end));
        }
    }
    showLine(pending);  // a last line without its newline
    CloseHandle(pipe);
    return 0;
}

void endAtExit() { endErrorOutput(); }

// A usable standard handle is neither null (none given) nor invalid.
HANDLE copyOfStandardError()
{
    HANDLE given = GetStdHandle(STD_ERROR_HANDLE);
    HANDLE copy = nullptr;
    if (given == nullptr || given == INVALID_HANDLE_VALUE) return nullptr;
    HANDLE self = GetCurrentProcess();
    if (!DuplicateHandle(self, given, self, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) return nullptr;
    return copy;
}

}  // namespace

void showErrorOutputInMessageBoxes()
{
    if (shower) return;
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, nullptr, pipeBytes)) return;
    int writeFd = _open_osfhandle(reinterpret_cast<std::intptr_t>(writeEnd), _O_WRONLY | _O_BINARY);
    if (writeFd < 0) {
        CloseHandle(readEnd);
        CloseHandle(writeEnd);
        return;
    }
    startedWith = copyOfStandardError();
    // Without a console the C library may have given stderr no descriptor.
    std::fflush(stderr);
    if (_fileno(stderr) < 0) std::freopen("NUL", "w", stderr);
    if (_fileno(stderr) < 0 || _dup2(writeFd, _fileno(stderr)) != 0) {
        _close(writeFd);
        CloseHandle(readEnd);
        return;
    }
    _close(writeFd);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    shower = CreateThread(nullptr, 0, showLines, readEnd, 0, nullptr);
    if (!shower) {
        CloseHandle(readEnd);
        return;
    }
    std::atexit(endAtExit);
}

// Puts NUL in place of the pipe's write end, which ends the pipe: the thread
// shows what is left, and the process waits for the user to dismiss it.
void endErrorOutput()
{
    std::fflush(stderr);
    if (!shower) return;
    int nul = _open("NUL", _O_WRONLY);
    if (nul >= 0) {
        _dup2(nul, _fileno(stderr));
        _close(nul);
    } else {
        _close(_fileno(stderr));
    }
    WaitForSingleObject(shower, INFINITE);
    CloseHandle(shower);
    shower = nullptr;
}

}  // namespace platform
