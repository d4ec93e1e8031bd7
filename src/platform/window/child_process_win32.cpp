/*
 * Starts a child with CreateProcessW and keeps two handles for it: the process, polled for its
 * end, and a temporary file that receives its standard error. The child inherits the file's handle
 * and shares its file position, so the messages are to be read once childEnded has reported the
 * end. childEnded then closes the process handle, while the file stays open for lastErrorLine
 * until releaseChild closes it.
 */
#include "platform/window/child_process.h"

#include <windows.h>

namespace window {

namespace {

std::wstring wide(const std::string& text)
{
    if (text.empty()) return {};
    // The first call only measures; the length excludes a terminating null because the text's size
    // is passed rather than -1.
    int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring converted(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), converted.data(), length);
    return converted;
}

std::string systemMessage(DWORD error)
{
    // The system allocates this buffer, which is why LocalFree releases it; after a failure it is
    // still null, which LocalFree accepts.
    char* text = nullptr;
    DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length > 0 ? lastLine(std::string(text, length)) : "error " + std::to_string(error);
    LocalFree(text);
    return message;
}

// A file of the temporary folder that the system removes once the last
// handle to it, the child's included, is closed.
HANDLE errorFile(SECURITY_ATTRIBUTES* inherited)
{
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    // With 0 as its number, GetTempFileNameW creates the file itself to claim the name;
    // CREATE_ALWAYS below then opens that same file anew.
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"sdc", 0, name) == 0) {
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

}  // namespace

bool startChild(ChildProcess* child, const std::filesystem::path& program, const std::vector<std::string>& arguments,
                std::string* why)
{
    *child = ChildProcess{};
    // TRUE makes the handles opened with it inheritable; without that the child could not use them
    // as its standard handles.
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE errors = errorFile(&inherited);
    if (errors == INVALID_HANDLE_VALUE) {
        *why = "no file for its messages: " + systemMessage(GetLastError());
        return false;
    }
    HANDLE nothing = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                 OPEN_EXISTING, 0, nullptr);
    const std::u8string programText = program.u8string();
    std::vector<std::string> words{std::string(programText.begin(), programText.end())};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // CreateProcessW may write into its command line, so it gets the buffer of a local string.
    std::wstring line = wide(windowsCommandLine(words));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nothing;
    startup.hStdOutput = nothing;
    startup.hStdError = errors;
    PROCESS_INFORMATION started{};
    // No console window of its own, and a group of its own: Ctrl-C ends
    // the window's console, not a GIF half made.
    BOOL ran = CreateProcessW(program.wstring().c_str(), line.data(), nullptr, nullptr, TRUE,
                              CREATE_NO_WINDOW | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &started);
    // Taken before CloseHandle, which can replace the last error.
    DWORD error = GetLastError();
    if (nothing != INVALID_HANDLE_VALUE) CloseHandle(nothing);
    if (!ran) {
        CloseHandle(errors);
        *why = "cannot start " + words.front() + ": " + systemMessage(error);
        return false;
    }
    CloseHandle(started.hThread);
    child->process = started.hProcess;
    child->errors = errors;
    return true;
}

std::optional<ChildEnd> childEnded(ChildProcess* child)
{
    // With no process held, as after an end already reported, the answer is status 0.
    if (!child->process) return ChildEnd{};
    if (WaitForSingleObject(child->process, 0) != WAIT_OBJECT_0) return std::nullopt;
    DWORD status = 0;
    if (!GetExitCodeProcess(child->process, &status)) status = static_cast<DWORD>(-1);
    CloseHandle(child->process);
    child->process = nullptr;
    return ChildEnd{static_cast<int>(status), 0};
}

std::string lastErrorLine(const ChildProcess* child, std::size_t most)
{
    if (!child->errors) return {};
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(child->errors, &size) || size.QuadPart <= 0) return {};
    LARGE_INTEGER from{};
    // With most at 4096, a file of 10000 bytes is read from 5904 on.
    from.QuadPart = size.QuadPart > static_cast<LONGLONG>(most) ? size.QuadPart - static_cast<LONGLONG>(most) : 0;
    if (!SetFilePointerEx(child->errors, from, nullptr, FILE_BEGIN)) return {};
    std::string text(static_cast<std::size_t>(size.QuadPart - from.QuadPart), '\0');
    DWORD read = 0;
    if (!ReadFile(child->errors, text.data(), static_cast<DWORD>(text.size()), &read, nullptr)) return {};
    text.resize(read);
    return lastLine(text);
}

void releaseChild(ChildProcess* child)
{
    // Closing the handle does not end the process.
    if (child->process) CloseHandle(child->process);
    if (child->errors) CloseHandle(child->errors);
    *child = ChildProcess{};
}

}  // namespace window
