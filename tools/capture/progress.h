// Signs of life for a long run: on standard error, when that is a terminal,
// once a run has lasted more than a second and a half, the frames done and
// the frames per second, a few times a second on one line. Nothing when
// standard error is a file or a pipe.
#pragma once

#include <chrono>
#include <cstddef>

namespace capture {

struct Progress {
    bool terminal = false;
    bool shown = false;
    std::chrono::steady_clock::time_point started{};
    std::chrono::steady_clock::time_point lastShown{};
};

void startProgress(Progress* progress);
void noteFrames(Progress* progress, std::size_t frames);
// Clears the line, if one was shown.
void endProgress(Progress* progress);

}  // namespace capture
