// Playing a key script back in the window: the keys at the polls the script
// says, the file read whole before anything opens, and what the keyboard
// still does while it plays.
#include "platform/window/playback.h"

#include "platform/platform.h"
#include "support/hostile_names.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Owns a folder of its own with one file in it, both gone when the object goes. Tests also use the
// folder, through path.parent_path(), as a place for nodes they make themselves. Copying one would
// have two destructors remove the same folder.
struct ScratchFile {
    fs::path path;
    explicit ScratchFile(const std::string& text, const std::string& name = "session.keys")
    {
        // The process id keeps test programs that run at the same time apart, and the counter
        // keeps the files of one program apart. The += appends to the last name without a
        // separator, so process 812 gets playback-test812-1, then playback-test812-2.
        static int made = 0;
        fs::path folder = fs::temp_directory_path() / "playback-test";
        folder += std::to_string(getpid()) + "-" + std::to_string(++made);
        fs::create_directories(folder);
        // Going through u8string has the name's bytes taken as UTF-8, which "sesión 1.keys" needs.
        path = folder / fs::path(std::u8string(name.begin(), name.end()));
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // before a test opens it. The same holds for the other one-line writes in these tests.
        std::ofstream(path, std::ios::binary) << text;
    }
    // Removes the folder and not only the file, so whatever a test put beside the file goes too.
    // Links are removed themselves, not what they point at, which matters for the one to /dev/tty.
    ~ScratchFile() { fs::remove_all(path.parent_path()); }
};

// Takes a script the whole way from a file to playable steps. A failure is recorded but does not
// stop the caller, which then gets an empty Playback. The scratch file is deleted on return, so
// the steps cannot depend on it.
platform::Playback loaded(const std::string& script)
{
    ScratchFile file(script);
    std::string failure;
    std::optional<window::PlayScript> playback = window::loadPlayback(file.path, &failure);
    EXPECT_TRUE(playback) << failure;
    std::optional<platform::Playback> steps = platform::playbackOf(playback ? playback->script : "", &failure);
    return steps ? std::move(*steps) : platform::Playback{};
}

// The polls as the program makes them, in one line: a key read where the
// script has one ('.' for a poll that finds none), until it is over ('|').
std::string played(platform::Playback* playback)
{
    // The bound on the polls ends a playback that never says it is over: its trace then closes
    // with "..." and not with "|", and the comparison fails where the loop would otherwise run for
    // ever.
    std::string trace;
    for (int polls = 0; polls < 100000; ++polls) {
        switch (platform::pollPlayback(playback)) {
        case platform::Played::noKey:
            trace += '.';
            break;
        case platform::Played::key: {
            std::uint8_t character = platform::takePlayedKey(playback);
            // Codes outside printable ASCII are written as their number, so Enter, 13, shows as
            // <13> and cannot break the line of the trace.
            if (character >= ' ' && character < 0x7F) {
                trace += static_cast<char>(character);
            } else {
                trace.append("<").append(std::to_string(character)).append(">");
            }
            break;
        }
        case platform::Played::over:
            return trace.append("|");
        }
    }
    return trace.append("...");
}

TEST(Playback, AScriptLongerThanAReadIsPlayedWhole)
{
    // An escape across the boundary of the reads the file is taken in.
    std::string script(4093, 'a');
    // The backslash is at offset 4093, so reads of 4096 bytes would split this escape after "\p1"
    // and begin the next one with "2;". Lost state there would change the twelve polls without a
    // key. \x41, put together from two pieces here, is the key A.
    script += "\\p12;b\\x4";
    script += "1";
    platform::Playback playback = loaded(script);
    EXPECT_EQ(played(&playback), std::string(4093, 'a') + std::string(12, '.') + "bA|");
}

TEST(Playback, AFileThatCannotBePlayedSaysWhy)
{
    struct Case {
        std::string script;
        std::string failure;
    };
    for (const Case& c : {Case{"12\\q", "cannot play session.keys: unknown escape \\q"},
                          Case{"12\\x4", "cannot play session.keys: \\x needs two hex digits"},
                          Case{"\\p;", "cannot play session.keys: \\p needs a number and a ';'"},
                          Case{"1\\", "cannot play session.keys: a backslash ends the key text"}}) {
        // Each row has valid keys or none before the fault, and still nothing may be returned. The
        // expected line names the file without its folder, which differs from run to run.
        ScratchFile file(c.script);
        std::string failure;
        EXPECT_FALSE(window::loadPlayback(file.path, &failure)) << c.script;
        EXPECT_EQ(failure, c.failure);
    }
    ScratchFile file("1");
    std::string failure;
    // Endless, or longer than any recording: refused, not read for ever.
    EXPECT_FALSE(window::loadPlayback("/dev/zero", &failure));
    EXPECT_EQ(failure, "cannot play zero: it is a character device");
    {
        // The limit is inclusive: a script of exactly that many keys loads whole, and the one byte
        // appended below tips it over. The inner scope drops the large string and its folder
        // before the remaining checks.
        ScratchFile longest(std::string(window::longestPlayableScript, 't'), "longest.keys");
        std::optional<window::PlayScript> playback = window::loadPlayback(longest.path, &failure);
        ASSERT_TRUE(playback) << failure;
        EXPECT_EQ(playback->script.size(), window::longestPlayableScript);
        std::ofstream(longest.path, std::ios::binary | std::ios::app) << 't';
        EXPECT_FALSE(window::loadPlayback(longest.path, &failure));
        EXPECT_EQ(failure, "cannot play longest.keys: it is longer than 64 MiB, more than any recording");
    }
    // A file that cannot be opened is reported as "cannot read" with the system's reason, while
    // one that is there but unsuitable is "cannot play". The folder's own name holds the process
    // id, so for it only the reason is looked for.
    EXPECT_FALSE(window::loadPlayback(file.path.parent_path() / "none.keys", &failure));
    EXPECT_EQ(failure, "cannot read none.keys: No such file or directory");
    EXPECT_FALSE(window::loadPlayback(file.path.parent_path(), &failure));
    EXPECT_NE(failure.find("it is a folder"), std::string::npos) << failure;
}

TEST(Playback, TheTitleAndTheNoticeNameTheFile)
{
    ScratchFile file("1", "sesión 1.keys");
    std::string failure;
    std::optional<window::PlayScript> playback = window::loadPlayback(file.path, &failure);
    ASSERT_TRUE(playback) << failure;
    EXPECT_EQ(playback->name, "sesión 1.keys");
    platform::Session session;
    EXPECT_EQ(window::titleWithPlayback("spritedemo", session), "spritedemo");
    ASSERT_TRUE(platform::startPlayback(&session, playback->script, playback->name, &failure));
    EXPECT_EQ(window::titleWithPlayback("spritedemo", session), "spritedemo - playing sesión 1.keys");
    EXPECT_EQ(window::playingNotice(session), "Playing sesión 1.keys");
    // Puts the session by hand into the state after the last key. The title still names the file
    // with the playback gone, so the name has to be kept in the session apart from the steps.
    session.playback.reset();
    session.playbackState = platform::PlaybackState::playedOut;
    EXPECT_EQ(window::titleWithPlayback("spritedemo", session), "spritedemo - sesión 1.keys played, live");
    EXPECT_EQ(window::playingNotice(session), "");
    session.playbackState = platform::PlaybackState::stopped;
    EXPECT_EQ(window::titleWithPlayback("spritedemo", session), "spritedemo");
}

// Something other than a file where --play looks: refused at once with
// why, never waited on (a test that waits is ended by SIGALRM).
struct NotAFile {
    const char* name;
    // Makes it at the path; a descriptor it keeps open goes into `held`.
    std::function<void(const fs::path& path, int* held)> make;
    const char* failure;
};

// googletest finds this by argument-dependent lookup and prints the name; without it a failure
// would show the parameter as raw bytes.
void PrintTo(const NotAFile& c, std::ostream* out) { *out << c.name; }

class PlayNotAFile : public testing::TestWithParam<NotAFile> {
protected:
    void SetUp() override { alarm(30); }
    void TearDown() override
    {
        // Cancels the pending alarm, which would otherwise end the program in the middle of a
        // later test.
        alarm(0);
        if (held >= 0) close(held);
    }
    // A descriptor the case wants open during the load, or -1 for none. It is closed only after
    // the test body, since closing it earlier would take the FIFO's writer away.
    int held = -1;
};

TEST_P(PlayNotAFile, IsRefusedAtOnce)
{
    // Wanted only for its folder; the node under test is made beside the empty file and removed
    // with it.
    ScratchFile folder("");
    fs::path path = folder.path.parent_path() / "node.keys";
    GetParam().make(path, &held);
    std::string failure;
    EXPECT_FALSE(window::loadPlayback(path, &failure));
    EXPECT_EQ(failure, GetParam().failure);
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, PlayNotAFile,
    testing::Values(
        NotAFile{"fifoWithoutAWriter", [](const fs::path& p, int*) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
                 "cannot play node.keys: it is a FIFO"},
        NotAFile{"fifoWithAWriterThatKeepsItOpen",
                 [](const fs::path& p, int* held) {
                     ASSERT_EQ(mkfifo(p.c_str(), 0600), 0);
                     *held = open(p.c_str(), O_RDWR | O_NONBLOCK);  // a writer, and never an end
                     ASSERT_GE(*held, 0);
                     // With bytes waiting and a writer that stays, a loader that opened the FIFO
                     // would get three keys and then wait for an end that never comes. The refusal
                     // has to come from the kind of node, not from what a read returns.
                     ASSERT_EQ(write(*held, "13t", 3), 3);
                 },
                 "cannot play node.keys: it is a FIFO"},
        NotAFile{"linkToAFifo",
                 [](const fs::path& p, int*) {
                     // The FIFO lies beside the link, and the link's target is a bare file name,
                     // which is resolved from the link's own folder. The expected message names
                     // the link and gives the kind of what it leads to.
                     ASSERT_EQ(mkfifo((p.string() + ".fifo").c_str(), 0600), 0);
                     fs::create_symlink(p.filename().string() + ".fifo", p);
                 },
                 "cannot play node.keys: it is a FIFO"},
        NotAFile{"linkToATerminalsDevice", [](const fs::path& p, int*) { fs::create_symlink("/dev/tty", p); },
                 "cannot play node.keys: it is a character device"},
        NotAFile{"danglingLink", [](const fs::path& p, int*) { fs::create_symlink("nowhere.keys", p); },
                 "cannot read node.keys: No such file or directory"}),
    [](const auto& info) { return std::string(info.param.name); });

// "-": the script comes on the standard input, here a pipe or a device put
// in its place for the test, read to its end.
struct StandardInputCase {
    const char* name;
    const char* source;  // a device to read, or nullptr for a pipe of `text`
    const char* text;
    const char* polls;    // played; nullptr when refused
    const char* failure;  // when refused
};

void PrintTo(const StandardInputCase& c, std::ostream* out) { *out << c.name; }

class PlayStandardInput : public testing::TestWithParam<StandardInputCase> {
protected:
    void SetUp() override
    {
        alarm(30);
        // Keeps a second descriptor on the real standard input, so that TearDown can put it back
        // over whatever the test installed. Descriptor 0 belongs to the whole process, and later
        // tests would otherwise read the test's pipe or device.
        saved = dup(0);
        ASSERT_GE(saved, 0);
    }
    void TearDown() override
    {
        alarm(0);
        dup2(saved, 0);
        close(saved);
    }
    int saved = -1;
};

TEST_P(PlayStandardInput, IsReadToItsEnd)
{
    const StandardInputCase& c = GetParam();
    if (c.source) {
        int device = open(c.source, O_RDONLY);
        ASSERT_GE(device, 0);
        ASSERT_EQ(dup2(device, 0), 0);
        // Descriptor 0 now refers to the device by itself, so the first descriptor is no longer
        // needed.
        close(device);
    } else {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        // The texts are a few bytes and fit in the pipe's buffer, so this write finishes although
        // nothing reads yet.
        ASSERT_EQ(write(ends[1], c.text, std::strlen(c.text)), static_cast<ssize_t>(std::strlen(c.text)));
        // Closing the only write end is what gives the reader an end of input; left open, the load
        // would wait until the alarm ends the program.
        close(ends[1]);
        ASSERT_EQ(dup2(ends[0], 0), 0);
        close(ends[0]);
    }
    std::string failure;
    std::optional<window::PlayScript> playback = window::loadPlayback(window::standardInputName, &failure);
    if (!c.polls) {
        EXPECT_FALSE(playback);
        EXPECT_EQ(failure, c.failure);
        return;
    }
    ASSERT_TRUE(playback) << failure;
    EXPECT_EQ(playback->name, "the standard input");
    // The script is parsed again here to see its polls: "1\p2;t" gives the key 1, two polls
    // without a key, the key t and the end, "1..t|". An empty input is a valid script that is over
    // at the first poll, "|".
    std::optional<platform::Playback> steps = platform::playbackOf(playback->script, &failure);
    ASSERT_TRUE(steps) << failure;
    EXPECT_EQ(played(&*steps), c.polls);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, PlayStandardInput,
    testing::Values(StandardInputCase{"aScript", nullptr, "1\\p2;t", "1..t|", nullptr},
                    StandardInputCase{"nothing", "/dev/null", nullptr, "|", nullptr},
                    StandardInputCase{"aBadEscape", nullptr, "12\\q", nullptr,
                                      "cannot play the standard input: unknown escape \\q"},
                    StandardInputCase{"endless", "/dev/zero", nullptr, nullptr,
                                      "cannot play the standard input: it is longer than 64 MiB, more than any recording"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file whose name would break the line or act on a terminal: the line
// that refuses it, the title and the notice show the name printable, and
// the same name as it is where it is valid UTF-8.
class PlayHostileName : public testing::TestWithParam<HostileName> {};

TEST_P(PlayHostileName, IsShownPrintable)
{
    ScratchFile folder("");
    fs::path bad = folder.path.parent_path() / GetParam().text;
    // The unknown escape forces a refusal, so the name appears in the error line. The second write
    // below truncates the file to a valid script, and the same name then goes through the title
    // and the notice.
    std::ofstream(bad, std::ios::binary) << "1\\q";
    std::string failure;
    EXPECT_FALSE(window::loadPlayback(bad, &failure));
    EXPECT_EQ(failure, "cannot play " + GetParam().shown + ": unknown escape \\q");

    std::ofstream(bad, std::ios::binary) << "1";
    std::optional<window::PlayScript> playback = window::loadPlayback(bad, &failure);
    ASSERT_TRUE(playback) << failure;
    platform::Session session;
    ASSERT_TRUE(platform::startPlayback(&session, playback->script, playback->name, &failure));
    EXPECT_EQ(window::titleWithPlayback("spritedemo", session), "spritedemo - playing " + GetParam().shown);
    EXPECT_EQ(window::playingNotice(session), "Playing " + GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Names, PlayHostileName, testing::ValuesIn(hostileNames),
                         [](const testing::TestParamInfo<HostileName>& info) { return std::string(info.param.name); });

// An empty variable counts the same as an unset one. Both cases are set up here explicitly, so the
// result does not depend on the environment the tests are started in.
TEST(PlaybackRequest, NoneAskedForPlaysNothing)
{
    unsetenv(window::playVariable);
    EXPECT_FALSE(window::requestedPlayback());
    setenv(window::playVariable, "", 1);
    EXPECT_FALSE(window::requestedPlayback());
    unsetenv(window::playVariable);
}

TEST(PlaybackRequest, AFileThatCannotBePlayedEndsItWithStatusTwo)
{
    ScratchFile file("13\\z");
    setenv(window::playVariable, file.path.c_str(), 1);
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the tests. The
    // pattern is anchored at both ends to allow one line on the standard error and no more; its
    // four backslashes stand for a single one in the message.
    EXPECT_EXIT(window::requestedPlayback(), testing::ExitedWithCode(2),
                "^spritedemo: cannot play session.keys: unknown escape \\\\z\n$");
    setenv(window::playVariable, (file.path.parent_path() / "gone.keys").c_str(), 1);
    EXPECT_EXIT(window::requestedPlayback(), testing::ExitedWithCode(2),
                "^spritedemo: cannot read gone.keys: No such file or directory\n$");
    setenv(window::playVariable, file.path.c_str(), 1);
    // The variable still names this path, so rewriting the file with a valid script is enough for
    // the same request to succeed and return instead of exiting.
    std::ofstream(file.path, std::ios::binary) << "13\\p2;";
    EXPECT_TRUE(window::requestedPlayback());
    unsetenv(window::playVariable);
}

}  // namespace
