// The key text of the capture tool, how the headless console plays it back
// to the program's polls, and how a live session records and plays it.
#include "platform/headless/headless.h"
#include "platform/key_script.h"
#include "platform/problem_line.h"
#include "platform/platform.h"
#include "platform/playback.h"
#include "platform/recording.h"
#include "support/poll_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using platform::KeyStep;

// The text is the script as the parser receives it, after the compiler has halved the backslashes:
// "\\e" here is the two characters \e.
struct ParseCase {
    const char* text;
    std::vector<KeyStep> steps;
};

// In quotes: a script may end in a backslash, which the test's name must not.
void printScript(const char* text, std::ostream* out) { *out << '"' << platform::printableText(text) << '"'; }
void PrintTo(const ParseCase& c, std::ostream* out) { printScript(c.text, out); }

std::string describe(const std::vector<KeyStep>& steps)
{
    std::ostringstream out;
    for (const KeyStep& step : steps) {
        out << '[' << step.pausePolls << ' ';
        if (step.character) {
            out << int{*step.character};
        } else {
            out << '-';
        }
        if (step.recordingStarts) out << " start";
        out << ']';
    }
    return out.str();
}

KeyStep key(std::uint8_t character, std::uint32_t pause = 0) { return {pause, character}; }
KeyStep pauseOnly(std::uint32_t pause) { return {pause, std::nullopt}; }
KeyStep recordingStart(std::uint32_t pause) { return {pause, std::nullopt, true}; }

class KeyScriptParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(KeyScriptParse, GivesTheSteps)
{
    std::string error;
    auto steps = platform::parseKeyScript(GetParam().text, &error);
    // Must stop the test here, because the next line dereferences the result.
    ASSERT_TRUE(steps) << error;
    EXPECT_EQ(describe(*steps), describe(GetParam().steps));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, KeyScriptParse,
    ::testing::Values(
        ParseCase{"", {}},
        ParseCase{"333t \\e", {key('3'), key('3'), key('3'), key('t'), key(' '), key(27)}},
        ParseCase{"\\x00\\x74", {key(0), key(116)}},
        ParseCase{"\\xfF\\xAb\\x0a", {key(255), key(0xAB), key(10)}},
        ParseCase{"\\\\e", {key('\\'), key('e')}},
        ParseCase{"\\x03", {key(3)}},
        ParseCase{"\\x1b\\e", {key(27), key(27)}},
        ParseCase{"x;p", {key('x'), key(';'), key('p')}},
        ParseCase{"\\p5;1", {key('1', 5)}},
        ParseCase{"1\\p3;\\p4;2", {key('1'), key('2', 7)}},
        ParseCase{"\\p0;1", {key('1')}},
        ParseCase{"1\\p0;", {key('1')}},
        ParseCase{"1\\p12;", {key('1'), pauseOnly(12)}},
        ParseCase{"\\p007;3", {key('3', 7)}},
        ParseCase{"\\p4294967295;a", {key('a', 4294967295u)}},
        ParseCase{"\\p4294967295;\\p9;a", {key('a', 4294967295u)}},
        ParseCase{"ab\\s\\p2;c", {key('a'), key('b'), recordingStart(0), key('c', 2)}},
        ParseCase{"a\\p3;\\s\\s", {key('a'), recordingStart(3), recordingStart(0)}},
        // The version mark reads as nothing, up to this build's own.
        ParseCase{"\\v2;1\\p2;\\v1;2", {key('1'), key('2', 2)}},
        ParseCase{"\\v0;", {}}));

struct BadCase {
    const char* text;
    const char* why;
};

void PrintTo(const BadCase& c, std::ostream* out) { printScript(c.text, out); }

class KeyScriptReject : public ::testing::TestWithParam<BadCase> {};

TEST_P(KeyScriptReject, SaysWhy)
{
    std::string error;
    EXPECT_FALSE(platform::parseKeyScript(GetParam().text, &error));
    EXPECT_EQ(error, GetParam().why);
}

// A live session refuses to play it, for the same reason, before any key.
TEST_P(KeyScriptReject, IsNotPlayed)
{
    std::string error;
    EXPECT_FALSE(platform::playbackOf(GetParam().text, &error));
    EXPECT_EQ(error, GetParam().why);
}

constexpr const char* unknownQ = "unknown escape \\q";
constexpr const char* hexDigits = "\\x needs two hex digits";
constexpr const char* pauseNumber = "\\p needs a number and a ';'";
constexpr const char* backslashAtEnd = "a backslash ends the key text";
constexpr const char* versionNumber = "\\v needs a number and a ';'";
constexpr const char* newer3 = "it was written by a newer spritedemo (key script version 3; this one reads up to 2)";
constexpr const char* newerMany =
    "it was written by a newer spritedemo (key script version 1000000; this one reads up to 2)";

// A number too long for a pause is that only once a ';' ends it; a number
// that is never ended is a pause without its ';'.
INSTANTIATE_TEST_SUITE_P(
    Texts, KeyScriptReject,
    ::testing::Values(BadCase{"\\q", unknownQ}, BadCase{"12\\E", "unknown escape \\E"},
                      BadCase{"\\X41", "unknown escape \\X"}, BadCase{"\\x4", hexDigits}, BadCase{"\\x4g", hexDigits},
                      BadCase{"\\x", hexDigits}, BadCase{"\\xg0", hexDigits}, BadCase{"\\p;", pauseNumber},
                      BadCase{"\\pX;", pauseNumber}, BadCase{"\\p5", pauseNumber}, BadCase{"\\p1 ;", pauseNumber},
                      BadCase{"\\p-1;", pauseNumber}, BadCase{"\\p4294967296;", "\\p pause is too long"},
                      BadCase{"\\p99999999999x;", "\\p pause is too long"}, BadCase{"\\p4294967296", pauseNumber},
                      BadCase{"\\p12x;3", pauseNumber}, BadCase{"abc\\", backslashAtEnd}, BadCase{"\\", backslashAtEnd},
                      BadCase{"\\\\\\", backslashAtEnd}, BadCase{"a\\qb\\x", unknownQ},
                      BadCase{"\\v3;1", newer3}, BadCase{"1\\v99999999999999999999;", newerMany},
                      BadCase{"\\v;", versionNumber}, BadCase{"\\v2", versionNumber}, BadCase{"\\vx;", versionNumber},
                      // bytes that would break the line or act on a terminal
                      BadCase{"1\\\n", "unknown escape: a backslash before the byte \\x0a"},
                      BadCase{"\\\x1b]0;x\a", "unknown escape: a backslash before the byte \\x1b"},
                      BadCase{"\\\x7f", "unknown escape: a backslash before the byte \\x7f"},
                      BadCase{"\\\x9b", "unknown escape: a backslash before the byte \\x9b"},
                      BadCase{"\\é", "unknown escape: a backslash before the byte \\xc3"}));

// Read a byte at a time, each key comes at the byte that completes it, so a
// script that arrives slowly is played as it comes; a pause waits for the
// key after it, or the end.
TEST(KeyScriptParser, GivesEachKeyAtItsLastByte)
{
    const std::string text = "a\\x41\\p3;\\p2;b\\e\\p7;";
    platform::KeyScriptParser parser;
    std::vector<std::string> given;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (auto step = platform::takeKeyByte(&parser, text[i])) given.push_back(std::to_string(i) + describe({*step}));
    }
    if (auto pause = platform::endKeyScript(&parser)) given.push_back("end" + describe({*pause}));
    EXPECT_EQ(parser.error, "");
    EXPECT_EQ(given, (std::vector<std::string>{"0[0 97]", "4[0 65]", "13[5 98]", "15[0 27]", "end[7 -]"}));
}

// Nothing more comes once a byte is found wrong, the end included.
TEST(KeyScriptParser, StopsAtTheFirstFault)
{
    platform::KeyScriptParser parser;
    EXPECT_TRUE(platform::takeKeyByte(&parser, '1'));
    EXPECT_FALSE(platform::takeKeyByte(&parser, '\\'));
    EXPECT_FALSE(platform::takeKeyByte(&parser, 'q'));
    EXPECT_EQ(parser.error, unknownQ);
    EXPECT_FALSE(platform::takeKeyByte(&parser, '2'));
    EXPECT_FALSE(platform::endKeyScript(&parser));
    EXPECT_EQ(parser.error, unknownQ);
}

// What the frame loop sees, poll by poll: '.' a poll that finds nothing, the
// character read after a poll that finds one, '!' the poll that breaks the run.
std::string playBack(const char* text, std::uint32_t idle, std::size_t maxPolls = 100)
{
    headless::Session session;
    session.keys = platform::parseKeyScript(text).value();
    session.idlePolls = idle;
    headless::begin(std::move(session));
    std::string seen;
    try {
        for (std::size_t poll = 0; poll < maxPolls; ++poll) seen += pollText();
    } catch (const platform::ProgramBreak&) {
        seen += '!';
    }
    headless::end();
    return seen;
}

struct PlayCase {
    const char* text;
    std::uint32_t idle;
    const char* seen;
};

// The idle count is printed too, since "" and "ab" each occur with two different counts.
void PrintTo(const PlayCase& c, std::ostream* out)
{
    printScript(c.text, out);
    *out << " idle " << c.idle;
}

class KeyScriptPlayBack : public ::testing::TestWithParam<PlayCase> {};

TEST_P(KeyScriptPlayBack, PollByPoll) { EXPECT_EQ(playBack(GetParam().text, GetParam().idle), GetParam().seen); }

// The same polls played in a live session: once the script is over the keys
// are the keyboard's, here `idle` polls that find none and then a Ctrl-C.
std::string playedLive(const std::string& text, std::uint32_t idle, std::size_t maxPolls = 100)
{
    std::string error;
    std::optional<platform::Playback> playback = platform::playbackOf(text, &error);
    if (!playback) return "refused: " + error;
    std::string seen;
    for (std::size_t poll = 0; poll < maxPolls; ++poll) {
        switch (platform::pollPlayback(&*playback)) {
        case platform::Played::noKey:
            seen += '.';
            continue;
        case platform::Played::key:
            if (std::uint8_t character = platform::takePlayedKey(&*playback); character == 3) {
                return seen + '!';
            } else {
                seen += character == 27 ? 'E' : static_cast<char>(character);
            }
            continue;
        case platform::Played::over:
            return seen + std::string(idle, '.') + '!';
        }
    }
    return seen;
}

TEST_P(KeyScriptPlayBack, LiveAtTheSamePolls)
{
    EXPECT_EQ(playedLive(GetParam().text, GetParam().idle), GetParam().seen);
}

// A closing pause and the idle polls add up: a\p3; with 1 idle gives four dots. Character 3 breaks
// the run at once, so in a\x03b neither the b nor the 5 idle polls are reached.
INSTANTIATE_TEST_SUITE_P(Scripts, KeyScriptPlayBack,
                         ::testing::Values(PlayCase{"", 0, "!"}, PlayCase{"", 3, "...!"},
                                           PlayCase{"ab", 0, "ab!"}, PlayCase{"ab", 2, "ab..!"},
                                           PlayCase{"\\p2;a\\p1;b", 0, "..a.b!"},
                                           PlayCase{"a\\p3;", 1, "a....!"},
                                           PlayCase{"a\\p2;\\p0;b", 0, "a..b!"},
                                           PlayCase{"\\ex", 0, "Ex!"},
                                           PlayCase{"a\\x03b", 5, "a!"},
                                           PlayCase{"\\p2;\\x03", 0, "..!"}));

}  // namespace

// What the window writes while it records: every byte, after the polls
// before it that found none, read back by the parser into the same steps and
// played back to the program at the same polls.
TEST(KeyScriptWriter, WritesWhatPlaysBackAtTheSamePolls)
{
    platform::KeyScriptWriter writer;
    std::vector<KeyStep> expected;
    std::uint32_t pause = 0;
    // Covers every byte value, including the backslash, the line feed and 3, with 0, 1 or 2 empty
    // polls before it: byte 5 follows two, so its step is key(5, 2).
    for (int character = 0; character < 256; ++character) {
        for (int poll = 0; poll < character % 3; ++poll) platform::notePollWithoutKey(&writer);
        pause += static_cast<std::uint32_t>(character % 3);
        platform::noteKeyRead(&writer, static_cast<std::uint8_t>(character));
        expected.push_back(key(static_cast<std::uint8_t>(character), pause));
        pause = 0;
    }
    // Polls after the last key must be kept as well, as a step without a character.
    for (int poll = 0; poll < 4; ++poll) platform::notePollWithoutKey(&writer);
    expected.push_back(pauseOnly(4));
    std::string text = platform::writtenScript(writer);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    std::string error;
    auto steps = platform::parseKeyScript(text, &error);
    ASSERT_TRUE(steps) << error;
    EXPECT_EQ(describe(*steps), describe(expected));

    platform::KeyScriptWriter session;
    // Each dot stands for an empty poll and anything else for a key read, the notation playBack
    // returns.
    for (char seen : std::string("..1.. t...\x1b")) {
        if (seen == '.') {
            platform::notePollWithoutKey(&session);
        } else {
            platform::noteKeyRead(&session, static_cast<std::uint8_t>(seen));
        }
    }
    EXPECT_EQ(platform::writtenScript(session), "\\p2;1\\p2; t\\p3;\\e");
    // With no idle polls the break comes on the first poll after Esc, so the played text is the
    // noted one with E for Esc and '!' added.
    EXPECT_EQ(playBack(platform::writtenScript(session).c_str(), 0), "..1.. t...E!");
}

namespace {

struct RecordCase {
    // A live session poll by poll: '.' a poll that found no key, '[' and ']'
    // F9 pressed between polls, any other character the key read.
    const char* session;
    // Each recording played from a fresh start, as playedLive shows it.
    std::vector<std::string> replayed;
};

void PrintTo(const RecordCase& c, std::ostream* out) { printScript(c.session, out); }

class SessionRecording : public ::testing::TestWithParam<RecordCase> {};

// A recording brings a fresh start to the scene of its start, a key a poll,
// and then meets every poll of the session as it went.
TEST_P(SessionRecording, ReplaysFromTheScenePollForPoll)
{
    platform::Recorder recorder;
    std::vector<std::string> replayed;
    for (char seen : std::string(GetParam().session)) {
        if (seen == '[') {
            platform::startRecording(&recorder);
        } else if (seen == ']') {
            replayed.push_back(playedLive(platform::stopRecording(&recorder), 0));
        } else if (seen == '.') {
            platform::notePollWithoutKey(&recorder);
        } else {
            platform::noteKeyRead(&recorder, static_cast<std::uint8_t>(seen));
        }
    }
    EXPECT_EQ(replayed, GetParam().replayed);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, SessionRecording,
    ::testing::Values(RecordCase{"[]", {"!"}}, RecordCase{"[1.2]", {"1.2!"}}, RecordCase{"ab.[..c.]", {"ab..c.!"}},
                      RecordCase{"..x.[.]", {"x.!"}}, RecordCase{"a[b]c.[.d]", {"ab!", "abc.d!"}},
                      RecordCase{"[3\x1b]", {"3E!"}}, RecordCase{"1..2..[]", {"12!"}},
                      RecordCase{"[..", {}}));

// A recording opens with the notation's version; after the keys that
// rebuild its scene it marks its own start with \s, which plays as nothing;
// one that starts with the program has nothing to rebuild and no mark.
TEST(SessionRecordingText, MarksWhereTheRecordingStarts)
{
    platform::Recorder recorder;
    platform::startRecording(&recorder);
    platform::noteKeyRead(&recorder, 'a');
    EXPECT_EQ(platform::stopRecording(&recorder), "\\v2;a");
    platform::notePollWithoutKey(&recorder);
    platform::noteKeyRead(&recorder, 'b');
    platform::startRecording(&recorder);
    platform::notePollWithoutKey(&recorder);
    platform::notePollWithoutKey(&recorder);
    platform::noteKeyRead(&recorder, 'c');
    platform::notePollWithoutKey(&recorder);
    std::string script = platform::stopRecording(&recorder);
    EXPECT_EQ(script, "\\v2;ab\\s\\p2;c\\p1;");
    EXPECT_EQ(playedLive(script, 0), "ab..c.!");
}

}  // namespace
