// The built spritedemo-capture, run as a user runs it, in a folder of
// pictures made for the test. Its files are held against the frames of the
// same run made in this process.
#include "image.h"
#include "support/demo_run.h"
#include "support/picture_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

using namespace testing_support;

namespace {

struct Outcome {
    int status = -1;  // -1: ended by a signal
    std::string out;
    std::string err;
};

// Runs the tool in the current folder; its output goes through two files.
Outcome runCapture(const std::vector<std::string>& arguments)
{
    std::vector<std::string> line = {SPRITEDEMO_CAPTURE};
    line.insert(line.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : line) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "capture.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "capture.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Outcome outcome;
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        return outcome;
    }
    int wait = 0;
    waitpid(child, &wait, 0);
    if (WIFEXITED(wait)) outcome.status = WEXITSTATUS(wait);
    auto text = [](const char* name) {
        std::vector<std::uint8_t> bytes = readFile(name);
        std::filesystem::remove(name);
        return std::string(bytes.begin(), bytes.end());
    };
    outcome.out = text("capture.out");
    outcome.err = text("capture.err");
    return outcome;
}

// Sprites with holes of colour 0, over a background unlike them.
Pixels sheetPicture()
{
    Pixels sheet(64000);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            bool hole = (x / 4 + y / 4) % 5 == 0;
            sheet[y * 320 + x] = hole ? 0 : static_cast<std::uint8_t>((x * 3 + y * 7) | 1);
        }
    }
    return sheet;
}

Pixels backgroundPicture()
{
    Pixels background(64000);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) background[y * 320 + x] = static_cast<std::uint8_t>(x ^ (y * 3));
    }
    return background;
}

std::vector<std::uint8_t> widened(const Palette& registers)
{
    capture::Palette wide = capture::widenPalette(registers);
    return {wide.begin(), wide.end()};
}

// Each output pixel against the frame pixel it was scaled from.
bool sameScaled(const std::vector<std::uint8_t>& indices, const std::array<std::uint8_t, 64000>& frame,
                std::size_t scale)
{
    if (indices.size() != 64000 * scale * scale) return false;
    for (std::size_t y = 0; y < 200 * scale; ++y) {
        for (std::size_t x = 0; x < 320 * scale; ++x) {
            if (indices[y * 320 * scale + x] != frame[(y / scale) * 320 + x / scale]) return false;
        }
    }
    return true;
}

struct RunCase {
    const char* name;
    const char* keys;
    std::uint32_t idle;
    std::size_t scale;
    std::size_t frames;  // one per pass of the loop, one more per Space
};

void PrintTo(const RunCase& c, std::ostream* out) { *out << "keys \"" << c.keys << "\" idle " << c.idle; }

class CaptureRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(CaptureRun, FilesHoldEveryShownFrame)
{
    const RunCase& c = GetParam();
    ScratchFolder folder;
    writePictures(sheetPicture(), backgroundPicture());
    headless::Session session;
    session.idlePolls = c.idle;
    DemoRun expected = runDemo(c.keys, session);
    ASSERT_EQ(expected.frames.size(), c.frames);

    Outcome outcome = runCapture({"--keys", c.keys, "--idle", std::to_string(c.idle), "--png", "out", "--gif",
                                  "run.gif", "--scale", std::to_string(c.scale)});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, std::to_string(expected.frames.size()) + " frames\n");
    EXPECT_EQ(outcome.err, "");

    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("out")) ++files;
    EXPECT_EQ(files, expected.frames.size());

    DecodedGif gif = decodeGif(readFile("run.gif"));
    ASSERT_EQ(gif.fault, "");
    EXPECT_TRUE(gif.loops);
    ASSERT_EQ(gif.frames.size(), expected.frames.size());
    for (std::size_t i = 0; i < expected.frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const headless::ShownFrame& shown = expected.frames[i];
        char name[64];
        std::snprintf(name, sizeof name, "out/frame-%04zu.png", i);
        DecodedPicture png = decodePng(readFile(name));
        ASSERT_EQ(png.fault, "");
        EXPECT_EQ(png.width, 320 * c.scale);
        EXPECT_TRUE(sameScaled(png.indices, shown.pixels, c.scale));
        EXPECT_EQ(png.palette, widened(shown.palette));
        EXPECT_TRUE(sameScaled(gif.frames[i].canvas.indices, shown.pixels, c.scale));
        EXPECT_EQ(gif.frames[i].canvas.palette, widened(shown.palette));
        EXPECT_EQ(gif.frames[i].delay, 2);
    }

    // Grounded apart from the program: the first frame shows the sheet's
    // palette, and rows 184 to 199 are the background's.
    DecodedPicture first = decodePng(readFile("out/frame-0000.png"));
    Palette sheetPalette = testPalette();
    Palette registers{};
    for (std::size_t i = 0; i < 768; ++i) registers[i] = static_cast<std::uint8_t>(sheetPalette[i] >> 2);
    EXPECT_EQ(first.palette, widened(registers));
    Pixels background = backgroundPicture();
    for (std::size_t y = 184 * c.scale; y < 200 * c.scale; ++y) {
        for (std::size_t x = 0; x < 320 * c.scale; x += c.scale) {
            ASSERT_EQ(first.indices[y * 320 * c.scale + x], background[(y / c.scale) * 320 + x / c.scale]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, CaptureRun,
                         ::testing::Values(RunCase{"depthSpriteSelect", "333t \\e", 0, 1, 7},
                                           RunCase{"scaledTwice", "1 2 \\e", 0, 2, 7},
                                           RunCase{"ctrlRightThenCtrlC", "\\x00\\x74\\p3;4 \\p2;\\x03x", 0, 1, 11},
                                           RunCase{"idleAfterTheKeys", "55\\p4;", 3, 3, 10},
                                           RunCase{"noKeys", "", 2, 1, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
};

void PrintTo(const UsageCase& c, std::ostream* out)
{
    const char* space = "";
    for (const std::string& argument : c.arguments) {
        *out << space << argument;
        space = " ";
    }
}

class CaptureRunUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CaptureRunUsage, ExitsTwoWithTheUsage)
{
    ScratchFolder folder;
    writePictures(sheetPicture(), backgroundPicture());
    Outcome outcome = runCapture(GetParam().arguments);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find("usage: spritedemo-capture"), std::string::npos) << outcome.err;
    EXPECT_FALSE(std::filesystem::exists("out"));
}

INSTANTIATE_TEST_SUITE_P(Lines, CaptureRunUsage,
                         ::testing::Values(UsageCase{"badEscape", {"--keys", "33\\q", "--png", "out"}},
                                           UsageCase{"shortHex", {"--png", "out", "--keys", "\\x7"}},
                                           UsageCase{"unknownOption", {"--png", "out", "--fast"}},
                                           UsageCase{"strayArgument", {"out"}},
                                           UsageCase{"missingValue", {"--png"}},
                                           UsageCase{"scaleZero", {"--scale", "0", "--png", "out"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CaptureRunErrors, AMissingPictureIsReportedByTheProgramAndTheRunGoesOn)
{
    ScratchFolder folder;
    writePictures(sheetPicture(), backgroundPicture());
    std::filesystem::remove("obj16bg.pcx");
    Outcome outcome = runCapture({"--keys", "3\\e", "--png", "out"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "2 frames\n");
    EXPECT_NE(outcome.err.find("obj16bg.pcx"), std::string::npos) << outcome.err;
    EXPECT_TRUE(std::filesystem::exists("out/frame-0001.png"));
}

TEST(CaptureRunErrors, AFolderThatCannotBeMadeEndsTheRunWithStatusOne)
{
    ScratchFolder folder;
    writePictures(sheetPicture(), backgroundPicture());
    folder.write("out", {1, 2, 3});
    Outcome outcome = runCapture({"--keys", "\\e", "--png", "out"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find("out"), std::string::npos);
}

TEST(CaptureRunErrors, HelpGoesToStandardOutput)
{
    ScratchFolder folder;
    Outcome outcome = runCapture({"--help"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out.rfind("usage: spritedemo-capture", 0), 0u);
}

}  // namespace
