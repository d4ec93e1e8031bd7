/*
 * Keeps rewriting one status line on standard error and wipes it at the end; startProgress must
 * run first, since the other two functions rely on the state it sets.
 */
#include "progress.h"

#include <cstdio>

#include <unistd.h>

namespace capture {

namespace {
using Clock = std::chrono::steady_clock;
constexpr Clock::duration quietStart = std::chrono::milliseconds(1500);
constexpr Clock::duration interval = std::chrono::milliseconds(250);
}  // namespace

void startProgress(Progress* progress)
{
    progress->terminal = isatty(STDERR_FILENO) == 1;
    progress->shown = false;
    progress->started = Clock::now();
}

void noteFrames(Progress* progress, std::size_t frames)
{
    if (!progress->terminal) return;
    Clock::time_point now = Clock::now();
    // The quiet start also keeps seconds at 1.5 or more, so the division below is never by zero.
    // lastShown means nothing until shown is set.
    if (now - progress->started < quietStart || (progress->shown && now - progress->lastShown < interval)) return;
    double seconds = std::chrono::duration<double>(now - progress->started).count();
    std::fprintf(stderr, "\r%zu frames, %.0f frames/s ", frames, static_cast<double>(frames) / seconds);
    std::fflush(stderr);
    progress->shown = true;
    progress->lastShown = now;
}

void endProgress(Progress* progress)
{
    if (!progress->shown) return;
    // Back to the first column, then the terminal's sequence for erasing to the end of the line.
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    progress->shown = false;
}

}  // namespace capture
