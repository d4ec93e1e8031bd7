// The session over the machine, as every backend has it: a script played
// at the polls it says, the keyboard ignored while it plays but for Esc, the
// keyboard taking over at its end (or, with no keyboard, the run ending), and
// the recorder noting every poll.
#include "platform/headless/headless.h"
#include "platform/key_script.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/session.h"
#include "support/poll_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SessionCase {
    const char* name;
    const char* script;
    // What happens, in order: '.' a poll of the program (keyWaiting, and
    // readKey when a key waits), 'E' Esc typed on the keyboard, any other
    // character typed on the keyboard.
    const char* events;
    bool keyboard;
    // Each poll: '.' no key, the character read ('E' for Esc), '!' the run
    // ended as at Ctrl-Break.
    const char* seen;
    platform::PlaybackState after;
};

void PrintTo(const SessionCase& c, std::ostream* out) { *out << c.name; }

std::string played(const SessionCase& c)
{
    headless::Session script;
    script.keys = platform::parseKeyScript(c.script).value();
    headless::begin(std::move(script));
    platform::Session* s = &platform::session();
    s->keyboard = c.keyboard;
    std::string seen;
    try {
        for (const char* event = c.events; *event; ++event) {
            if (*event != '.') {
                platform::KeyMeaning typed;
                typed.action = platform::KeyAction::keystrokes;
                typed.count = 1;
                typed.keystrokes[0].character = *event == 'E' ? platform::escapeKey : static_cast<std::uint8_t>(*event);
                platform::typeKeys(s, &platform::machine(), &typed);
            } else {
                seen += pollText();
            }
        }
    } catch (const platform::ProgramBreak&) {
        seen += '!';
    }
    headless::end();
    return seen;
}

class SessionPolls : public testing::TestWithParam<SessionCase> {};

TEST_P(SessionPolls, KeysComeFromTheScriptThenTheKeyboard)
{
    EXPECT_EQ(played(GetParam()), GetParam().seen);
    EXPECT_EQ(platform::session().playbackState, GetParam().after);
}

using platform::PlaybackState;

INSTANTIATE_TEST_SUITE_P(Scripts, SessionPolls, testing::Values(
    SessionCase{"empty", "", "..", true, "..", PlaybackState::playedOut},
    SessionCase{"keys", "13t", "....", true, "13t.", PlaybackState::playedOut},
    SessionCase{"pauses", "1\\p2;t\\p3;", "........", true, "1..t....", PlaybackState::playedOut},
    SessionCase{"pausesInARowAddUp", "\\p1;\\p2;5", ".....", true, "...5.", PlaybackState::playedOut},
    SessionCase{"escapes", "\\x31\\x74\\e", "...", true, "1tE", PlaybackState::playing},
    SessionCase{"backslashAndEmptyPause", "\\\\\\p0; ", "...", true, "\\ .", PlaybackState::playedOut},
    SessionCase{"keyboardIgnoredWhilePlaying", "\\p2;1", ".3.3t..", true, "..1.", PlaybackState::playedOut},
    SessionCase{"keyboardAfterTheEnd", "1", "..2.", true, "1.2", PlaybackState::playedOut},
    SessionCase{"escEndsThePlaybackAndReachesTheProgram", "\\p5;1", ".3E..", true, ".E.", PlaybackState::stopped},
    SessionCase{"breakInTheScript", "a\\x03b", "...", true, "a!", PlaybackState::playing},
    SessionCase{"noKeyboardEndsWithTheScript", "ab", "....", false, "ab!", PlaybackState::playedOut},
    SessionCase{"noKeyboardTypesNothing", "\\p3;a", ".x.x...", false, "...a!", PlaybackState::playedOut}),
    [](const auto& info) { return std::string(info.param.name); });

// A key read before the script is over reads through the pauses before it,
// as the capture tool reads them.
TEST(Session, AReadSpendsThePausesBeforeTheKey)
{
    headless::Session script;
    script.keys = platform::parseKeyScript("\\p4;7\\p1;8").value();
    headless::begin(std::move(script));
    EXPECT_EQ(platform::readKey(), '7');
    EXPECT_FALSE(platform::keyWaiting());
    EXPECT_EQ(platform::readKey(), '8');
    EXPECT_EQ(platform::session().charactersRead, 2u);
    headless::end();
}

// The recorder sees what the program sees: the keys read, each after the
// polls before it that found none, whether they came from the keyboard or a
// script.
TEST(Session, TheRecorderNotesEveryPoll)
{
    headless::Session script;
    script.keys = platform::parseKeyScript("1\\p2;").value();
    headless::begin(std::move(script));
    platform::Session* s = &platform::session();
    s->keyboard = true;
    s->records = true;
    platform::startRecording(&s->recorder);
    auto poll = [] { return platform::keyWaiting() ? platform::readKey() : std::uint8_t{0}; };
    EXPECT_EQ(poll(), '1');
    EXPECT_EQ(poll(), 0);
    EXPECT_EQ(poll(), 0);
    EXPECT_EQ(poll(), 0);  // the keyboard's now
    platform::KeyMeaning typed;
    typed.action = platform::KeyAction::keystrokes;
    typed.count = 2;
    typed.keystrokes[0].character = 't';
    typed.keystrokes[1].character = platform::escapeKey;
    EXPECT_EQ(platform::typeKeys(s, &platform::machine(), &typed), 2u);
    EXPECT_EQ(poll(), 't');
    EXPECT_EQ(poll(), platform::escapeKey);
    EXPECT_EQ(platform::stopRecording(&s->recorder), "\\v2;1\\p3;t\\e");
    headless::end();
}

}  // namespace
