// A seek against the length of the session: the playback of a session of
// 1 to 10 minutes at 70 frames a second, a key every tenth frame, opened at
// its last frame. Going back to a frame costs the same: the program runs
// again from its start and is played, unseen, every key before that frame,
// each frame that a key did not change counted without being drawn.
#include "app/program.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/session.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr int framesASecond = 70;

// Keys that keep the scene in view however long they go on.
std::string sessionOfMinutes(int minutes)
{
    std::string script;
    const int blocks = minutes * 60 * framesASecond / 20;
    for (int i = 0; i < blocks; ++i) script += (i % 2 == 0) ? "1\\p9;3\\p9;" : "2\\p9;4\\p9;";
    return script;
}

void seekToTheEnd(benchmark::State& state)
{
    const std::string script = sessionOfMinutes(static_cast<int>(state.range(0)));
    const std::uint64_t last = static_cast<std::uint64_t>(state.range(0)) * 60 * framesASecond - 2;
    std::error_code error;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(SPRITEDEMO_PICTURES, error);
    if (error || !std::filesystem::exists("obj16.pcx")) {
        std::filesystem::current_path(previous, error);
        state.SkipWithError("the pictures are not in " SPRITEDEMO_PICTURES);
        return;
    }
    std::uint64_t reached = 0;
    for (auto _ : state) {
        headless::Session run;
        run.keep = headless::KeepFrames::none;
        // Paused at the frame: the seek is done.
        run.onWait = [] { throw platform::ProgramBreak{}; };
        headless::begin(std::move(run));
        platform::Session* s = &platform::session();
        platform::startPlayback(s, script, "bench.keys", nullptr);
        platform::seekTo(s, last);
        allocateFrameBuffers();
        platform::runSession(runProgram);
        reached = platform::frameShownNow(s);
        headless::end();
    }
    std::filesystem::current_path(previous, error);
    if (reached != last) state.SkipWithError("the seek did not reach its frame");
    state.counters["frames"] = static_cast<double>(last + 1);
}

BENCHMARK(seekToTheEnd)->Name("seek/last_frame_of_minutes")->Arg(1)->Arg(2)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
