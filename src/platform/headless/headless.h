// The headless backend: display memory, colour registers and video mode in
// memory, keys from a script, every shown frame recorded with its palette,
// and a heap that tracks its blocks (and can be told to fail).
//
// A session is one run of the program. begin() resets everything; end()
// releases every block obtained since, so runs can follow each other in one
// process and leave nothing behind. Blocks obtained outside a session (the
// frame buffers a static initialiser obtains before main) are the process's:
// no end() releases them.
#pragma once

#include "platform/key_script.h"
#include "platform/platform.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace headless {

// What was on the display when the program said a frame was complete.
struct ShownFrame {
    std::array<std::uint8_t, platform::pictureBytes> pixels;
    platform::Palette palette;  // the colour registers, 6-bit
    platform::PictureRectangle selected;  // where the program said the selected object stands
};

enum class KeepFrames { all, last, none };

struct Session {
    std::vector<platform::KeyStep> keys;  // a key script, parsed
    // Once `keys` are used up, asked for each further step: a script read
    // as it is played. Nothing: the script is over.
    std::function<std::optional<platform::KeyStep>()> moreKeys;
    // Once the keys are used up, this many further polls find no key; the
    // poll after them ends the run as Ctrl-Break would.
    std::uint32_t idlePolls = 0;
    // The request number (1 = the first) that fails; 0 = none fails.
    std::uint32_t failingRequest = 0;
    KeepFrames keep = KeepFrames::all;
    // Called for every shown frame, before it is kept.
    std::function<void(const ShownFrame&)> onFrame;
    // Called while the session is paused, in place of waiting for events:
    // what a test does then (steps, goes back, resumes). Without it a pause
    // ends at once.
    std::function<void()> onWait;
};

void begin(Session session);
void end();

const std::vector<ShownFrame>& shownFrames();
std::size_t shownFrameCount();
std::uint8_t videoMode();
const platform::Palette& colourRegisters();

std::size_t heapRequests();  // requests so far in this session
std::size_t blocksInUse();  // every block held, the process's included
std::size_t bytesInUse();

}  // namespace headless
