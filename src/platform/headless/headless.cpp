#include "platform/headless/headless.h"

#include "platform/console_keys.h"
#include "platform/machine.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace headless {

namespace {

struct Block {
    void* address;
    std::size_t bytes;
    bool ofSession;  // false: obtained outside a session, kept to the end of the process
};

struct State {
    Session session;
    std::size_t nextKey = 0;
    std::uint32_t pauseLeft = 0;  // polls that still find nothing before keys[nextKey]
    std::uint32_t idleLeft = 0;

    std::vector<ShownFrame> frames;
    std::size_t frameCount = 0;

    bool inSession = false;
    std::vector<Block> blocks;
    std::size_t bytes = 0;
    std::size_t requests = 0;
};

// Constructed on first use, so the static initialiser that obtains the frame
// buffers before main can already use the heap.
State& state()
{
    static State instance;
    return instance;
}

// Moves on to the next step of the script and starts its pause.
void advance(State& s)
{
    ++s.nextKey;
    s.pauseLeft = s.nextKey < s.session.keys.size() ? s.session.keys[s.nextKey].pausePolls : 0;
}

}  // namespace

void begin(Session session)
{
    end();
    State& s = state();
    s.session = std::move(session);
    s.nextKey = 0;
    s.pauseLeft = s.session.keys.empty() ? 0 : s.session.keys[0].pausePolls;
    s.idleLeft = s.session.idlePolls;
    platform::resetMachine();
    s.frames.clear();
    s.frameCount = 0;
    s.requests = 0;
    s.inSession = true;
}

void end()
{
    State& s = state();
    std::vector<Block> kept;
    for (const Block& block : s.blocks) {
        if (block.ofSession) {
            s.bytes -= block.bytes;
            std::free(block.address);
        } else {
            kept.push_back(block);
        }
    }
    s.blocks = std::move(kept);
    s.inSession = false;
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

// Memory only: nothing to show or hide.
void videoModeChanged(Machine*) {}

void frameShown()
{
    auto& s = state();
    ++s.frameCount;
    if (s.session.keep == headless::KeepFrames::none && !s.session.onFrame) return;
    headless::ShownFrame frame;
    const Machine& m = machine();
    std::memcpy(frame.pixels.data(), m.display.data(), frame.pixels.size());
    frame.palette = m.dac;
    if (s.session.onFrame) s.session.onFrame(frame);
    if (s.session.keep == headless::KeepFrames::all) {
        s.frames.push_back(frame);
    } else if (s.session.keep == headless::KeepFrames::last) {
        s.frames.assign(1, frame);
    }
}

bool keyWaiting()
{
    auto& s = state();
    for (;;) {
        if (s.pauseLeft > 0) {
            --s.pauseLeft;
            return false;
        }
        if (s.nextKey == s.session.keys.size() || s.session.keys[s.nextKey].character) break;
        advance(s);  // a pause at the end of the script, now spent
    }
    if (s.nextKey < s.session.keys.size()) {
        if (*s.session.keys[s.nextKey].character == breakCharacter) throw ProgramBreak{};
        return true;
    }
    if (s.idleLeft > 0) {
        --s.idleLeft;
        return false;
    }
    throw ProgramBreak{};  // the script is over: stop as Ctrl-Break would
}

std::uint8_t readKey()
{
    auto& s = state();
    // A read without a waiting key would wait for ever; with the script used
    // up, nothing will ever come.
    while (!keyWaiting()) {
    }
    std::uint8_t character = *s.session.keys[s.nextKey].character;
    advance(s);
    return character;
}

void* allocate(std::size_t bytes)
{
    auto& s = state();
    ++s.requests;
    if (s.requests == s.session.failingRequest) abnormalTermination();
    void* block = std::calloc(bytes == 0 ? 1 : bytes, 1);
    if (!block) abnormalTermination();
    s.blocks.push_back({block, bytes, s.inSession});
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
