/*
 * Runs the demo program in-process and passes its shown frames to a callback. atFirstFrame and
 * framesOfKeys each build a session with their own keys and onFrame, and runInPictures plays it to
 * the end before returning, so the callbacks may capture locals by reference. The working folder
 * is process-wide, so it is put back afterwards.
 */
#include "bench_support.h"

#include "app/program.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace bench {

namespace {

// Runs the program on the headless backend in the folder of pictures, with
// the session's keys; false when the pictures are not there.
bool runInPictures(headless::Session session)
{
    std::error_code error;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(SPRITEDEMO_PICTURES, error);
    if (error || !std::filesystem::exists("obj16.pcx") || !std::filesystem::exists("obj16bg.pcx")) {
        std::filesystem::current_path(previous, error);
        return false;
    }
    headless::begin(std::move(session));
    allocateFrameBuffers();
    try {
        runProgram();
    } catch (const platform::ProgramBreak&) {
    }
    headless::end();
    std::filesystem::current_path(previous, error);
    return true;
}

}  // namespace

void atFirstFrame(benchmark::State& state, const std::function<void()>& body)
{
    headless::Session session;
    session.keep = headless::KeepFrames::none;
    session.keys = {{0, platform::escapeKey}};
    bool done = false;
    session.onFrame = [&](const headless::ShownFrame&) {
        if (done) return;
        // Set before body runs, so that a frame shown from within body cannot start it again.
        done = true;
        body();
    };
    if (!runInPictures(std::move(session))) {
        state.SkipWithError("the pictures are not in " SPRITEDEMO_PICTURES "; build the demo_pictures target");
    }
}

std::vector<headless::ShownFrame> framesOfKeys(std::string_view keys)
{
    std::vector<headless::ShownFrame> frames;
    std::optional<std::vector<platform::KeyStep>> steps = platform::parseKeyScript(keys);
    if (!steps) return frames;
    headless::Session session;
    session.keep = headless::KeepFrames::none;
    session.keys = std::move(*steps);
    session.onFrame = [&](const headless::ShownFrame& frame) { frames.push_back(frame); };
    if (!runInPictures(std::move(session))) frames.clear();
    return frames;
}

void perUnit(benchmark::State& state, const char* name, double units)
{
    // The rate is units times iterations over time, and kInvert turns it into time per unit: 64000
    // units over 1000 iterations in 0.064 s give 1e-9 s.
    state.counters[name] =
        benchmark::Counter(units, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace bench
