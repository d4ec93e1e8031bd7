// The Windows program's first steps, before any other static initialiser
// (the frame buffers' can already report a failed heap request): standard
// error goes to message boxes, a Windows that ignores the UTF-8 code page
// is named, a recording named on the command line is handed to the window
// to play, and the program enters its pictures' folder. On a display scaled
// to 125 or 200 per cent the window keeps its size in the desktop's units
// (SDL counts in them), while the picture is drawn at the display's own
// pixels, which the manifest makes the program see.
#include "platform/win32/code_page.h"
#include "platform/win32/message_boxes.h"
#include "platform/win32/picture_folder.h"
#include "platform/problem_line.h"
#include "platform/win32/play_argument.h"

#include <SDL_hints.h>
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string utf8(const wchar_t* text)
{
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1) return {};
    std::string converted(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, converted.data(), bytes, nullptr, nullptr);
    converted.pop_back();  // the terminator
    return converted;
}

std::vector<std::string> commandArguments()
{
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!words) return arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(utf8(words[i]));
    LocalFree(words);
    return arguments;
}

// As the spritedemo command does on other systems: the window reads the
// file's name from SPRITEDEMO_PLAY, made absolute before the program
// changes its folder ("-", the standard input, as it is), and never from a
// variable the program inherited. A usage error is status 2, as a file that
// cannot be played is.
void handOverRecording()
{
    _putenv_s("SPRITEDEMO_PLAY", "");  // removes it
    _putenv_s("SPRITEDEMO_AT", "");
    platform::PlayArgument request = platform::playArgument(commandArguments());
    if (!request.error.empty()) {
        std::fprintf(stderr, "%s\n%s\n", platform::problemLine(request.error).c_str(), platform::playUsage);
        std::exit(2);
    }
    if (!request.file) return;
    if (request.at) _putenv_s("SPRITEDEMO_AT", request.at->c_str());
    if (*request.file == "-") {
        _putenv_s("SPRITEDEMO_PLAY", "-");
        return;
    }
    std::error_code failure;
    std::filesystem::path file = std::filesystem::absolute(
        std::filesystem::path(std::u8string(request.file->begin(), request.file->end())), failure);
    std::u8string name = failure ? std::u8string(request.file->begin(), request.file->end()) : file.u8string();
    _putenv_s("SPRITEDEMO_PLAY", std::string(name.begin(), name.end()).c_str());
}

struct WindowsStartup {
    WindowsStartup()
    {
        platform::showErrorOutputInMessageBoxes();
        platform::sayWhenNotUtf8();
        SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "1");
        handOverRecording();
        platform::enterPictureFolder();
    }
};

[[maybe_unused]] WindowsStartup startup __attribute__((init_priority(101)));

}  // namespace
