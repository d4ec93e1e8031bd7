#include "platform/window/end_signals.h"

#include "platform/picture_file/output_file.h"

#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace window {

namespace {

constexpr int endSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

volatile std::sig_atomic_t caught = 0;
volatile std::sig_atomic_t atOnce = 0;

// Only calls a signal handler may make. The signal is blocked while its
// handler runs, so raised here it ends the process as the handler returns.
void endNow(int number)
{
    picture_file::removeTemporaryFiles();
    std::signal(number, SIG_DFL);
    std::raise(number);
}

extern "C" void noteSignal(int number)
{
    if (caught != 0 || atOnce != 0) {
        endNow(number);
        return;
    }
    caught = number;
}

// The last of the exit steps (registered first): the files are written,
// SDL has let the display go.
void endBySignal()
{
    int number = caught;
    if (number == 0) return;
    std::fflush(nullptr);  // the steps of exit after this one are not taken
    struct sigaction usual{};
    usual.sa_handler = SIG_DFL;
    sigemptyset(&usual.sa_mask);
    sigaction(number, &usual, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(number);
}

}  // namespace

void catchEndSignals()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action{};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : endSignals) sigaction(number, &action, nullptr);
    std::atexit(endBySignal);
}

void endSignalsEndAtOnce() { atOnce = 1; }

bool endSignalled() { return caught != 0; }

}  // namespace window
