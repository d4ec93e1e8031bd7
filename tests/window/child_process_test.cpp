// The programs the window runs beside itself (the capture tool making a
// GIF): each argument arrives as it was given, whatever is in it; nothing
// waits on a terminal; what it says last on standard error and how it ended
// come back; it is apart from the window's process group. And the Windows
// command line that hands a program the same arguments.
#include "platform/window/child_process.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(WindowsCommandLine, HandsEachArgumentOverAsItIs)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* line;
    };
    const Case cases[] = {
        {{"spritedemo-capture.exe", "--keys-file", "a.keys"}, "spritedemo-capture.exe --keys-file a.keys"},
        {{"C:\\Program Files\\spritedemo\\spritedemo-capture.exe", "--gif", "C:\\Users\\Ann Lee\\Pictures\\x.gif"},
         "\"C:\\Program Files\\spritedemo\\spritedemo-capture.exe\" --gif \"C:\\Users\\Ann Lee\\Pictures\\x.gif\""},
        {{"a", ""}, "a \"\""},
        {{"say \"hi\""}, "\"say \\\"hi\\\"\""},
        {{"tab\there"}, "\"tab\there\""},
        // Backslashes are doubled only before a quote, their own or the closing one.
        {{"C:\\dir\\"}, "C:\\dir\\"},
        {{"C:\\my dir\\"}, "\"C:\\my dir\\\\\""},
        {{"a\\\"b"}, "\"a\\\\\\\"b\""},
        {{"a\\\\b c"}, "\"a\\\\b c\""},
        // Nothing else means anything to the splitting, UTF-8 included.
        {{"%PATH%&|<>^;*", "Ünïcødé"}, "%PATH%&|<>^;* Ünïcødé"},
    };
    for (const Case& c : cases) EXPECT_EQ(window::windowsCommandLine(c.arguments), c.line) << c.line;
}

TEST(ChildProcessLastLine, IsTheLastLineWithTextInIt)
{
    struct Case {
        const char* text;
        const char* line;
    };
    for (const Case& c : {Case{"", ""}, Case{"one", "one"}, Case{"one\n", "one"}, Case{"one\ntwo\n", "two"},
                          Case{"one\r\ntwo\r\n\r\n", "two"}, Case{"\rprogress\r\x1b[Kdone\n", "\x1b[Kdone"}}) {
        EXPECT_EQ(window::lastLine(c.text), c.line) << c.text;
    }
}

std::string fileText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// A folder of the test's own, with a program in it written as a shell
// script. Anything that hangs ends the test by SIGALRM.
class ChildProcess : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "spritedemo-child-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        alarm(60);
    }

    void TearDown() override
    {
        alarm(0);
        if (child.id > 0) kill(child.id, SIGKILL);
        while (child.id > 0 && !window::childEnded(&child)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        window::releaseChild(&child);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    fs::path program(const std::string& body)
    {
        fs::path path = folder / "program";
        std::ofstream(path) << "#!/bin/sh\n" << body;
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }

    window::ChildEnd ended()
    {
        for (;;) {
            if (std::optional<window::ChildEnd> end = window::childEnded(&child)) return *end;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    fs::path folder;
    window::ChildProcess child;
};

TEST_F(ChildProcess, GetsItsArgumentsAsGivenAndTellsItsLastLineAndStatus)
{
    // Were they handed to a shell, each of these would do something else.
    const std::vector<std::string> arguments{
        (folder / "out").string(), "two words", "$(touch made)", "; touch made", "*", "'\"\\", "", "-n", "Ünïcødé",
    };
    fs::path path = program(
        "out=$1; shift\n"
        "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$out\"\n"
        "cat > \"$out.input\"\n"  // the null device: it ends at once
        "echo 'spritedemo-capture: the first line' >&2\n"
        "printf 'spritedemo-capture: the last line\\n' >&2\n"
        "exit 3\n");
    std::string why;
    ASSERT_TRUE(window::startChild(&child, path, arguments, &why)) << why;
    window::ChildEnd end = ended();
    EXPECT_EQ(end.status, 3);
    EXPECT_EQ(end.signal, 0);
    EXPECT_EQ(window::lastErrorLine(&child), "spritedemo-capture: the last line");
    EXPECT_EQ(window::lastErrorLine(&child, 10), "last line");
    std::string expected;
    for (std::size_t i = 1; i < arguments.size(); ++i) expected += "[" + arguments[i] + "]\n";
    EXPECT_EQ(fileText(folder / "out"), expected);
    EXPECT_EQ(fileText(folder / "out.input"), "");
    EXPECT_FALSE(fs::exists(folder / "made"));
    EXPECT_FALSE(fs::exists("made"));
}

TEST_F(ChildProcess, RunsInAGroupOfItsOwnAndTellsTheSignalThatEndedIt)
{
    fs::path path = program("exec sleep 30\n");
    std::string why;
    ASSERT_TRUE(window::startChild(&child, path, {}, &why)) << why;
    EXPECT_EQ(window::childEnded(&child), std::nullopt);
    // Ctrl-C in the window's terminal goes to the window's group, not to it.
    EXPECT_EQ(getpgid(child.id), child.id);
    EXPECT_NE(getpgid(child.id), getpgrp());
    kill(child.id, SIGTERM);
    window::ChildEnd end = ended();
    EXPECT_EQ(end.signal, SIGTERM);
    EXPECT_EQ(window::lastErrorLine(&child), "");
}

TEST_F(ChildProcess, ThatCannotBeStartedSaysWhy)
{
    std::string why;
    EXPECT_FALSE(window::startChild(&child, folder / "none", {"a"}, &why));
    EXPECT_EQ(why, "cannot start " + (folder / "none").string() + ": No such file or directory");
    EXPECT_LE(child.id, 0);

    fs::path text = folder / "text";
    std::ofstream(text) << "not a program";
    fs::permissions(text, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(window::startChild(&child, text, {}, &why));
    EXPECT_EQ(why, "cannot start " + text.string() + ": Permission denied");
}

}  // namespace
