// Whole runs of the program on the headless backend: start-up, the frame
// loop, shutdown.
#include "platform/platform.h"
#include "support/demo_run.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

Pixels filled(std::uint8_t value) { return Pixels(64000, value); }

TEST(Program, EscAsFirstKeyShowsOneFrameAndReturnsToTextMode)
{
    ScratchFolder folder;
    writePictures(filled(0), filled(5));
    DemoRun run = runDemo("\\e");
    EXPECT_FALSE(run.endedByBreak);
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.frames.size(), 1u);
    EXPECT_EQ(run.finalMode, platform::textMode);
}

}  // namespace
