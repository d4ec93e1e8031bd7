#include "platform/window/pacing.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using window::Clock;
using window::mode13hRefresh;
using window::Pacing;

// The window's frame loop with made-up times: each frame takes `work` to
// make, waits as the pacing says, and is presented (taking `present`, or
// until the next refresh of a display with vsync) or only kept.
struct Frame {
    Clock::duration work;
    bool changed = true;
    Clock::duration slowPresent = 0ns;  // added to this frame's present
};

struct Display {
    bool vsyncWaits = false;       // the present waits for the next refresh
    Clock::duration refresh = 0ns;  // of the display, for one that waits
    Clock::duration present = 0ns;  // the present's own work
};

std::vector<Clock::duration> intervals(Pacing* pacing, const Display& display, const std::vector<Frame>& frames)
{
    Clock::time_point now{};
    Clock::time_point lastUp{};
    std::vector<Clock::duration> between;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        now += frames[i].work;
        Clock::time_point due = window::nextFrameTime(pacing, frames[i].changed, now);
        EXPECT_GE(due, now);
        now = due;
        if (frames[i].changed) {
            now += display.present + frames[i].slowPresent;
            if (display.vsyncWaits) {
                auto refreshes = now.time_since_epoch() / display.refresh + 1;
                now = Clock::time_point(refreshes * display.refresh);
            }
        }
        window::noteFrameUp(pacing, frames[i].changed, due, now);
        if (i > 0) between.push_back(now - lastUp);
        lastUp = now;
    }
    return between;
}

std::vector<Frame> framesOfWork(std::initializer_list<Clock::duration> works, std::size_t times)
{
    std::vector<Frame> frames;
    for (std::size_t i = 0; i < times; ++i) {
        for (Clock::duration work : works) frames.push_back({work});
    }
    return frames;
}

struct PacingCase {
    std::string name;
    bool vsyncClaimed;
    int refreshHz;
    Display display;
    std::vector<Frame> frames;
    Clock::duration expected;  // every interval, past the first few
    std::size_t settling;      // intervals left out at the start
};

void PrintTo(const PacingCase& c, std::ostream* out) { *out << c.name; }

class EvenPacingTest : public testing::TestWithParam<PacingCase> {};

// Every frame stays up one refresh, whatever its making and its present
// take within the refresh, and none is replaced within half a refresh.
TEST_P(EvenPacingTest, EachFrameStaysUpOneRefresh)
{
    const PacingCase& c = GetParam();
    Pacing pacing;
    window::choosePacing(&pacing, c.vsyncClaimed, c.refreshHz);
    std::vector<Clock::duration> between = intervals(&pacing, c.display, c.frames);
    ASSERT_GT(between.size(), c.settling);
    for (std::size_t i = 0; i < between.size(); ++i) {
        SCOPED_TRACE("interval " + std::to_string(i));
        EXPECT_GE(between[i], c.expected / 2);
        if (i >= c.settling) {
            EXPECT_EQ(between[i], c.expected);
        }
    }
}

const std::vector<Frame> uneven = framesOfWork({1ms, 9ms, 3ms, 12ms, 200us}, 20);
const Clock::duration hz60 = std::chrono::nanoseconds(1'000'000'000 / 60);

std::vector<Frame> someKept()
{
    std::vector<Frame> frames = uneven;
    for (std::size_t i = 3; i < frames.size(); i += 4) frames[i].changed = false;
    return frames;
}

INSTANTIATE_TEST_SUITE_P(
    Displays, EvenPacingTest,
    testing::Values(
        PacingCase{"timer, present of 2 ms", false, 60, {false, 0ns, 2ms}, uneven, mode13hRefresh, 0},
        PacingCase{"timer, frames kept between", false, 0, {}, someKept(), mode13hRefresh, 0},
        PacingCase{"vsync that waits, 60 Hz", true, 60, {true, hz60, 1ms}, uneven, hz60, 1},
        PacingCase{"vsync that waits, frames kept between", true, 60, {true, hz60, 1ms}, someKept(), hz60, 1},
        // Claimed on a display that does not know its refresh: the timer.
        PacingCase{"vsync claimed, no refresh known", true, 0, {}, uneven, mode13hRefresh, 0},
        // Claimed, and the present comes back at once or after most of a
        // refresh: found out within a few frames, then the timer.
        PacingCase{"vsync claimed, does not wait", true, 60, {}, uneven, mode13hRefresh, 4},
        PacingCase{"vsync claimed, present takes most of a refresh", true, 60, {false, 0ns, 9ms},
                   framesOfWork({1ms, 3ms, 200us}, 20), mode13hRefresh, 4}),
    [](const testing::TestParamInfo<PacingCase>& info) {
        std::string name;
        for (char ch : info.param.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// A frame that is ready after its deadline goes up at once, and the one
// after it still has a whole refresh: the grid starts again from it.
TEST(PacingTest, LateFrameRestartsTheGrid)
{
    Pacing pacing;
    window::choosePacing(&pacing, false, 0);
    std::vector<Frame> frames = framesOfWork({2ms}, 4);
    frames[2].work = 20ms;
    std::vector<Clock::duration> between = intervals(&pacing, {}, frames);
    ASSERT_EQ(between.size(), 3u);
    EXPECT_EQ(between[0], mode13hRefresh);
    EXPECT_EQ(between[1], 20ms);
    EXPECT_EQ(between[2], mode13hRefresh);
}

// A present that comes back far later than the others (the renderer or
// the display server held it up) does not have the next frame replace its
// own within half a refresh; the grid goes on from the frame after.
TEST(PacingTest, SlowPresentKeepsItsFrameHalfARefresh)
{
    Pacing pacing;
    window::choosePacing(&pacing, false, 0);
    std::vector<Frame> frames = framesOfWork({1ms}, 8);
    frames[3].slowPresent = 10ms;
    std::vector<Clock::duration> between = intervals(&pacing, {false, 0ns, 2ms}, frames);
    ASSERT_EQ(between.size(), 7u);
    for (std::size_t i = 0; i < between.size(); ++i) {
        SCOPED_TRACE("interval " + std::to_string(i));
        if (i == 2) {
            EXPECT_EQ(between[i], mode13hRefresh + 10ms);
        } else if (i == 3) {
            EXPECT_EQ(between[i], mode13hRefresh / 2);
        } else {
            EXPECT_EQ(between[i], mode13hRefresh);
        }
    }
}

// A restart (the window shown again) puts the next frame up at once.
TEST(PacingTest, RestartShowsTheNextFrameAtOnce)
{
    Pacing pacing;
    window::choosePacing(&pacing, false, 0);
    Clock::time_point t{};
    window::noteFrameUp(&pacing, true, t, t);
    EXPECT_EQ(window::nextFrameTime(&pacing, true, t + 1ms), t + mode13hRefresh);
    window::restartPacing(&pacing);
    EXPECT_EQ(window::nextFrameTime(&pacing, true, t + 1ms), t + 1ms);
}

TEST(PacingTest, VsyncUsedOnlyWhereTheDisplayKnowsItsRefresh)
{
    struct Case {
        bool claimed;
        int refreshHz;
        bool used;
        Clock::duration refresh;
    };
    for (Case c : {Case{true, 60, true, hz60}, Case{true, 0, false, mode13hRefresh}, Case{false, 60, false, hz60},
                   Case{false, 0, false, mode13hRefresh}}) {
        SCOPED_TRACE(std::to_string(c.claimed) + " " + std::to_string(c.refreshHz));
        Pacing pacing;
        EXPECT_EQ(window::choosePacing(&pacing, c.claimed, c.refreshHz), c.used);
        EXPECT_EQ(window::heldByVsync(&pacing), c.used);
        EXPECT_EQ(pacing.refresh, c.refresh);
    }
}

}  // namespace
