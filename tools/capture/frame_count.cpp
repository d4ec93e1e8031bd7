/*
 * Adds up the frames a run of key steps shows, to be held against a limit. countStep carries one
 * running FrameCount, so steps must come in script order. framesOfRun then adds the idle tail, and
 * framesIntoFiles cuts the total to what is written.
 */
#include "frame_count.h"

#include "platform/console_keys.h"
#include "platform/platform.h"

#include <algorithm>
#include <limits>
#include <string>

namespace capture {

namespace {

std::uint64_t saturatedSum(std::uint64_t a, std::uint64_t b)
{
    // Compared by subtraction, since a + b could already have wrapped to a small total.
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// 1234567 as "1,234,567".
std::string grouped(std::uint64_t number)
{
    std::string digits = std::to_string(number);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // For 1234567, commas go in at i = 1 (6 digits left) and i = 4 (3 left).
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace

void countStep(FrameCount* count, const platform::KeyStep& step)
{
    if (count->ended) return;
    count->frames = saturatedSum(count->frames, step.pausePolls);
    // Set between pause and key: a first step pausing 70 polls starts the recording at 70.
    if (step.recordingStarts && !count->recordingStart) count->recordingStart = count->frames;
    if (!step.character) return;
    std::uint8_t key = *step.character;
    count->frames = saturatedSum(count->frames, key == ' ' ? 2 : 1);
    count->ended = key == platform::escapeKey || key == platform::breakCharacter;
}

std::uint64_t framesOfRun(const FrameCount& count, std::uint32_t idlePolls)
{
    return count.ended ? count.frames : saturatedSum(count.frames, std::uint64_t{idlePolls} + 1);
}

FrameCount countSteps(const std::vector<platform::KeyStep>& steps)
{
    FrameCount count;
    for (const platform::KeyStep& step : steps) countStep(&count, step);
    return count;
}

std::uint64_t framesIntoFiles(std::uint64_t frames, std::uint64_t gifFirstFrame, bool png, bool gif)
{
    if (png) return frames;
    // A start past the end gives 0 instead of wrapping: 100 frames, start 120.
    return gif ? frames - std::min(frames, gifFirstFrame) : 0;
}

std::string tooManyFrames(std::uint64_t frames, bool atLeast)
{
    return std::string("the keys show ") + (atLeast ? "at least " : "") + grouped(frames) + " frames, more than " +
           grouped(mostFramesUnasked) + " into files: --many-frames writes them all";
}

}  // namespace capture
