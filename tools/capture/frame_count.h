// The frames a run will show, counted from its key script before it plays.
// The program shows a frame and then polls the keyboard, over and over: each
// poll of a pause shows one frame, each key read one, and a Space one more
// (the flash of the object it selects). Esc, read, ends the run; Ctrl-C ends
// it at the poll that finds it. After the script each idle poll shows a
// frame, and so does the poll that ends the run.
#pragma once

#include "platform/key_script.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace capture {

struct FrameCount {
    std::uint64_t frames = 0;  // shown through the steps so far (at most ~0)
    bool ended = false;        // Esc or Ctrl-C came: nothing shows after
    // The frames before the first \s, the start of a recording proper.
    std::optional<std::uint64_t> recordingStart;
};

void countStep(FrameCount* count, const platform::KeyStep& step);
// All the run shows, the idle polls and the last poll included.
std::uint64_t framesOfRun(const FrameCount& count, std::uint32_t idlePolls);
FrameCount countSteps(const std::vector<platform::KeyStep>& steps);

// The most frames a run writes into files unless --many-frames says more.
inline constexpr std::uint64_t mostFramesUnasked = 1'000'000;

// What of `frames` goes into files: every one as a PNG, the GIF's from the
// recording's start on.
std::uint64_t framesIntoFiles(std::uint64_t frames, std::uint64_t gifFirstFrame, bool png, bool gif);

// A run that must not go on, said in one line (status 2): more frames than
// asked for, found as a script too long to read ahead plays.
struct RunRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// "the keys show 4,294,967,297 frames, more than 1,000,000 into files: --many-frames writes them all"
std::string tooManyFrames(std::uint64_t frames, bool atLeast);

}  // namespace capture
