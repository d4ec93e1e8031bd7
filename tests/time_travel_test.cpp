// Time travel over a played session: a frame reached by seeking, stepping
// or going back is the very frame straight play shows at that number, and
// play resumed from it goes on exactly as straight play does.
#include "app/program.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/session.h"
#include "support/demo_run.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// Keys, pauses and a flash of Space on the way, so that going back meets
// both idle frames and frames a key changed.
constexpr const char* script = "333\\p5;4 \\p3;t\\p10;1 \\p4;5\\p20;2\\p2; 6\\p6;";

struct Shown {
    std::uint64_t frame;
    headless::ShownFrame picture;
};

// What the program shows, frame by frame, with the time travel `moves`
// does while it is paused: 'f' a step forward, 'b' a step back, 'r' resume.
std::vector<Shown> travelled(std::optional<std::uint64_t> openAt, std::string moves)
{
    testing_support::ScratchFolder folder;
    testing_support::writePictures(testing_support::markedSheet(), testing_support::gradientBackground(),
                                   testing_support::testPalette());
    std::vector<Shown> shown;
    std::deque<char> left(moves.begin(), moves.end());
    headless::Session run;
    run.keep = headless::KeepFrames::none;
    run.onFrame = [&shown](const headless::ShownFrame& frame) {
        shown.push_back({platform::frameShownNow(&platform::session()), frame});
    };
    run.onWait = [&left] {
        platform::Session* s = &platform::session();
        char move = left.empty() ? 'r' : left.front();
        if (!left.empty()) left.pop_front();
        switch (move) {
        case 'f': platform::stepForward(s); break;
        case 'b': platform::stepBack(s); break;
        default: platform::togglePause(s); break;
        }
    };
    headless::begin(std::move(run));
    platform::Session* s = &platform::session();
    s->records = true;
    s->idlePollsLeft = 3;
    std::string error;
    EXPECT_TRUE(platform::startPlayback(s, script, "s.keys", &error)) << error;
    if (openAt) platform::seekTo(s, *openAt);
    allocateFrameBuffers();
    platform::runSession(runProgram);
    headless::end();
    return shown;
}

TEST(TimeTravel, EveryFrameReachedIsTheFrameOfStraightPlay)
{
    std::vector<Shown> straight = travelled(std::nullopt, "");
    ASSERT_GT(straight.size(), 60u);
    // Frames that differ, or the test could not tell one from another.
    EXPECT_NE(straight[0].picture.pixels, straight[40].picture.pixels);
    for (std::size_t i = 0; i < straight.size(); ++i) ASSERT_EQ(straight[i].frame, i);

    // Opened at 40, three steps on, five back, then resumed to the end.
    std::vector<Shown> travel = travelled(40, "fffbbbbbr");
    std::vector<std::uint64_t> expected{40, 41, 42, 43, 42, 41, 40, 39, 38};
    for (std::uint64_t frame = 39; frame < straight.size(); ++frame) expected.push_back(frame);
    std::vector<std::uint64_t> frames;
    for (const Shown& s : travel) frames.push_back(s.frame);
    EXPECT_EQ(frames, expected);
    for (const Shown& s : travel) {
        ASSERT_LT(s.frame, straight.size());
        EXPECT_EQ(s.picture.pixels, straight[s.frame].picture.pixels) << "frame " << s.frame;
    }
}

// Going back from the start of a session, step by step to frame 0, meets
// every frame in turn.
TEST(TimeTravel, BackToTheFirstFrame)
{
    std::vector<Shown> straight = travelled(std::nullopt, "");
    std::vector<Shown> travel = travelled(30, std::string(31, 'b') + "r");
    ASSERT_GE(travel.size(), 31u);
    for (std::uint64_t i = 0; i <= 30; ++i) {
        EXPECT_EQ(travel[i].frame, 30 - i);
        EXPECT_EQ(travel[i].picture.pixels, straight[30 - i].picture.pixels) << "frame " << 30 - i;
    }
}

}  // namespace
