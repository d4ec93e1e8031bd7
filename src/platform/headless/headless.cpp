#include "platform/headless/headless.h"

#include "platform/backend.h"
#include "platform/machine.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace headless {

namespace {

struct Block {
    void* address;
    std::size_t bytes;
    bool ofSession;  // false: obtained outside a session, kept to the end of the process
    std::uint64_t serial;
};

struct State {
    Session session;
    std::size_t nextKey = 0;  // in session.keys

    std::vector<ShownFrame> frames;
    std::size_t frameCount = 0;

    bool inSession = false;
    std::vector<Block> blocks;
    std::size_t bytes = 0;
    std::size_t requests = 0;
    std::uint64_t serials = 0;
    std::uint64_t runStart = 0;  // the first block of the run under way
    bool runBegun = false;       // in this session
};

// Constructed on first use, so the static initialiser that obtains the frame
// buffers before main can already use the heap.
State& state()
{
    static State instance;
    return instance;
}

// The next step of the session's script: from the steps given, and once
// they are used up, from those the session reads as it plays.
std::optional<platform::KeyStep> nextStep()
{
    State& s = state();
    if (s.nextKey == s.session.keys.size() && s.session.moreKeys) {
        s.session.keys.clear();
        s.nextKey = 0;
        if (std::optional<platform::KeyStep> step = s.session.moreKeys()) {
            s.session.keys.push_back(*step);
        } else {
            s.session.moreKeys = nullptr;
        }
    }
    if (s.nextKey < s.session.keys.size()) return s.session.keys[s.nextKey++];
    return std::nullopt;
}

}  // namespace

void begin(Session session)
{
    end();
    State& s = state();
    s.session = std::move(session);
    s.nextKey = 0;
    platform::resetMachine();
    s.frames.clear();
    s.frameCount = 0;
    s.requests = 0;
    s.runBegun = false;
    s.inSession = true;
    // A script with no keyboard beside it; nothing to record.
    platform::Session* played = &platform::session();
    platform::resetSession(played);
    played->keyboard = false;
    played->records = false;
    played->idlePollsLeft = s.session.idlePolls;
    // Last: a script read as it plays may throw.
    platform::startPlayback(played, platform::playbackOfSteps(nextStep), "");
}

// Releases the session's blocks obtained from the block numbered `first` on.
void releaseSessionBlocks(std::uint64_t first)
{
    State& s = state();
    std::vector<Block> kept;
    for (const Block& block : s.blocks) {
        if (block.ofSession && block.serial >= first) {
            s.bytes -= block.bytes;
            std::free(block.address);
        } else {
            kept.push_back(block);
        }
    }
    s.blocks = std::move(kept);
}

void end()
{
    releaseSessionBlocks(0);
    state().inSession = false;
}

const std::vector<ShownFrame>& shownFrames() { return state().frames; }
std::size_t shownFrameCount() { return state().frameCount; }
std::uint8_t videoMode() { return platform::machine().mode; }
const platform::Palette& colourRegisters() { return platform::machine().dac; }
std::size_t heapRequests() { return state().requests; }
std::size_t blocksInUse() { return state().blocks.size(); }
std::size_t bytesInUse() { return state().bytes; }

}  // namespace headless

namespace platform {

using headless::state;

// Memory only: nothing to show or hide, no events to take or wait for.
void videoModeChanged(Machine*) {}
void pollEvents(Machine*) {}
void tellOfSession(const Session*, SessionNews) {}

// Paused, the run waits for what the session's caller does; with no one to
// do anything, it goes on.
void waitForEvents(Machine*)
{
    auto& s = state();
    if (s.session.onWait) {
        s.session.onWait();
    } else {
        session().paused = false;
    }
}

[[noreturn]] void endOnBreak() { throw ProgramBreak{}; }
[[noreturn]] void startAgain(Session*) { throw StartAgain{}; }

void newRunMemory()
{
    auto& s = state();
    if (!std::exchange(s.runBegun, true)) {
        s.runStart = s.serials;
        return;
    }
    headless::releaseSessionBlocks(s.runStart);
    s.runStart = s.serials;
}

void presentFrame(Machine* m)
{
    auto& s = state();
    ++s.frameCount;
    if (s.session.keep == headless::KeepFrames::none && !s.session.onFrame) return;
    headless::ShownFrame frame;
    std::memcpy(frame.pixels.data(), m->display.data(), frame.pixels.size());
    frame.palette = m->dac;
    frame.selected = m->selected;
    if (s.session.onFrame) s.session.onFrame(frame);
    if (s.session.keep == headless::KeepFrames::all) {
        s.frames.push_back(frame);
    } else if (s.session.keep == headless::KeepFrames::last) {
        s.frames.assign(1, frame);
    }
}

void* allocate(std::size_t bytes)
{
    auto& s = state();
    ++s.requests;
    if (s.requests == s.session.failingRequest) abnormalTermination();
    void* block = std::calloc(bytes == 0 ? 1 : bytes, 1);
    if (!block) abnormalTermination();
    s.blocks.push_back({block, bytes, s.inSession, s.serials++});
    s.bytes += bytes;
    return block;
}

void release(void* block)
{
    auto& s = state();
    auto found = std::find_if(s.blocks.begin(), s.blocks.end(),
                              [&](const headless::Block& held) { return held.address == block; });
    if (found == s.blocks.end()) {
        std::fputs("headless heap: release of a block it does not hold\n", stderr);
        std::abort();
    }
    s.bytes -= found->bytes;
    s.blocks.erase(found);
    std::free(block);
}

}  // namespace platform
