/*
 * Runs the program on the headless backend with Esc as its only scripted key, and calls a
 * benchmark's body from the session's frame callback; perUnit turns the timings into a cost per
 * unit.
 */
#include "bench_support.h"

#include "app/program.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

#include <filesystem>
#include <system_error>

namespace bench {

void atFirstFrame(benchmark::State& state, const std::function<void()>& body)
{
    std::error_code error;
    // The program opens its pictures by relative path, so the folder is switched for the run and
    // put back on both returns.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(SPRITEDEMO_PICTURES, error);
    if (error || !std::filesystem::exists("obj16.pcx") || !std::filesystem::exists("obj16bg.pcx")) {
        state.SkipWithError("the pictures are not in " SPRITEDEMO_PICTURES "; build the demo_pictures target");
        std::filesystem::current_path(previous, error);
        return;
    }

    headless::Session session;
    session.keep = headless::KeepFrames::none;
    session.keys = {{0, platform::escapeKey}};
    bool done = false;
    session.onFrame = [&](const headless::ShownFrame&) {
        if (done) return;
        done = true;
        body();
    };
    headless::begin(std::move(session));
    // runProgram writes to these buffers but does not call this itself.
    allocateFrameBuffers();
    try {
        runProgram();
    } catch (const platform::ProgramBreak&) {
    }
    headless::end();
    std::filesystem::current_path(previous, error);
}

void perUnit(benchmark::State& state, const char* name, double units)
{
    // 64,000 units in 64 microseconds per iteration give 1e-9, one nanosecond each.
    state.counters[name] =
        benchmark::Counter(units, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace bench
