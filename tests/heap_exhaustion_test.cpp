// A heap that runs out at every request of start-up and the first frame in
// turn: the program ends with status 3 and the one line on stderr, and
// writes nothing else: nothing on stdout, no file, no frame on the display.
#include "support/demo_run.h"
#include "support/picture_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

using namespace testing_support;

namespace {

Pixels stripes(int period)
{
    Pixels pixels(64000);
    for (int i = 0; i < 64000; ++i) pixels[i] = static_cast<std::uint8_t>(i % period);
    return pixels;
}

std::set<std::string> folderContents()
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) names.insert(entry.path().filename().string());
    return names;
}

TEST(HeapExhaustion, EveryRequestOfStartUpAndTheFirstFrameEndsTheProgramAndWritesNothingElse)
{
    ScratchFolder folder;
    writePictures(stripes(7), stripes(13));
    const std::vector<std::uint8_t> sheetBefore = readFile("obj16.pcx");
    const std::vector<std::uint8_t> backgroundBefore = readFile("obj16bg.pcx");

    // Esc as the first key: start-up and one frame.
    DemoRun normal = runDemo("\\e");
    ASSERT_EQ(normal.frames.size(), 1u);
    const std::size_t requests = headless::heapRequests();
    ASSERT_GT(requests, 0u);

    for (std::size_t n = 1; n <= requests; ++n) {
        SCOPED_TRACE("request " + std::to_string(n) + " of " + std::to_string(requests));
        EXPECT_EXIT(
            {
                int out = ::open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (out < 0 || ::dup2(out, 1) < 0) std::_Exit(10);
                headless::Session session;
                session.failingRequest = static_cast<std::uint32_t>(n);
                // Every request of the first frame comes before it is shown.
                session.onFrame = [](const headless::ShownFrame&) { std::fputs("a frame was shown\n", stderr); };
                runDemo("\\e", session);
                std::_Exit(11);  // the request did not fail
            },
            ::testing::ExitedWithCode(3), "^Abnormal program termination\n$");
        EXPECT_EQ(readFile("stdout.txt").size(), 0u) << "something was written to stdout";
        EXPECT_EQ(folderContents(), (std::set<std::string>{"obj16.pcx", "obj16bg.pcx", "stdout.txt"}));
        EXPECT_EQ(readFile("obj16.pcx"), sheetBefore);
        EXPECT_EQ(readFile("obj16bg.pcx"), backgroundBefore);
    }

    // One further request is never made: the run ends on Esc as usual.
    headless::Session session;
    session.failingRequest = static_cast<std::uint32_t>(requests + 1);
    ::testing::internal::CaptureStderr();
    DemoRun run = runDemo("\\e", session);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(run.endedByBreak);
    EXPECT_EQ(run.frames.size(), 1u);
    EXPECT_EQ(run.frames[0].pixels, normal.frames[0].pixels);
}

}  // namespace
