#include "picture_links.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace launch {

namespace fs = std::filesystem;

namespace {

fs::path temporaryRoot()
{
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* value = std::getenv(variable);
        std::error_code failure;
        if (value && *value == '/' && fs::is_directory(value, failure)) return value;
    }
    return "/tmp";
}

void removeLinks(const fs::path& folder)
{
    for (const char* name : {sheetName, backgroundName}) ::unlink((folder / name).c_str());
    ::rmdir(folder.c_str());
}

}  // namespace

LinkFolder makeLinkFolder(const PictureFiles& files)
{
    std::string pattern = (temporaryRoot() / "spritedemo-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        return {{}, "cannot make a folder for the pictures in " + temporaryRoot().string() + ": " + std::strerror(errno)};
    }
    const fs::path folder = pattern;
    for (const auto& [target, name] : {std::pair{&files.sheet, sheetName}, {&files.background, backgroundName}}) {
        if (target->empty()) continue;
        if (::symlink(target->c_str(), (folder / name).c_str()) != 0) {
            const int error = errno;
            removeLinks(folder);
            return {{}, "cannot link " + target->string() + " into " + folder.string() + ": " + std::strerror(error)};
        }
    }
    return {folder, {}};
}

std::string removeWhenEnded(const fs::path& folder)
{
    const pid_t self = ::getpid();
    // A descriptor that becomes readable when this process ends; closed on
    // exec, so the program does not hold it.
    const int ended = static_cast<int>(::syscall(SYS_pidfd_open, self, 0));
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        if (ended >= 0) ::close(ended);
        return "cannot wait to remove " + folder.string() + ": " + std::strerror(error);
    }
    if (child > 0) {
        if (ended >= 0) ::close(ended);
        return {};
    }
    // Out of the terminal's process group, so that Ctrl-C ends the program
    // and not this; no standard streams held open for whoever reads them.
    ::setsid();
    const int nothing = ::open("/dev/null", O_RDWR);
    for (int stream = 0; stream < 3 && nothing >= 0; ++stream) ::dup2(nothing, stream);
    if (ended >= 0) {
        pollfd wait = {ended, POLLIN, 0};
        while (::poll(&wait, 1, -1) < 0 && errno == EINTR) {
        }
    } else {
        // A kernel without pidfd_open (before Linux 5.3): the program's end
        // makes this process another's child.
        while (::getppid() == self) ::sleep(1);
    }
    removeLinks(folder);
    ::_exit(0);
}

}  // namespace launch
