// Whole runs of the program on the headless backend: start-up, the frame
// loop, the keys, shutdown, and a heap that runs out.
#include "platform/machine.h"
#include "platform/platform.h"
#include "support/demo_run.h"
#include "support/frame_checks.h"
#include "support/scene_model.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

constexpr ViewWindow startWindow = {1, 319, 1, 184};

std::vector<SceneObject> startingObjects()
{
    return {{-620, 800, 128, 0}, {720, 750, 128, 1}, {-120, 700, 128, 2}, {120, 600, 128, 3}};
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { writePictures(sheet_, background_); }

    std::vector<std::uint8_t> expected(const std::vector<SceneObject>& objects) const
    {
        return modelFrame(objects, startWindow, modelBank(sheet_), background_);
    }
    static std::vector<std::uint8_t> pixels(const headless::ShownFrame& frame)
    {
        return {frame.pixels.begin(), frame.pixels.end()};
    }

    ScratchFolder folder_;
    Pixels sheet_ = markedSheet();
    Pixels background_ = gradientBackground();
};

TEST_F(ProgramTest, EscAsFirstKeyShowsOneFrameAndReturnsToTextMode)
{
    DemoRun run = runDemo("\\e");
    EXPECT_FALSE(run.endedByBreak);
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.frames.size(), 1u);
    EXPECT_EQ(run.finalMode, platform::textMode);
    EXPECT_EQ(pixels(run.frames[0]), expected(startingObjects()));
    // The sheet's palette, shifted to 6 bits, is the display palette.
    Palette palette = testPalette();
    for (int i = 0; i < 768; ++i) ASSERT_EQ(run.frames[0].palette[i], palette[i] >> 2) << i;
}

TEST_F(ProgramTest, KeysMoveTheSelectedObjectFromTheNextFrameOn)
{
    // 3 3 3 t, Space (a highlight frame and a regular one), Esc.
    DemoRun run = runDemo("333t \\e");
    ASSERT_EQ(run.frames.size(), 7u);
    std::vector<SceneObject> objects = startingObjects();
    EXPECT_EQ(pixels(run.frames[0]), expected(objects));
    for (int i = 1; i <= 3; ++i) {
        objects[0].depth += 4;
        EXPECT_EQ(pixels(run.frames[i]), expected(objects)) << "frame " << i;
    }
    objects[0].frame = 1;
    EXPECT_EQ(pixels(run.frames[4]), expected(objects));
    std::vector<SceneObject> flash = objects;
    flash[1].frame = 8;
    EXPECT_EQ(pixels(run.frames[5]), expected(flash)) << "object 1 flashes once";
    EXPECT_EQ(pixels(run.frames[6]), expected(objects));
    EXPECT_EQ(run.finalMode, platform::textMode);
}

TEST_F(ProgramTest, ObjectMovedNearerIsDrawnInFrontOfItsNeighbour)
{
    // Object 2 (depth 700) is pushed behind and then in front of object 3
    // (depth 600) while it slides over it.
    std::string keys = "   ";  // select object 3
    for (int i = 0; i < 30; ++i) keys += "2";
    keys += "   ";  // back round to object 2
    for (int i = 0; i < 30; ++i) keys += "4";
    keys += "\\e";
    DemoRun run = runDemo(keys);
    std::vector<SceneObject> objects = startingObjects();
    objects[3].x -= 120;
    objects[2].depth -= 120;
    EXPECT_EQ(pixels(run.frames.back()), expected(objects));
}

TEST_F(ProgramTest, UnknownKeysChangeNothingAndDoNotEndTheLoop)
{
    DemoRun run = runDemo("xT7\\x00\\x0d\\e");
    ASSERT_EQ(run.frames.size(), 6u);
    for (const auto& frame : run.frames) EXPECT_EQ(pixels(frame), pixels(run.frames[0]));
}

TEST_F(ProgramTest, WithoutKeysTheLoopRedrawsUntilBrokenOff)
{
    headless::Session session;
    session.idlePolls = 4;
    DemoRun run = runDemo("", session);
    EXPECT_TRUE(run.endedByBreak);
    EXPECT_EQ(run.frames.size(), 5u);
    EXPECT_EQ(run.finalMode, platform::graphicsMode) << "a break leaves the display as it is";
}

TEST_F(ProgramTest, CtrlCEndsTheRunAtThePollThatFindsIt)
{
    DemoRun run = runDemo("3\\x033");
    EXPECT_TRUE(run.endedByBreak);
    EXPECT_EQ(run.frames.size(), 2u);
}

TEST_F(ProgramTest, RunsFollowEachOtherInOneProcessAndLeaveNothingBehind)
{
    DemoRun first = runDemo("11t\\e");
    DemoRun second = runDemo("11t\\e");
    ASSERT_EQ(first.frames.size(), second.frames.size());
    for (std::size_t i = 0; i < first.frames.size(); ++i) EXPECT_EQ(pixels(first.frames[i]), pixels(second.frames[i]));
    EXPECT_EQ(headless::blocksInUse(), 0u);
}

// The square the model draws the object in, drawn alone and solid: the
// bounds of what it covers, right and bottom exclusive; nothing when it
// covers nothing.
platform::PictureRectangle modelSquare(SceneObject object, const SpriteBank& bank)
{
    std::vector<std::uint8_t> frame(64000, 0);
    object.frame = 8;
    modelDrawObject(object, startWindow, bank, frame.data());
    platform::PictureRectangle box{320, 200, 0, 0};
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (frame[static_cast<std::size_t>(y * 320 + x)] == 0) continue;
            box.left = std::min<std::int16_t>(box.left, static_cast<std::int16_t>(x));
            box.top = std::min<std::int16_t>(box.top, static_cast<std::int16_t>(y));
            box.right = std::max<std::int16_t>(box.right, static_cast<std::int16_t>(x + 1));
            box.bottom = std::max<std::int16_t>(box.bottom, static_cast<std::int16_t>(y + 1));
        }
    }
    return box;
}

// With each frame the program tells where the selected object stands: the
// square it is drawn in, clipped as it is; nothing once it has vanished. The
// selection is read off the frames themselves: the object that flashes is
// the one selected from then on.
TEST_F(ProgramTest, EachFrameSaysWhereTheSelectedObjectStands)
{
    // To object 3, right until the window's edge cuts it, back, then nearer
    // until it is cut on every side and, at depth 0, vanishes; then back.
    std::string keys = "   " + std::string(95, '1') + std::string(95, '2') + std::string(150, '4') + "3\\e";
    const SpriteBank bank = modelBank(sheet_);
    int selected = 0;
    std::size_t frames = 0, clipped = 0, vanished = 0;
    std::vector<std::string> faults;
    headless::Session session;
    session.keep = headless::KeepFrames::none;
    session.onFrame = [&](const headless::ShownFrame& frame) {
        std::vector<SceneObject> objects = liveObjects();
        for (std::size_t k = 0; k < objects.size(); ++k) {
            if (objects[k].frame == 8) selected = static_cast<int>(k);
        }
        platform::PictureRectangle expected = modelSquare(objects[static_cast<std::size_t>(selected)], bank);
        const platform::PictureRectangle& told = frame.selected;
        bool same = platform::coversNothing(expected) ? platform::coversNothing(told) : told == expected;
        if (!same && faults.size() < 5) {
            faults.push_back("frame " + std::to_string(frames) + ": told " + std::to_string(told.left) + "," +
                             std::to_string(told.top) + " to " + std::to_string(told.right) + "," +
                             std::to_string(told.bottom) + ", drawn " + std::to_string(expected.left) + "," +
                             std::to_string(expected.top) + " to " + std::to_string(expected.right) + "," +
                             std::to_string(expected.bottom));
        }
        if (platform::coversNothing(expected)) ++vanished;
        if (!platform::coversNothing(expected) && (expected.right == 319 || expected.left == 1)) ++clipped;
        ++frames;
    };
    runDemo(keys, session);
    EXPECT_EQ(frames, 1u + 3 * 2 + 95 + 95 + 150 + 1);
    EXPECT_TRUE(faults.empty()) << faults.front();
    EXPECT_GT(clipped, 10u);
    EXPECT_EQ(vanished, 1u) << "at depth 0 only";
    EXPECT_EQ(selected, 3);
}

TEST(ProgramWithoutPictures, SaysWhichPictureIsMissingAndRunsOn)
{
    ScratchFolder empty;
    ::testing::internal::CaptureStderr();
    DemoRun run = runDemo("3\\e");
    std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors,
              "spritedemo: \"obj16.pcx\" cannot be opened: No such file or directory\n"
              "spritedemo: \"obj16bg.pcx\" cannot be opened: No such file or directory\n");
    EXPECT_EQ(run.frames.size(), 2u);
    EXPECT_EQ(run.status, 0);
}

// Start-up obtains 2 frame buffers, the sprite table and 9 sprites, the
// object table, 2 picture areas; every frame 3 scratch tables.
TEST_F(ProgramTest, EveryFailedHeapRequestEndsTheProgramWithStatus3)
{
    const int startupRequests = 2 + 1 + 9 + 1 + 2;
    for (int n = 1; n <= startupRequests + 3; ++n) {
        headless::Session session;
        session.failingRequest = static_cast<std::uint32_t>(n);
        EXPECT_EXIT(runDemo("\\e", session), ::testing::ExitedWithCode(3), "^Abnormal program termination\n$")
            << "request " << n;
    }
    headless::Session session;
    session.failingRequest = startupRequests + 4;  // never made: Esc ends the run first
    DemoRun run = runDemo("\\e", session);
    EXPECT_EQ(run.status, 0);
}

}  // namespace
