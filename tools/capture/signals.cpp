#include "signals.h"

#include "platform/picture_file/output_file.h"

#include <csignal>

namespace capture {

namespace {

#ifndef _WIN32
extern "C" void removeAndEnd(int signal)
{
    picture_file::removeTemporaryFiles();
    // Reset on entry (SA_RESETHAND) and blocked until this returns: raised
    // again, it then ends the process as it would have.
    std::raise(signal);
}
#endif

}  // namespace

void endCleanlyOnSignals()
{
#ifndef _WIN32
    struct sigaction action {};
    action.sa_handler = removeAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        sigaddset(&action.sa_mask, signal);
    }
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(signal, &action, nullptr);
#endif
    // Windows runs a Ctrl-C handler beside the program, while the file it
    // would remove is still open, which Windows does not allow.
}

}  // namespace capture
