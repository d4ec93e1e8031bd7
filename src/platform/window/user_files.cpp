#include "platform/window/user_files.h"

#include "platform/session.h"

#include "platform/window/title.h"

#include <csignal>
#include <cstdlib>
#include <utility>

namespace window {

namespace {

UserFiles* atExit = nullptr;

}  // namespace

void finishUserFiles()
{
    UserFiles* files = std::exchange(atExit, nullptr);
    if (!files) return;
    finishRecording(&files->recording);
    savePlace(files->place);
}

WindowPlace rememberedPlace(UserFiles* files, Size defaultSize)
{
    WindowPlace place = openingPlace(&files->place, defaultSize);
#ifdef SIGXFSZ
    // Past a file size limit a screenshot or a recording then fails (and the
    // title says so) instead of ending the program with a file half written.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    static bool finishAtExit = false;
    if (!std::exchange(finishAtExit, true)) std::atexit(finishUserFiles);
    atExit = files;
    return place;
}

std::string sessionTitle(const std::vector<std::string>& problems, const UserFiles& files)
{
    return windowTitle(problems, platform::session().recorder.recording, files.note);
}

}  // namespace window
