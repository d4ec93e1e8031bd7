// The rules that every backend's keys go through, on keys as the backends
// describe them. Each backend's own table (SDL's scancodes, the page's key
// names) is tested beside it.
#include "platform/key_rules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using platform::Key;
using platform::KeyAction;
using platform::KeyPress;

// One key press, the keys the backend keeps for itself, and what must come of them. Rows whose
// action is not keystrokes expect no characters.
struct Rule {
    // Also becomes part of the test's name, so it may hold only letters, digits and underscores,
    // and must be unique within its suite.
    std::string name;
    KeyPress press;
    KeyAction action;
    std::vector<std::uint8_t> characters;  // what the console hands out
    // A row that leaves this out gets a backend that records, so F9 is kept from the program, but
    // with neither key card nor selection mark, so F1 and F2 reach it.
    platform::OwnKeys own{.recording = true};
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of Rule.
// Without it a failure would print the row's raw bytes.
void PrintTo(const Rule& rule, std::ostream* out) { *out << rule.name; }

// The flags go by position, and the compiler cannot tell one bool from another: Shift+F9 is
// key(Key::f9, false, shift), while key(Key::f9, shift) would silently press Ctrl.
KeyPress key(Key k, bool ctrl = false, bool shift = false, bool alt = false, bool repeat = false)
{
    return {.key = k, .ctrl = ctrl, .shift = shift, .alt = alt, .repeat = repeat};
}

// Carries no text. That is why Ctrl+Alt+C made with it types nothing, while the Ctrl+Alt row that
// types @ builds its press by hand with a text.
KeyPress letter(char c, bool ctrl, bool alt = false) { return {.letter = c, .ctrl = ctrl, .alt = alt}; }

// A press known only by what it types, with neither key nor letter set.
KeyPress text(std::string_view typed) { return {.text = typed}; }

class KeyRuleTest : public testing::TestWithParam<Rule> {};

// Takes a press through the whole path: meaningOf gives the action and the keystrokes,
// typeKeystrokes puts them in the buffer, and the characters are taken out one by one as the
// program would read them.
TEST_P(KeyRuleTest, MeansItsActionAndCharacters)
{
    const Rule& rule = GetParam();
    platform::KeyMeaning meaning = platform::meaningOf(&rule.press, rule.own);
    EXPECT_EQ(meaning.action, rule.action);
    // New for each row, so nothing typed by one case can be read by the next.
    platform::TypeAhead buffer;
    unsigned typed = platform::typeKeystrokes(&buffer, &meaning);
    std::vector<std::uint8_t> characters;
    while (platform::characterWaiting(&buffer)) characters.push_back(platform::takeCharacter(&buffer));
    EXPECT_EQ(characters, rule.characters);
    // The count is of characters, not of keys: the Up arrow gives 0 and 72 and must count as 2. An
    // action without keystrokes must count 0.
    EXPECT_EQ(typed, rule.characters.size());
}

// These only give names to the flags in the calls below; each is plain true, and its place in the
// call decides what it sets.
constexpr bool ctrl = true;
constexpr bool shift = true;
constexpr bool alt = true;
// Goes in the last place of key(), as the repeat flag.
constexpr bool held = true;
// With nothing to record, F9 is an ordinary key and reaches the program as 0, 67, with Shift or
// without.
constexpr platform::OwnKeys noRecording{};
// Takes F1 away from the program; F2 still arrives as 0, 60.
constexpr platform::OwnKeys withCard{.recording = true, .keyCard = true};
// Takes F2 away from the program, while F1 still arrives as 0, 59 and F3 as 0, 61.
constexpr platform::OwnKeys withMark{.selectionMark = true};

// Ctrl with a letter types the letter's place in the alphabet: a gives 1, z gives 26, and m gives
// 13, the same character as Enter. Shift makes no difference to Enter but turns Tab from the
// single 9 into the pair 0, 15. Ctrl with no letter known means nothing.
INSTANTIATE_TEST_SUITE_P(Control, KeyRuleTest, testing::Values(
    Rule{"Esc", key(Key::escape), KeyAction::keystrokes, {27}},
    Rule{"Enter", key(Key::enter), KeyAction::keystrokes, {13}},
    Rule{"ShiftEnter", key(Key::enter, false, shift), KeyAction::keystrokes, {13}},
    Rule{"Backspace", key(Key::backspace), KeyAction::keystrokes, {8}},
    Rule{"Tab", key(Key::tab), KeyAction::keystrokes, {9}},
    Rule{"ShiftTab", key(Key::tab, false, shift), KeyAction::keystrokes, {0, 15}},
    Rule{"CtrlA", letter('a', ctrl), KeyAction::keystrokes, {1}},
    Rule{"CtrlM", letter('m', ctrl), KeyAction::keystrokes, {13}},
    Rule{"CtrlZ", letter('z', ctrl), KeyAction::keystrokes, {26}},
    Rule{"CtrlWithoutALetter", KeyPress{.ctrl = true}, KeyAction::none, {}},
    // Ctrl+Alt is AltGr: it types what the layout puts there.
    Rule{"CtrlAltLetterTypesItsText", {.letter = 'q', .text = "@", .ctrl = true, .alt = true},
         KeyAction::keystrokes, {'@'}},
    Rule{"LetterWithoutCtrlTypesItsText", {.letter = 'a', .text = "a"}, KeyAction::keystrokes, {'a'}}),
    [](const auto& info) { return info.param.name; });

// A break leaves nothing in the buffer: Ctrl+C does not type a 3. Ctrl+Alt+C must not break, since
// Ctrl+Alt is AltGr and the press is then judged by its text, of which it has none here.
INSTANTIATE_TEST_SUITE_P(Break, KeyRuleTest, testing::Values(
    Rule{"CtrlC", letter('c', ctrl), KeyAction::programBreak, {}},
    Rule{"CtrlPause", key(Key::pause, ctrl), KeyAction::programBreak, {}},
    Rule{"Cancel", key(Key::cancel), KeyAction::programBreak, {}},
    Rule{"PauseAlone", key(Key::pause), KeyAction::none, {}},
    Rule{"CtrlAltC", letter('c', ctrl, alt), KeyAction::none, {}}),
    [](const auto& info) { return info.param.name; });

// The backend's own keys, with any modifier, act once however long they are held.
INSTANTIATE_TEST_SUITE_P(OwnKeys, KeyRuleTest, testing::Values(
    Rule{"AltEnter", key(Key::enter, false, false, alt), KeyAction::toggleFullScreen, {}},
    Rule{"AltEnterHeld", key(Key::enter, false, false, alt, held), KeyAction::none, {}},
    Rule{"F12", key(Key::f12), KeyAction::screenshot, {}},
    Rule{"CtrlShiftF12", key(Key::f12, ctrl, shift), KeyAction::screenshot, {}},
    Rule{"PrintScreen", key(Key::printScreen), KeyAction::screenshot, {}},
    Rule{"F12Held", key(Key::f12, false, false, false, held), KeyAction::held, {}},
    Rule{"F9", key(Key::f9), KeyAction::toggleRecording, {}},
    Rule{"CtrlF9", key(Key::f9, ctrl), KeyAction::toggleRecording, {}},
    Rule{"F9Held", key(Key::f9, false, false, false, held), KeyAction::held, {}},
    Rule{"ShiftF9", key(Key::f9, false, shift), KeyAction::toggleRecordingWithGif, {}},
    Rule{"CtrlShiftF9", key(Key::f9, ctrl, shift), KeyAction::toggleRecordingWithGif, {}},
    Rule{"ShiftF9Held", key(Key::f9, false, shift, false, held), KeyAction::held, {}},
    Rule{"ShiftF9WhereNothingRecords", key(Key::f9, false, shift), KeyAction::keystrokes, {0, 67}, noRecording},
    Rule{"F9WhereNothingRecords", key(Key::f9), KeyAction::keystrokes, {0, 67}, noRecording},
    Rule{"F1ShowsTheCard", key(Key::f1), KeyAction::toggleKeyCard, {}, withCard},
    Rule{"ShiftF1ShowsTheCard", key(Key::f1, false, shift), KeyAction::toggleKeyCard, {}, withCard},
    Rule{"F1Held", key(Key::f1, false, false, false, held), KeyAction::held, {}, withCard},
    Rule{"F2BesideTheCard", key(Key::f2), KeyAction::keystrokes, {0, 60}, withCard},
    Rule{"F2OutlinesTheSelected", key(Key::f2), KeyAction::toggleSelectionMark, {}, withMark},
    Rule{"CtrlF2OutlinesTheSelected", key(Key::f2, ctrl), KeyAction::toggleSelectionMark, {}, withMark},
    Rule{"F2Held", key(Key::f2, false, false, false, held), KeyAction::held, {}, withMark},
    Rule{"F1BesideTheMark", key(Key::f1), KeyAction::keystrokes, {0, 59}, withMark},
    Rule{"F3BesideTheMark", key(Key::f3), KeyAction::keystrokes, {0, 61}, withMark}),
    [](const auto& info) { return info.param.name; });

// Every extended key's scan code, plain and with Ctrl; Shift changes none.
INSTANTIATE_TEST_SUITE_P(Extended, KeyRuleTest, testing::Values(
    Rule{"Up", key(Key::up), KeyAction::keystrokes, {0, 72}},
    Rule{"Down", key(Key::down), KeyAction::keystrokes, {0, 80}},
    Rule{"Left", key(Key::left), KeyAction::keystrokes, {0, 75}},
    Rule{"Right", key(Key::right), KeyAction::keystrokes, {0, 77}},
    Rule{"Home", key(Key::home), KeyAction::keystrokes, {0, 71}},
    Rule{"End", key(Key::end), KeyAction::keystrokes, {0, 79}},
    Rule{"PageUp", key(Key::pageUp), KeyAction::keystrokes, {0, 73}},
    Rule{"PageDown", key(Key::pageDown), KeyAction::keystrokes, {0, 81}},
    Rule{"Insert", key(Key::insert), KeyAction::keystrokes, {0, 82}},
    Rule{"Delete", key(Key::del), KeyAction::keystrokes, {0, 83}},
    Rule{"CtrlUp", key(Key::up, ctrl), KeyAction::keystrokes, {0, 141}},
    Rule{"CtrlDown", key(Key::down, ctrl), KeyAction::keystrokes, {0, 145}},
    Rule{"CtrlLeft", key(Key::left, ctrl), KeyAction::keystrokes, {0, 115}},
    Rule{"CtrlRight", key(Key::right, ctrl), KeyAction::keystrokes, {0, 116}},
    Rule{"CtrlHome", key(Key::home, ctrl), KeyAction::keystrokes, {0, 119}},
    Rule{"CtrlEnd", key(Key::end, ctrl), KeyAction::keystrokes, {0, 117}},
    Rule{"CtrlPageUp", key(Key::pageUp, ctrl), KeyAction::keystrokes, {0, 132}},
    Rule{"CtrlPageDown", key(Key::pageDown, ctrl), KeyAction::keystrokes, {0, 118}},
    Rule{"CtrlInsert", key(Key::insert, ctrl), KeyAction::keystrokes, {0, 146}},
    Rule{"CtrlDelete", key(Key::del, ctrl), KeyAction::keystrokes, {0, 147}},
    Rule{"ShiftUp", key(Key::up, false, shift), KeyAction::keystrokes, {0, 72}},
    Rule{"UpHeld", key(Key::up, false, false, false, held), KeyAction::keystrokes, {0, 72}},
    // Where the backend shows no card of the keys, F1 reaches the program,
    // which ignores 0, 59.
    Rule{"F1", key(Key::f1), KeyAction::keystrokes, {0, 59}},
    Rule{"F2", key(Key::f2), KeyAction::keystrokes, {0, 60}},
    Rule{"F3", key(Key::f3), KeyAction::keystrokes, {0, 61}},
    Rule{"F4", key(Key::f4), KeyAction::keystrokes, {0, 62}},
    Rule{"F5", key(Key::f5), KeyAction::keystrokes, {0, 63}},
    Rule{"F6", key(Key::f6), KeyAction::keystrokes, {0, 64}},
    Rule{"F7", key(Key::f7), KeyAction::keystrokes, {0, 65}},
    Rule{"F8", key(Key::f8), KeyAction::keystrokes, {0, 66}},
    Rule{"F10", key(Key::f10), KeyAction::keystrokes, {0, 68}},
    Rule{"F11", key(Key::f11), KeyAction::keystrokes, {0, 133}},
    Rule{"CtrlF1", key(Key::f1, ctrl), KeyAction::keystrokes, {0, 59}}),
    [](const auto& info) { return info.param.name; });

// Text comes as UTF-8, and only printable ASCII gets through: the two bytes of the accented letter
// and 0x7F are dropped, and the rest keep their order. When nothing is left, as with the three
// bytes of the euro sign, the action is none and not keystrokes with an empty list. In the
// literal, the space before b also ends the escape \xA9; with b directly after it, b would be read
// as another hex digit.
INSTANTIATE_TEST_SUITE_P(Text, KeyRuleTest, testing::Values(
    Rule{"Letter", text("t"), KeyAction::keystrokes, {'t'}},
    Rule{"Space", text(" "), KeyAction::keystrokes, {' '}},
    Rule{"Tilde", text("~"), KeyAction::keystrokes, {'~'}},
    Rule{"SeveralKeepTheAsciiOnesInOrder", text("a\xC3\xA9 b\x7F~"), KeyAction::keystrokes, {'a', ' ', 'b', '~'}},
    Rule{"BeyondAscii", text("\xE2\x82\xAC"), KeyAction::none, {}},
    Rule{"NoKeyAndNoText", KeyPress{}, KeyAction::none, {}}),
    [](const auto& info) { return info.param.name; });

// The meaning itself holds all 20 keystrokes; the limit is applied only when they go into the
// buffer.
TEST(KeyRules, KeystrokesThatDoNotFitAreDroppedAndNotCounted)
{
    // Has to be longer than typeAheadKeystrokes, or nothing would be dropped and the last check
    // would fail.
    std::string many(20, 'x');
    KeyPress press = text(many);
    platform::KeyMeaning meaning = platform::meaningOf(&press, {});
    // Stops the test here if the text was already cut, since the count below would then say
    // nothing about a full buffer.
    ASSERT_EQ(meaning.count, 20);
    platform::TypeAhead buffer;
    // The return value is what went in, not what was asked for, so a caller can tell from it that
    // some were lost.
    EXPECT_EQ(platform::typeKeystrokes(&buffer, &meaning), platform::typeAheadKeystrokes);
}

}  // namespace
