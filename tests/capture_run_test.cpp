// The built spritedemo-capture, run as a user runs it, in a folder of
// pictures made for the test. Its files are held against the frames of the
// same run made in this process.
#include "frame_count.h"
#include "platform/key_script.h"
#include "platform/picture_file/image.h"
#include "platform/recording.h"
#include "support/demo_run.h"
#include "support/hostile_names.h"
#include "support/picture_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

// Runs the built tool as a child process in a scratch folder and checks its exit status, its two
// output streams and the files it leaves. runCapture starts the tool, waits for it and returns an
// Outcome; startLongRun and stop serve the runs that are killed before they end. CaptureRun
// replays the same keys in this process and compares the decoded PNG and GIF frames with that
// reference. The other suites cover the command line, key scripts from a file, closed streams,
// failed writes and the progress line. Relative file names link test and child, so the pictures
// are written before the tool starts.
struct Outcome {
    int status = -1;  // -1: ended by a signal
    std::string out;
    std::string err;
};

// How the tool is started, beyond its arguments.
struct Launch {
    std::vector<int> closed;             // standard streams it starts without
    const char* input = nullptr;         // a file as its standard input
    int inputDescriptor = -1;            // or this, a pipe's end
    const char* output = "capture.out";  // its standard output
    rlim_t fileSizeLimit = RLIM_INFINITY;
    // For a measure of its memory: a sanitizer build otherwise holds on to
    // what is freed, by design, up to 256 MB.
    bool freedMemoryReturned = false;
};

// Starts the tool in the current folder; its output goes into two files.
pid_t startCapture(const std::vector<std::string>& arguments, const Launch& launch = {})
{
    std::vector<std::string> line = {SPRITEDEMO_CAPTURE};
    line.insert(line.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : line) argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t child = fork();
    if (child == 0) {
        auto place = [](const char* path, int stream, int flags) {
            int opened = open(path, flags, 0644);
            if (opened < 0 || dup2(opened, stream) < 0) _exit(126);
            close(opened);
        };
        if (launch.input) place(launch.input, 0, O_RDONLY);
        if (launch.inputDescriptor >= 0 && dup2(launch.inputDescriptor, 0) < 0) _exit(126);
        if (launch.freedMemoryReturned) {
            const char* options = getenv("ASAN_OPTIONS");
            std::string more = std::string(options ? options : "") + ":quarantine_size_mb=0";
            setenv("ASAN_OPTIONS", more.c_str(), 1);
        }
        place(launch.output, 1, O_WRONLY | O_CREAT | O_TRUNC);
        place("capture.err", 2, O_WRONLY | O_CREAT | O_TRUNC);
        for (int stream : launch.closed) close(stream);
        rlimit limit{launch.fileSizeLimit, launch.fileSizeLimit};
        if (launch.fileSizeLimit != RLIM_INFINITY && setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (child < 0) ADD_FAILURE() << "cannot start " << argv[0];
    return child;
}

// Waits for the tool to end: its status, and what it wrote on its streams.
// `signal`, if given, is the one that ended it.
Outcome finishCapture(pid_t child, int* signal = nullptr)
{
    Outcome outcome;
    if (child < 0) return outcome;
    int wait = 0;
    waitpid(child, &wait, 0);
    if (WIFEXITED(wait)) outcome.status = WEXITSTATUS(wait);
    if (signal) *signal = WIFSIGNALED(wait) ? WTERMSIG(wait) : 0;
    auto text = [](const char* name) {
        if (!std::filesystem::is_regular_file(name)) return std::string();
        std::vector<std::uint8_t> bytes = readFile(name);
        std::filesystem::remove(name);
        return std::string(bytes.begin(), bytes.end());
    };
    outcome.out = text("capture.out");
    outcome.err = text("capture.err");
    return outcome;
}

Outcome runCapture(const std::vector<std::string>& arguments, const Launch& launch = {})
{
    return finishCapture(startCapture(arguments, launch));
}

std::vector<std::uint8_t> widened(const Palette& registers)
{
    picture_file::Palette wide = picture_file::widenPalette(registers);
    return {wide.begin(), wide.end()};
}

// Each output pixel against the frame pixel it was scaled from.
bool sameScaled(const std::vector<std::uint8_t>& indices, const std::array<std::uint8_t, 64000>& frame,
                std::size_t scale)
{
    // Checked first, since the loop indexes the whole scaled picture: 576,000 bytes at scale 3.
    if (indices.size() != 64000 * scale * scale) return false;
    for (std::size_t y = 0; y < 200 * scale; ++y) {
        for (std::size_t x = 0; x < 320 * scale; ++x) {
            // Integer division finds the source pixel: at scale 3, output columns 957 to 959 all
            // come from frame column 319.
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

// GoogleTest finds PrintTo through the argument's namespace, so it has to stay beside RunCase. It
// makes a failure show the keys instead of raw bytes.
void PrintTo(const RunCase& c, std::ostream* out) { *out << "keys \"" << c.keys << "\" idle " << c.idle; }

class CaptureRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(CaptureRun, FilesHoldEveryShownFrame)
{
    const RunCase& c = GetParam();
    ScratchFolder folder;
    writePictures(markedSheet(), gradientBackground());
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
    }
    // The GIF shows each frame for its time at 70 frames a second.
    DecodedGif gif = decodeGif(readFile("run.gif"));
    ASSERT_EQ(gif.fault, "");
    EXPECT_TRUE(gif.loops);
    std::vector<const DecodedGifFrame*> seen = hundredthsShown(gif);
    std::vector<std::size_t> given = framesInHundredths(expected.frames.size());
    ASSERT_EQ(seen.size(), given.size());
    for (std::size_t t = 0; t < seen.size(); ++t) {
        SCOPED_TRACE("hundredth " + std::to_string(t) + ", frame " + std::to_string(given[t]));
        const headless::ShownFrame& shown = expected.frames[given[t]];
        EXPECT_TRUE(sameScaled(seen[t]->canvas.indices, shown.pixels, c.scale));
        EXPECT_EQ(seen[t]->canvas.palette, widened(shown.palette));
    }

    // Grounded apart from the program: the first frame shows the sheet's
    // palette, and rows 184 to 199 are the background's.
    DecodedPicture first = decodePng(readFile("out/frame-0000.png"));
    Palette sheetPalette = testPalette();
    Palette registers{};
    for (std::size_t i = 0; i < 768; ++i) registers[i] = static_cast<std::uint8_t>(sheetPalette[i] >> 2);
    EXPECT_EQ(first.palette, widened(registers));
    Pixels background = gradientBackground();
    for (std::size_t y = 184 * c.scale; y < 200 * c.scale; ++y) {
        for (std::size_t x = 0; x < 320 * c.scale; x += c.scale) {
            ASSERT_EQ(first.indices[y * 320 * c.scale + x], background[(y / c.scale) * 320 + x / c.scale]);
        }
    }
}

// In the first case three 3s, t, a Space counted twice and the closing escape give 3 + 1 + 2 + 1 =
// 7 frames. The doubled backslashes reach the tool as single ones, so the tool decodes the escapes
// itself.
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

void printArguments(const std::vector<std::string>& arguments, std::ostream* out)
{
    const char* space = "";
    for (const std::string& argument : arguments) {
        *out << space << argument;
        space = " ";
    }
}

void PrintTo(const UsageCase& c, std::ostream* out) { printArguments(c.arguments, out); }

class CaptureRunUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CaptureRunUsage, ExitsTwoWithTheUsage)
{
    ScratchFolder folder;
    writePictures(markedSheet(), gradientBackground());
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
    writePictures(markedSheet(), gradientBackground());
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
    writePictures(markedSheet(), gradientBackground());
    folder.write("out", {1, 2, 3});
    Outcome outcome = runCapture({"--keys", "\\e", "--png", "out"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find("out"), std::string::npos);
}

// A run that keeps no frame still counts them, and says that nothing was kept.
TEST(CaptureRunOutputs, ARunWithoutOutputsSaysItWroteNothing)
{
    const char* nothing = "spritedemo-capture: wrote nothing: --png DIR or --gif FILE keeps the frames\n";
    struct Case {
        std::vector<std::string> outputs;
        const char* err;
    };
    for (const Case& c : {Case{{}, nothing}, Case{{"--png", "out"}, ""}, Case{{"--gif", "x.gif"}, ""}}) {
        ScratchFolder folder;
        writePictures(markedSheet(), gradientBackground());
        std::vector<std::string> arguments = {"--keys", "3 \\e"};
        arguments.insert(arguments.end(), c.outputs.begin(), c.outputs.end());
        Outcome outcome = runCapture(arguments);
        EXPECT_EQ(outcome.status, 0) << c.outputs.size();
        EXPECT_EQ(outcome.out, "4 frames\n");
        EXPECT_EQ(outcome.err, c.err);
    }
}

TEST(CaptureRunErrors, HelpGoesToStandardOutput)
{
    ScratchFolder folder;
    Outcome outcome = runCapture({"--help"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out.rfind("usage: spritedemo-capture", 0), 0u);
    // Both places the pictures come from, as the tool chooses them.
    std::string help = outcome.out;
    std::replace(help.begin(), help.end(), '\n', ' ');
    EXPECT_NE(help.find("current folder when it holds both obj16.pcx and obj16bg.pcx, otherwise from the installed ones"),
              std::string::npos)
        << outcome.out;
}

// A script far longer than one argument can be (131,071 bytes), that shows
// few frames: \p0; waits for nothing. What comes at its end must count.
std::string longScript()
{
    // The length is 1 + 40,000 * 4 + 5 = 160,006 bytes. The keys that count are 3, t, Space, 4 and
    // the escape, and with Space counted twice they give 6 frames.
    std::string script = "3";
    for (int i = 0; i < 40000; ++i) script += "\\p0;";
    return script + "t 4\\e";
}

struct KeysFileCase {
    const char* name;
    bool standardInput;
};

void PrintTo(const KeysFileCase& c, std::ostream* out) { *out << (c.standardInput ? "from standard input" : "from a file"); }

class CaptureRunKeysFile : public ::testing::TestWithParam<KeysFileCase> {};

TEST_P(CaptureRunKeysFile, TakesAScriptLongerThanAnArgument)
{
    ScratchFolder folder;
    writePictures(markedSheet(), gradientBackground());
    std::string script = longScript();
    ASSERT_GT(script.size(), 131071u);
    folder.write("keys.txt", std::vector<std::uint8_t>(script.begin(), script.end()));
    Outcome shorter = runCapture({"--keys", "3t 4\\e", "--gif", "short.gif"});
    ASSERT_EQ(shorter.status, 0) << shorter.err;

    Launch launch;
    if (GetParam().standardInput) launch.input = "keys.txt";
    Outcome outcome = runCapture({"--keys-file", GetParam().standardInput ? "-" : "keys.txt", "--gif", "long.gif"}, launch);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, shorter.out);
    EXPECT_EQ(outcome.out, "6 frames\n");
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(readFile("long.gif"), readFile("short.gif"));
}

INSTANTIATE_TEST_SUITE_P(Sources, CaptureRunKeysFile,
                         ::testing::Values(KeysFileCase{"file", false}, KeysFileCase{"standardInput", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CaptureRunErrors, AKeysFileThatCannotBeReadEndsTheRunWithStatusOne)
{
    ScratchFolder folder;
    writePictures(markedSheet(), gradientBackground());
    Outcome outcome = runCapture({"--keys-file", "missing.txt", "--gif", "x.gif"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "spritedemo-capture: cannot read missing.txt: No such file or directory\n");
    EXPECT_FALSE(std::filesystem::exists("x.gif"));
}

// A name that would break the line or act on a terminal is written out.
class CaptureRunHostileName : public ::testing::TestWithParam<HostileName> {};

TEST_P(CaptureRunHostileName, IsPrintableInTheLine)
{
    ScratchFolder folder;
    writePictures(markedSheet(), gradientBackground());
    Outcome outcome = runCapture({"--keys-file", GetParam().text, "--gif", "x.gif"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "spritedemo-capture: cannot read " + GetParam().shown + ": No such file or directory\n");
}

INSTANTIATE_TEST_SUITE_P(Names, CaptureRunHostileName, ::testing::ValuesIn(hostileNames),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CaptureRunErrors, ABadEscapeInAKeysFileIsAUsageError)
{
    ScratchFolder folder;
    writePictures(markedSheet(), gradientBackground());
    folder.write("keys.txt", {'1', '\\', 'q'});
    Outcome outcome = runCapture({"--keys-file", "keys.txt"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find("keys.txt: unknown escape \\q"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("usage: spritedemo-capture"), std::string::npos) << outcome.err;
}

class CaptureRunClosedStream : public ::testing::TestWithParam<int> {};

// Without the background the program writes its line on standard error at
// the start; with a stream closed that number must not be the GIF's.
TEST_P(CaptureRunClosedStream, NothingElseGoesIntoTheFiles)
{
    ScratchFolder folder;
    writePictures(markedSheet(), gradientBackground());
    std::filesystem::remove("obj16bg.pcx");
    Launch launch;
    launch.closed = {GetParam()};
    Outcome outcome = runCapture({"--keys", "1\\e", "--gif", "x.gif", "--png", "out"}, launch);
    EXPECT_EQ(outcome.status, 0);
    DecodedGif gif = decodeGif(readFile("x.gif"));
    EXPECT_EQ(gif.fault, "");
    EXPECT_EQ(gif.frames.size(), 2u);
    for (const char* name : {"out/frame-0000.png", "out/frame-0001.png"}) EXPECT_EQ(decodePng(readFile(name)).fault, "");
}

// Test names may hold only letters, digits and underscores. The parameter indexes the string
// "012", so stream 2 becomes "2Closed".
INSTANTIATE_TEST_SUITE_P(Streams, CaptureRunClosedStream, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return std::string(1, "012"[info.param]) + "Closed"; });

struct WriteFailureCase {
    const char* name;
    std::vector<std::string> arguments;
    Launch launch;
    const char* message;  // the line on standard error
};

void PrintTo(const WriteFailureCase& c, std::ostream* out) { printArguments(c.arguments, out); }

class CaptureRunWriteFailure : public ::testing::TestWithParam<WriteFailureCase> {};

// Status 1, the reason, no file under its final name but the one there
// before, untouched, and no temporary file left.
TEST_P(CaptureRunWriteFailure, LeavesNoDamagedFileAndSaysWhy)
{
    const WriteFailureCase& c = GetParam();
    ScratchFolder folder;
    writePictures(markedSheet(), gradientBackground());
    folder.write("x.gif", {'o', 'l', 'd'});
    std::filesystem::create_directory("out");
    Outcome outcome = runCapture(c.arguments, c.launch);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, std::string("spritedemo-capture: ") + c.message + "\n");
    EXPECT_EQ(readFile("x.gif"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    std::vector<std::string> left;
    for (const auto& root : {std::filesystem::path("."), std::filesystem::path("out")}) {
        for (const auto& entry : std::filesystem::directory_iterator(root)) {
            std::string name = entry.path().filename().string();
            if (name.starts_with(".") || (root == "out" && decodePng(readFile(entry.path().string())).fault != "")) {
                left.push_back(entry.path().string());
            }
        }
    }
    EXPECT_EQ(left, std::vector<std::string>{});
}

// Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. The cases that
// expect status 1 and "File too large" therefore need the tool to ignore or handle that signal.
// The limit also covers the file that takes standard error, where the short message has to fit.
Launch withFileSizeLimit(rlim_t bytes)
{
    Launch launch;
    launch.fileSizeLimit = bytes;
    return launch;
}

Launch withFullOutput()
{
    Launch launch;
    // On Linux each write to /dev/full fails with ENOSPC. With buffered output the error may
    // appear only at the flush, so the tool has to check that as well.
    launch.output = "/dev/full";
    return launch;
}

// Each limit must be smaller than the file it is meant to break. A 256-colour palette alone takes
// 768 bytes of a PNG, so 1,000 bytes run out within the first frame, the one the message names.
INSTANTIATE_TEST_SUITE_P(
    Faults, CaptureRunWriteFailure,
    ::testing::Values(
        WriteFailureCase{"gifPastTheFileSizeLimit", {"--keys", "1234\\e", "--gif", "x.gif"}, withFileSizeLimit(20000),
                         "cannot write x.gif: File too large"},
        WriteFailureCase{"pngPastTheFileSizeLimit", {"--keys", "1234\\e", "--png", "out"}, withFileSizeLimit(1000),
                         "cannot write out/frame-0000.png: File too large"},
        WriteFailureCase{"gifInAMissingFolder", {"--keys", "\\e", "--gif", "missing/x.gif"}, {},
                         "cannot write missing/x.gif: No such file or directory"},
        WriteFailureCase{"gifOverAFolder", {"--keys", "\\e", "--gif", "out"}, {}, "cannot write out: Is a directory"},
        WriteFailureCase{"fullStandardOutput", {"--keys", "\\e"}, withFullOutput(),
                         "cannot write the standard output: No space left on device"}),
    [](const auto& info) { return std::string(info.param.name); });

// A run that would last 13 hours, broken off once it has shown what it shows.
struct Progressing {
    pid_t child = -1;
    int reader = -1;
};

// The child gets its own copy of the descriptor as standard error; the caller still owns the one
// it passed and closes it. Standard output goes to /dev/null, and no output file is asked for.
Progressing startLongRun(int standardError)
{
    Progressing run;
    run.child = fork();
    if (run.child == 0) {
        dup2(standardError, 2);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        // The macro appears twice, as the path to run and as argv[0]; the list must end with a
        // null char pointer.
        execl(SPRITEDEMO_CAPTURE, SPRITEDEMO_CAPTURE, "--idle", "4294967295", static_cast<char*>(nullptr));
        _exit(127);
    }
    return run;
}

void stop(pid_t child)
{
    // SIGKILL cannot be caught or ignored. Waiting afterwards reaps the child and ensures that it
    // has stopped writing before the caller looks at the results.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

TEST(CaptureRunProgress, ShownOnATerminalOnceTheRunIsLong)
{
    ScratchFolder folder;
    writePictures(markedSheet(), gradientBackground());
    int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    int side = open(ptsname(terminal), O_RDWR | O_NOCTTY);
    ASSERT_GE(side, 0);
    Progressing run = startLongRun(side);
    close(side);
    std::string seen;
    // Bounded: a sanitizer build on a loaded machine is slow to start.
    for (int waited = 0; waited < 300 && seen.find(" frames/s") == std::string::npos; ++waited) {
        pollfd ready{terminal, POLLIN, 0};
        if (poll(&ready, 1, 100) == 1) {
            char chunk[256];
            ssize_t n = read(terminal, chunk, sizeof chunk);
            if (n > 0) seen.append(chunk, static_cast<std::size_t>(n));
        }
    }
    stop(run.child);
    close(terminal);
    EXPECT_NE(seen.find(" frames, "), std::string::npos) << seen;
    EXPECT_NE(seen.find(" frames/s"), std::string::npos) << seen;
    EXPECT_EQ(seen.find('\n'), std::string::npos) << "one line, rewritten: " << seen;
}

TEST(CaptureRunProgress, NothingWhenStandardErrorIsAFile)
{
    ScratchFolder folder;
    writePictures(markedSheet(), gradientBackground());
    int file = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(file, 0);
    Progressing run = startLongRun(file);
    close(file);
    sleep(3);  // past the second and a half a terminal waits for
    stop(run.child);
    EXPECT_EQ(readFile("err.txt"), std::vector<std::uint8_t>{});
}

// The names in a folder, sorted, hidden ones (a temporary file) too.
std::vector<std::string> entries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(folder, missing)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> hiddenEntries(const std::filesystem::path& folder)
{
    std::vector<std::string> hidden;
    for (const std::string& name : entries(folder)) {
        if (name.starts_with(".")) hidden.push_back((folder / name).string());
    }
    return hidden;
}

std::size_t framesWritten(const std::filesystem::path& folder)
{
    std::size_t frames = 0;
    for (const std::string& name : entries(folder)) frames += name.starts_with("frame-") ? 1 : 0;
    return frames;
}

// The most memory the process has held, from /proc; nothing once it has ended.
std::optional<std::size_t> peakMemory(pid_t process)
{
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) return std::stoull(line.substr(6)) * 1024;
    }
    return std::nullopt;
}

// Writes "3", then `pauses` times \p0; (which shows nothing), then `last`.
void writeLongScript(int descriptor, std::size_t pauses, const std::string& last = "t 4")
{
    std::string piece;
    for (int i = 0; i < 65536; ++i) piece += "\\p0;";
    auto put = [descriptor](const std::string& text) {
        for (std::size_t done = 0; done < text.size();) {
            ssize_t n = write(descriptor, text.data() + done, text.size() - done);
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    };
    bool written = put("3");
    for (std::size_t i = 0; written && i < pauses / 65536; ++i) written = put(piece);
    if (written) put(last);
}

// A writer of a long script into a pipe, apart from the test.
pid_t startScriptWriter(int ends[2], std::size_t pauses, const std::string& last = "t 4")
{
    if (pipe2(ends, O_CLOEXEC) != 0) return -1;  // the tool must see the end of it
    pid_t writer = fork();
    if (writer == 0) {
        close(ends[0]);
        writeLongScript(ends[1], pauses, last);
        _exit(0);
    }
    return writer;
}

enum class ScriptSource { file, pipe, zeros };

struct LongScriptCase {
    const char* name;
    ScriptSource source;
};

void PrintTo(const LongScriptCase& c, std::ostream* out) { *out << c.name; }

class CaptureRunLongScript : public ::testing::TestWithParam<LongScriptCase> {};

constexpr std::size_t memoryBound = std::size_t{64} << 20;

// A script longer than the memory it may use: 96 MB from a file or a pipe,
// or /dev/zero without end. The run goes on into its idle polls; once its
// frames show that it has played the script, the most memory it held is
// read and it is told to stop.
TEST_P(CaptureRunLongScript, PlaysInBoundedMemory)
{
    const LongScriptCase& c = GetParam();
    ScratchFolder folder;
    writePictures(markedSheet(), gradientBackground());
    Outcome reference = runCapture({"--keys", "3t 4", "--idle", "10", "--png", "short"});
    ASSERT_EQ(reference.status, 0) << reference.err;

    constexpr std::size_t pauses = std::size_t{24} << 20;  // 4 bytes each
    // One thread: the frames come in order, as the names sort.
    std::vector<std::string> arguments = {"--idle", "4294967295", "--many-frames", "--threads", "1", "--png", "out",
                                          "--keys-file"};
    Launch launch;
    launch.freedMemoryReturned = true;
    int ends[2] = {-1, -1};
    pid_t writer = -1;
    if (c.source == ScriptSource::file) {
        int file = open("keys.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(file, 0);
        writeLongScript(file, pauses);
        close(file);
        ASSERT_EQ(std::filesystem::file_size("keys.txt"), pauses * 4 + 4);
        arguments.push_back("keys.txt");
    } else if (c.source == ScriptSource::pipe) {
        writer = startScriptWriter(ends, pauses);
        ASSERT_GT(writer, 0);
        launch.inputDescriptor = ends[0];
        arguments.push_back("-");
    } else {
        arguments.push_back("/dev/zero");
    }
    pid_t child = startCapture(arguments, launch);
    for (int end : ends) close(end);

    std::size_t wanted = c.source == ScriptSource::zeros ? 100 : 8;
    std::size_t peak = 0;
    // Bounded, and broken off as soon as the bound on memory is passed.
    for (int waited = 0; waited < 1200 && framesWritten("out") < wanted && peak < memoryBound; ++waited) {
        usleep(50000);
        std::optional<std::size_t> held = peakMemory(child);
        if (!held) break;
        peak = *held;
    }
    std::size_t shown = framesWritten("out");
    kill(child, SIGTERM);
    int signal = 0;
    Outcome outcome = finishCapture(child, &signal);
    if (writer > 0) {
        kill(writer, SIGKILL);
        waitpid(writer, nullptr, 0);
    }
    EXPECT_LT(peak, memoryBound);
    ASSERT_GE(shown, wanted) << outcome.err;
    EXPECT_EQ(signal, SIGTERM) << "status " << outcome.status << ": " << outcome.err;
    if (c.source == ScriptSource::zeros) return;
    // The frames of the short script, in the order their names sort.
    std::vector<std::string> names = entries("out");
    for (std::size_t i = 0; i < wanted; ++i) {
        SCOPED_TRACE(names[i]);
        char name[64];
        std::snprintf(name, sizeof name, "short/frame-%04zu.png", i);
        EXPECT_EQ(readFile("out/" + names[i]), readFile(name));
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, CaptureRunLongScript,
                         ::testing::Values(LongScriptCase{"file", ScriptSource::file},
                                           LongScriptCase{"pipe", ScriptSource::pipe},
                                           LongScriptCase{"devZero", ScriptSource::zeros}),
                         [](const auto& info) { return std::string(info.param.name); });

// A bad escape past what the tool reads ahead of a pipe is found as the run
// plays. It ends the run as it would have at once: a usage error, and
// nothing written, so the frames and the folder made for them go again.
TEST(CaptureRunErrors, ABadEscapeFoundLateInAPipeLeavesNothing)
{
    ScratchFolder folder;
    writePictures(markedSheet(), gradientBackground());
    folder.write("x.gif", {'o', 'l', 'd'});
    int ends[2];
    pid_t writer = startScriptWriter(ends, std::size_t{1} << 19, "t 4\\q");  // 2 MB
    ASSERT_GT(writer, 0);
    Launch launch;
    launch.inputDescriptor = ends[0];
    pid_t child = startCapture({"--keys-file", "-", "--png", "out", "--gif", "x.gif"}, launch);
    close(ends[0]);
    close(ends[1]);
    Outcome outcome = finishCapture(child);
    waitpid(writer, nullptr, 0);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err.rfind("spritedemo-capture: --keys-file the standard input: unknown escape \\q\nusage: ", 0), 0u)
        << outcome.err;
    EXPECT_EQ(readFile("x.gif"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    EXPECT_FALSE(std::filesystem::exists("out"));
    EXPECT_EQ(hiddenEntries("."), std::vector<std::string>{});
}

// Where a GIF goes when its name is not a regular file.
struct OutputNodeCase {
    const char* name;
    const char* gif;      // the name given to --gif
    int (*make)();        // makes what is under that name; a descriptor to read the GIF from, or -1
    const char* node;     // what that is, as nodeType says
    int status;
    const char* message;  // on standard error, "" for none
    const char* receiver; // the file that then holds the GIF, or nullptr
};

void PrintTo(const OutputNodeCase& c, std::ostream* out) { *out << "--gif " << c.gif; }

int makeNothing() { return -1; }

// A reader already waiting, so that the GIF of a short run fits in the pipe.
int makePipe()
{
    if (mkfifo("pipe.gif", 0644) != 0) return -1;
    return open("pipe.gif", O_RDONLY | O_NONBLOCK);
}

int makeLinkToAFile()
{
    std::filesystem::create_directory("elsewhere");
    std::ofstream("elsewhere/named.gif") << "old";
    std::filesystem::create_symlink("elsewhere/named.gif", "link.gif");
    return -1;
}

int makeLinkToNothingYet()
{
    std::filesystem::create_directory("elsewhere");
    std::filesystem::create_symlink("elsewhere/new.gif", "link.gif");
    return -1;
}

int makeLinkToAFolder()
{
    std::filesystem::create_directory("elsewhere");
    std::filesystem::create_directory_symlink("elsewhere", "link.gif");
    return -1;
}

std::vector<std::uint8_t> readAll(int descriptor)
{
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    for (ssize_t n; (n = read(descriptor, chunk, sizeof chunk)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
    return bytes;
}

// What is under a name, without following a link.
std::string nodeType(const char* name)
{
    std::error_code failure;
    switch (std::filesystem::symlink_status(name, failure).type()) {
    case std::filesystem::file_type::regular: return "regular file";
    case std::filesystem::file_type::directory: return "folder";
    case std::filesystem::file_type::symlink: return "symbolic link";
    case std::filesystem::file_type::fifo: return "pipe";
    case std::filesystem::file_type::character: return "character device";
    case std::filesystem::file_type::not_found: return "nothing";
    default: return "something else";
    }
}

class CaptureRunOutputNode : public ::testing::TestWithParam<OutputNodeCase> {};

// The node under the name stays what it was: a pipe or a device is written
// as it is, a link leads to the file that is replaced, a folder is refused.
TEST_P(CaptureRunOutputNode, IsWrittenThroughNeverReplaced)
{
    const OutputNodeCase& c = GetParam();
    ScratchFolder folder;
    writePictures(markedSheet(), gradientBackground());
    Outcome reference = runCapture({"--keys", "3\\e", "--gif", "reference.gif"});
    ASSERT_EQ(reference.status, 0) << reference.err;
    int reader = c.make();
    ASSERT_EQ(nodeType(c.gif), c.node);
    Outcome outcome = runCapture({"--keys", "3\\e", "--gif", c.gif});
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.err, *c.message ? std::string("spritedemo-capture: ") + c.message + "\n" : "");
    EXPECT_EQ(nodeType(c.gif), c.node);
    if (reader >= 0) {
        EXPECT_EQ(readAll(reader), readFile("reference.gif"));
        close(reader);
    }
    if (c.receiver) {
        EXPECT_EQ(readFile(c.receiver), readFile("reference.gif"));
    }
    EXPECT_EQ(hiddenEntries("."), std::vector<std::string>{});
    EXPECT_EQ(hiddenEntries("elsewhere"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, CaptureRunOutputNode,
    ::testing::Values(OutputNodeCase{"pipe", "pipe.gif", makePipe, "pipe", 0, "", nullptr},
                      OutputNodeCase{"fullDevice", "/dev/full", makeNothing, "character device", 1,
                                     "cannot write /dev/full: No space left on device", nullptr},
                      OutputNodeCase{"linkToAFile", "link.gif", makeLinkToAFile, "symbolic link", 0, "",
                                     "elsewhere/named.gif"},
                      OutputNodeCase{"linkToNothingYet", "link.gif", makeLinkToNothingYet, "symbolic link", 0, "",
                                     "elsewhere/new.gif"},
                      OutputNodeCase{"linkToAFolder", "link.gif", makeLinkToAFolder, "symbolic link", 1,
                                     "cannot write link.gif: Is a directory", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

class CaptureRunSignal : public ::testing::TestWithParam<int> {};

// Told to stop part way, the tool leaves no temporary file and ends as the
// signal ends a program, so that its caller sees why.
TEST_P(CaptureRunSignal, LeavesNoTemporaryFileAndEndsByTheSignal)
{
    ScratchFolder folder;
    writePictures(markedSheet(), gradientBackground());
    pid_t child = startCapture({"--idle", "4294967295", "--many-frames", "--gif", "x.gif", "--png", "out"});
    for (int waited = 0; waited < 600 && framesWritten("out") < 3; ++waited) usleep(50000);
    EXPECT_GE(framesWritten("out"), 3u);
    kill(child, GetParam());
    int signal = 0;
    Outcome outcome = finishCapture(child, &signal);
    EXPECT_EQ(signal, GetParam()) << "status " << outcome.status << ": " << outcome.err;
    EXPECT_FALSE(std::filesystem::exists("x.gif"));
    EXPECT_EQ(hiddenEntries("."), std::vector<std::string>{});
    EXPECT_EQ(hiddenEntries("out"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, CaptureRunSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// The frames counted from a script before it plays are the frames the
// program shows when it plays it.
TEST(CaptureFrameCount, IsWhatTheRunShows)
{
    ScratchFolder folder;
    writePictures(markedSheet(), gradientBackground());
    struct Case {
        const char* keys;
        std::uint32_t idle;
    };
    for (const Case& c : {Case{"", 0}, Case{"", 5}, Case{"1", 0}, Case{" ", 2}, Case{"  t ", 0}, Case{"1\\p3;", 1},
                          Case{"\\e", 4}, Case{"12\\e34", 3}, Case{" \\e", 0}, Case{"\\p2;\\x03  ", 7},
                          Case{"ab\\s\\p4; c", 2}, Case{"\\x00\\x1b1", 0}, Case{"\\p5;\\s\\p5;", 0}}) {
        std::string why;
        auto steps = platform::parseKeyScript(c.keys, &why);
        ASSERT_TRUE(steps) << why;
        headless::Session session;
        session.idlePolls = c.idle;
        DemoRun run = runDemo(c.keys, session);
        EXPECT_EQ(capture::framesOfRun(capture::countSteps(*steps), c.idle), run.frames.size())
            << "keys \"" << c.keys << "\" idle " << c.idle;
    }
}

struct RefusalCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* line;  // all of standard error, after "spritedemo-capture: "
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class CaptureRunRefusal : public ::testing::TestWithParam<RefusalCase> {};

// More than a million frames into files is refused at once, in one line,
// with nothing written; --many-frames lets the run go on.
TEST_P(CaptureRunRefusal, SaysSoInOneLineAndWritesNothing)
{
    const RefusalCase& c = GetParam();
    ScratchFolder folder;
    writePictures(markedSheet(), gradientBackground());
    folder.write("x.gif", {'o', 'l', 'd'});
    Outcome outcome = runCapture(c.arguments);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, std::string("spritedemo-capture: ") + c.line + "\n");
    EXPECT_FALSE(std::filesystem::exists("out"));
    EXPECT_EQ(readFile("x.gif"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(hiddenEntries("."), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CaptureRunRefusal,
    ::testing::Values(
        RefusalCase{"longPause", {"--keys", "1\\p4294967295;", "--png", "out"},
                    "the keys show 4,294,967,297 frames, more than 1,000,000 into files: --many-frames writes them all"},
        RefusalCase{"idlePolls", {"--idle", "1000000", "--gif", "x.gif"},
                    "the keys show 1,000,001 frames, more than 1,000,000 into files: --many-frames writes them all"},
        // Every frame is a PNG, the rebuild of a recording's scene too.
        RefusalCase{"pngOfARecording", {"--keys", "ab\\s\\p999999;", "--png", "out", "--gif", "x.gif"},
                    "the keys show 1,000,002 frames, more than 1,000,000 into files: --many-frames writes them all"},
        RefusalCase{"gifOfARecording", {"--keys", "ab\\s\\p1000000;", "--gif", "x.gif"},
                    "the keys show 1,000,001 frames, more than 1,000,000 into files: --many-frames writes them all"}),
    [](const auto& info) { return std::string(info.param.name); });

// The same line, with "at least", for a pipe too long to read ahead: found
// as it plays, before the frames past the million, and what was written goes.
TEST(CaptureRunRefusalLate, APipeOfTooManyFramesLeavesNothing)
{
    ScratchFolder folder;
    writePictures(markedSheet(), gradientBackground());
    int ends[2];
    pid_t writer = startScriptWriter(ends, std::size_t{1} << 19, "t \\p1000000;");  // 2 MB
    ASSERT_GT(writer, 0);
    Launch launch;
    launch.inputDescriptor = ends[0];
    pid_t child = startCapture({"--keys-file", "-", "--png", "out"}, launch);
    close(ends[0]);
    close(ends[1]);
    Outcome outcome = finishCapture(child);
    waitpid(writer, nullptr, 0);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "spritedemo-capture: the keys show at least 1,000,004 frames, more than 1,000,000 into "
                           "files: --many-frames writes them all\n");
    EXPECT_FALSE(std::filesystem::exists("out"));
}

// With --many-frames the run goes on past the million; without files it is
// never refused.
TEST(CaptureRunRefusal, ManyFramesWhenAsked)
{
    ScratchFolder folder;
    writePictures(markedSheet(), gradientBackground());
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--keys", "1\\p4294967295;", "--png", "out", "--many-frames"},
          std::vector<std::string>{"--keys", "1\\p4294967295;"}}) {
        std::filesystem::create_directory("out");
        pid_t child = startCapture(arguments);
        bool files = arguments.size() > 2;
        for (int waited = 0; waited < 600 && files && framesWritten("out") < 3; ++waited) usleep(50000);
        if (!files) usleep(300000);
        kill(child, SIGTERM);
        int signal = 0;
        Outcome outcome = finishCapture(child, &signal);
        EXPECT_EQ(signal, SIGTERM) << "status " << outcome.status << ": " << outcome.err;
        if (files) {
            EXPECT_GE(framesWritten("out"), 3u);
        }
        std::filesystem::remove_all("out");
    }
}

// A recording made as the window and the page make it: the keys before F9
// rebuild the scene unseen, and the GIF starts at the frame on the screen
// when the recording started, at 70 frames a second from there.
TEST(CaptureRunRecording, TheGifStartsWhereTheRecordingStarts)
{
    ScratchFolder folder;
    writePictures(markedSheet(), gradientBackground());
    platform::Recorder recorder;
    for (char key : std::string("1 3")) platform::noteKeyRead(&recorder, static_cast<std::uint8_t>(key));
    platform::startRecording(&recorder);
    for (char seen : std::string("..4.t...  ..")) {
        if (seen == '.') {
            platform::notePollWithoutKey(&recorder);
        } else {
            platform::noteKeyRead(&recorder, static_cast<std::uint8_t>(seen));
        }
    }
    std::string script = platform::stopRecording(&recorder);
    ASSERT_EQ(script.rfind("\\v2;1 3\\s", 0), 0u) << script;
    folder.write("session.keys", std::vector<std::uint8_t>(script.begin(), script.end()));
    Outcome outcome = runCapture({"--keys-file", "session.keys", "--png", "out", "--gif", "session.gif"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;

    DemoRun rebuilt = runDemo("1 3");  // its last frame: the scene when the recording started
    DemoRun run = runDemo(script);
    const std::size_t start = rebuilt.frames.size() - 1;
    ASSERT_EQ(start, 4u);  // 1, Space and its flash, 3
    EXPECT_EQ(run.frames[start].pixels, rebuilt.frames.back().pixels);
    EXPECT_EQ(outcome.out, std::to_string(run.frames.size()) + " frames\n");

    DecodedGif gif = decodeGif(readFile("session.gif"));
    ASSERT_EQ(gif.fault, "");
    std::vector<const DecodedGifFrame*> seen = hundredthsShown(gif);
    std::vector<std::size_t> given = framesInHundredths(run.frames.size() - start);
    ASSERT_EQ(seen.size(), given.size());
    for (std::size_t t = 0; t < seen.size(); ++t) {
        SCOPED_TRACE("hundredth " + std::to_string(t));
        const headless::ShownFrame& shown = run.frames[start + given[t]];
        EXPECT_TRUE(sameScaled(seen[t]->canvas.indices, shown.pixels, 1));
        EXPECT_EQ(seen[t]->canvas.palette, widened(shown.palette));
    }
    // The PNG frames are every frame, the rebuild's too.
    EXPECT_EQ(framesWritten("out"), run.frames.size());
}

// Past what is read ahead of a pipe, the start of a recording comes too
// late for the frames already in the GIF: refused, and nothing left.
TEST(CaptureRunRecording, AStartPastWhatAPipeShowsAheadIsRefused)
{
    ScratchFolder folder;
    writePictures(markedSheet(), gradientBackground());
    folder.write("x.gif", {'o', 'l', 'd'});
    int ends[2];
    pid_t writer = startScriptWriter(ends, std::size_t{1} << 19, "\\st 4");  // 2 MB before the \s
    ASSERT_GT(writer, 0);
    Launch launch;
    launch.inputDescriptor = ends[0];
    pid_t child = startCapture({"--keys-file", "-", "--gif", "x.gif"}, launch);
    close(ends[0]);
    close(ends[1]);
    Outcome outcome = finishCapture(child);
    waitpid(writer, nullptr, 0);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find("the recording starts (\\s) past the first MiB of a pipe"), std::string::npos)
        << outcome.err;
    EXPECT_EQ(readFile("x.gif"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(hiddenEntries("."), std::vector<std::string>{});
}

// The files are the same whatever the number of threads that encode the
// PNG frames, and so is what a failure leaves.
TEST(CaptureRunThreads, FilesAreTheSameForAnyNumberOfThreads)
{
    ScratchFolder folder;
    writePictures(markedSheet(), gradientBackground());
    std::vector<std::vector<std::uint8_t>> first;
    for (const char* threads : {"1", "2", "3", "8"}) {
        SCOPED_TRACE(std::string("--threads ") + threads);
        std::string out = std::string("out") + threads;
        Outcome outcome = runCapture({"--keys", "3t 1 5\\p7;6 t2 4", "--idle", "40", "--scale", "2x3", "--threads",
                                      threads, "--png", out, "--gif", out + ".gif"});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        std::vector<std::vector<std::uint8_t>> files;
        for (const std::string& name : entries(out)) files.push_back(readFile(out + "/" + name));
        files.push_back(readFile(out + ".gif"));
        ASSERT_EQ(files.size(), 64u + 1);
        if (first.empty()) first = files;
        EXPECT_TRUE(files == first);
        Outcome failed = runCapture({"--keys", "1234\\e", "--threads", threads, "--png", "full"},
                                    withFileSizeLimit(1000));
        EXPECT_EQ(failed.status, 1);
        EXPECT_EQ(failed.err, "spritedemo-capture: cannot write full/frame-0000.png: File too large\n");
        EXPECT_EQ(hiddenEntries("full"), std::vector<std::string>{});
        std::filesystem::remove_all("full");
    }
}

}  // namespace
