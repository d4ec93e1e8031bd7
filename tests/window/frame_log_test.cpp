#include "platform/window/frame_log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

long long micros(Clock::time_point t) { return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count(); }

// The X server's time is the monotonic clock's milliseconds, 32 bits of
// them: a press a few milliseconds back lands in the middle of its
// millisecond, one across the wrap of the 32 bits too, and a time of some
// other clock (a server on another machine) is taken as now.
TEST(FrameLogTest, ServerTimeOnTheSteadyClock)
{
    struct Case {
        const char* name;
        long long nowMicros;
        std::uint32_t serverMs;
        long long expectedMicros;
    };
    const long long wrap = 1LL << 32;  // in milliseconds
    for (const Case& c : {Case{"5 ms before", 1'000'700'300, 1'000'695, 1'000'695'500},
                          Case{"the same millisecond, later in it", 1'000'700'900, 1'000'700, 1'000'700'500},
                          Case{"the same millisecond, earlier in it", 1'000'700'100, 1'000'700, 1'000'700'100},
                          Case{"across the wrap", (wrap + 2) * 1000 + 250, 0xffffffffu, (wrap - 1) * 1000 + 500},
                          Case{"another clock", 1'000'700'300, 7, 1'000'700'300},
                          Case{"later than now", 1'000'700'300, 1'000'900, 1'000'700'300}}) {
        SCOPED_TRACE(c.name);
        const Clock::time_point now{std::chrono::microseconds(c.nowMicros)};
        EXPECT_EQ(micros(window::arrivalOnClock(c.serverMs, now)), c.expectedMicros);
    }
    const Clock::time_point now{std::chrono::microseconds(5'000'000)};
    EXPECT_EQ(window::arrivalOnTicks(100, 112, now), now - 12ms);
    EXPECT_EQ(window::arrivalOnTicks(0xfffffffeu, 3, now), now - 5ms);  // SDL's ticks wrapped
}

std::vector<std::string> linesOf(const std::filesystem::path& path)
{
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

// Each key gets its line after the first frame shown once the program has
// read it, in the order typed: the keys still in the type-ahead buffer wait.
// In a process of its own, which opens the log its environment names: the
// test runs again from the start there, with the environment set here.
TEST(FrameLogTest, KeyLoggedWithTheFrameAfterItsRead)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* marker = "SPRITEDEMO_FRAME_LOG_TEST";
    if (!std::getenv(marker)) {
        std::string folder = (std::filesystem::temp_directory_path() / "spritedemo-frame-log-XXXXXX").string();
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        const std::string log = folder + "/frames.log";
        setenv(marker, log.c_str(), 1);
        setenv("SPRITEDEMO_FRAME_LOG", log.c_str(), 1);
    }
    const std::filesystem::path path = std::getenv(marker);
    const Clock::time_point t{std::chrono::microseconds(9'000'000)};
    EXPECT_EXIT(
        {
            window::noteKeysTyped(2, t);
            window::logKeysShown(2, t + 10ms);  // neither read
            window::logKeysShown(1, t + 20ms);  // the first read
            window::noteKeysTyped(1, t + 25ms);
            window::logKeysShown(0, t + 30ms);  // the other two
            window::logKeysShown(0, t + 40ms);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    unsetenv(marker);
    unsetenv("SPRITEDEMO_FRAME_LOG");
    EXPECT_EQ(linesOf(path),
              (std::vector<std::string>{"key 9000000 9020000", "key 9000000 9030000", "key 9025000 9030000"}));
    std::filesystem::remove_all(path.parent_path());
}

}  // namespace
