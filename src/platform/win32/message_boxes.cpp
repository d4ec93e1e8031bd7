// Windows: standard error in message boxes. A program of the Windows
// subsystem has no console, so a line written to standard error would be
// lost. Descriptor 2 becomes the write end of a pipe, and a thread reads
// the pipe and shows what it has to say, the lines that come together in
// one box, in front of the program's window.
#include "platform/win32/message_boxes.h"

#include "platform/error_output.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

// The pipe holds what is written while a box waits for the user; the
// program's lines are few and short, so a writer never waits on it.
constexpr DWORD pipeBytes = 65536;
// The lines of one message (the folders looked in, then each picture that
// cannot be loaded) follow each other within this.
constexpr DWORD quietMilliseconds = 250;
// How long a message waits for the program's window to open, so that its
// box stands in front of the window (which it then holds until dismissed)
// rather than under it.
constexpr DWORD windowMilliseconds = 3000;
constexpr DWORD pollMilliseconds = 20;

// Plain handles, so that nothing here is destroyed before the last exit step.
HANDLE shower = nullptr;         // the thread that shows the lines
DWORD showerId = 0;
HANDLE startedWith = nullptr;    // standard error as the program got it, or null
// Set once the process is ending: its window is hidden or gone, and a box
// then has no owner.
std::atomic<bool> ending{false};

BOOL CALLBACK takeProgramWindow(HWND window, LPARAM found)
{
    DWORD process = 0;
    DWORD thread = GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId() || thread == showerId || !IsWindowVisible(window) ||
        GetWindow(window, GW_OWNER)) {
        return TRUE;
    }
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// The program's own window if it shows one: visible, not one of the boxes,
// owned by no other window.
HWND programWindow()
{
    HWND found = nullptr;
    EnumWindows(takeProgramWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The complete lines of `text`, without empty ones and carriage returns,
// one under the other; they leave `text`, an unfinished last line stays
// unless `all`.
std::string takeLines(std::string* text, bool all)
{
    std::string lines;
    std::size_t taken = all ? text->size() : text->rfind('\n') + 1;  // npos + 1 is 0: none complete
    std::size_t start = 0;
    while (start < taken) {
        std::size_t end = text->find('\n', start);
        if (end == std::string::npos || end > taken) end = taken;
        std::string line = text->substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.append(lines.empty() ? "" : "\n").append(line);
        start = end + 1;
    }
    text->erase(0, taken);
    return lines;
}

void showMessage(const std::string& text)
{
    if (text.empty()) return;
    // Owned by the window it stays in front of it, full screen or not, and
    // the window takes keys again once it is dismissed.
    MessageBoxA(ending ? nullptr : programWindow(), text.c_str(), "spritedemo",
                MB_OK | MB_ICONWARNING | MB_SETFOREGROUND | MB_TOPMOST);
}

// Appends what one read gives and passes it on; false when the pipe is
// closed and empty.
bool readInto(HANDLE pipe, std::string* pending)
{
    char chunk[512];
    DWORD got = 0;
    if (!ReadFile(pipe, chunk, sizeof chunk, &got, nullptr) || got == 0) return false;
    DWORD written = 0;
    if (startedWith) WriteFile(startedWith, chunk, got, &written, nullptr);
    pending->append(chunk, got);
    return true;
}

// Whether the window's thread takes messages: once it does, the program
// has opened its window and gone on to show frames, and what it had to say
// on the way has been written.
bool answers(HWND window)
{
    return window && SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, pollMilliseconds * 10, nullptr);
}

// After the first bytes of a message, what else comes with them: until the
// pipe has been quiet a while since the last bytes and since the window
// took messages, or while no window comes in time. False once the pipe is
// closed, all read.
bool gatherMessage(HANDLE pipe, std::string* pending)
{
    DWORD first = GetTickCount();
    DWORD last = first;
    bool window = false;
    for (;;) {
        DWORD waiting = 0;
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr)) {
            while (readInto(pipe, pending)) {}
            return false;
        }
        DWORD now = GetTickCount();
        if (waiting > 0) {
            if (!readInto(pipe, pending)) return false;
            last = now;
            continue;
        }
        if (!window && answers(programWindow())) {
            window = true;
            last = now;
        }
        if (now - last >= quietMilliseconds && (window || now - first >= windowMilliseconds)) return true;
        Sleep(pollMilliseconds);
    }
}

DWORD WINAPI showLines(void* pipe)
{
    std::string pending;
    bool open = true;
    while (open && readInto(pipe, &pending)) {
        open = gatherMessage(pipe, &pending);
        showMessage(takeLines(&pending, !open));
    }
    showMessage(takeLines(&pending, true));  // a last line without its newline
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
    shower = CreateThread(nullptr, 0, showLines, readEnd, 0, &showerId);
    if (!shower) {
        CloseHandle(readEnd);
        return;
    }
    std::atexit(endAtExit);
}

// Puts NUL in place of the pipe's write end, which ends the pipe: the thread
// shows what is left, and the process waits for the user to dismiss it. A
// window still open (an abnormal termination) is hidden, so that it covers
// no box, even in full screen; while waiting, this thread answers what the
// boxes send its window (a box it owns enables it again when dismissed).
void endErrorOutput()
{
    std::fflush(stderr);
    if (!shower) return;
    ending = true;
    if (HWND window = programWindow(); window && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
        ShowWindow(window, SW_HIDE);
    }
    int nul = _open("NUL", _O_WRONLY);
    if (nul >= 0) {
        _dup2(nul, _fileno(stderr));
        _close(nul);
    } else {
        _close(_fileno(stderr));
    }
    while (MsgWaitForMultipleObjects(1, &shower, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    CloseHandle(shower);
    shower = nullptr;
}

}  // namespace platform
