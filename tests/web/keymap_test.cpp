/*
 * Checks how keydown events of a web page become the bytes a DOS program reads from its console,
 * and which keys are taken for something else. Each table row holds the fields of one event and
 * the outcome it must have. PageKeyTest passes the event to web::mapPageKey and, if a keystroke
 * results, through an empty platform::TypeAhead, then compares the bytes read back.
 * PageKeyActionTest stops after the mapping and compares the action, which is where a break, a
 * screenshot and a held key are told apart.
 */
#include "platform/web/keymap.h"
#include "platform/type_ahead.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using web::KeyAction;
using web::PageKey;

// The fields start false, so a row names just what is held and {} means no modifier. Designated
// initialisers have to follow this order, ctrl before shift before alt.
struct Modifiers {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool meta = false;
    bool repeat = false;
};

// One keydown event of the page and what the console then hands out.
struct Press {
    // Goes unchanged into the GoogleTest name, so it must have no spaces or punctuation and be
    // unique within its table.
    std::string name;
    // What the key gives under the user's layout, in UTF-8, while code names the physical position
    // after the US layout. The two differ in AzertyA: key a, code KeyQ.
    std::string key;
    std::string code;
    Modifiers held;
    // Empty when the press types nothing. An extended key gives two bytes, 0 and then a code, so
    // Up is {0, 72}.
    std::vector<std::uint8_t> characters;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// Press. A failure then shows the row's name.
void PrintTo(const Press& press, std::ostream* out) { *out << press.name; }

// The values go in by position, and the last five are all bool: two of them swapped would still
// compile.
PageKey pageKey(const Press& press)
{
    return {press.key, press.code, press.held.ctrl, press.held.shift, press.held.alt, press.held.meta, press.held.repeat};
}

// Runs one press through both stages, mapping and type-ahead buffer. The buffer is local, so no
// bytes carry over from one row to the next. It is drained until empty because one keystroke can
// yield two bytes: Shift+Tab goes in once and comes out as 0, 15.
std::vector<std::uint8_t> consoleCharacters(const Press& press)
{
    PageKey key = pageKey(press);
    web::MappedKey mapped = web::mapPageKey(&key);
    std::vector<std::uint8_t> characters;
    // Any other action ends here with an empty list, so a row that expects no characters passes
    // whichever of those actions it gets.
    if (mapped.action != KeyAction::keystroke) return characters;
    platform::TypeAhead buffer;
    // The fatal ASSERT_TRUE would not compile here, as it needs a function that returns void.
    EXPECT_TRUE(platform::typeKeystroke(&buffer, mapped.keystroke));
    while (platform::characterWaiting(&buffer)) characters.push_back(platform::takeCharacter(&buffer));
    return characters;
}

class PageKeyTest : public testing::TestWithParam<Press> {};

TEST_P(PageKeyTest, GivesItsDosCharacters)
{
    const Press& press = GetParam();
    EXPECT_EQ(consoleCharacters(press), press.characters);
}

constexpr Modifiers shift{.shift = true};
constexpr Modifiers ctrl{.ctrl = true};
constexpr Modifiers ctrlShift{.ctrl = true, .shift = true};
constexpr Modifiers alt{.alt = true};
constexpr Modifiers meta{.meta = true};

// The character comes from key and not from code, so Shift+3 gives # with no shift table here.
// Ctrl or Alt held with a digit, and Alt with a letter, leave the character as it is.
INSTANTIATE_TEST_SUITE_P(Printable, PageKeyTest, testing::Values(
    Press{"LetterT", "t", "KeyT", {}, {'t'}},
    Press{"ShiftT", "T", "KeyT", shift, {'T'}},
    Press{"Digit3", "3", "Digit3", {}, {'3'}},
    Press{"ShiftDigit3", "#", "Digit3", shift, {'#'}},
    Press{"Space", " ", "Space", {}, {' '}},
    Press{"Tilde", "~", "Backquote", shift, {'~'}},
    Press{"KeypadDigitWithNumLock", "6", "Numpad6", {}, {'6'}},
    Press{"KeypadPlus", "+", "NumpadAdd", {}, {'+'}},
    // The layout is the browser's: on AZERTY the key at Q types a.
    Press{"AzertyA", "a", "KeyQ", {}, {'a'}},
    Press{"CtrlDigit", "1", "Digit1", ctrl, {'1'}},
    Press{"AltLetter", "x", "KeyX", alt, {'x'}},
    // AltGr arrives as Ctrl+Alt; what it types is a character, not a Ctrl+letter.
    Press{"AltGrAt", "@", "KeyQ", {.ctrl = true, .alt = true}, {'@'}}),
    [](const auto& info) { return info.param.name; });

// Ctrl with a letter gives the letter's place in the alphabet: a is 1, t is 20, z is 26, with or
// without Shift. A Latin letter in key wins over the position, so CtrlOnAzertyA gives 1 and not
// the 17 of Q.
INSTANTIATE_TEST_SUITE_P(Control, PageKeyTest, testing::Values(
    Press{"Escape", "Escape", "Escape", {}, {27}},
    Press{"Enter", "Enter", "Enter", {}, {13}},
    Press{"KeypadEnter", "Enter", "NumpadEnter", {}, {13}},
    Press{"Backspace", "Backspace", "Backspace", {}, {8}},
    Press{"Tab", "Tab", "Tab", {}, {9}},
    Press{"ShiftTab", "Tab", "Tab", shift, {0, 15}},
    Press{"CtrlA", "a", "KeyA", ctrl, {1}},
    Press{"CtrlShiftZ", "Z", "KeyZ", ctrlShift, {26}},
    Press{"CtrlT", "t", "KeyT", ctrl, {20}},
    // A layout without Latin letters: the letter of the key's US position.
    Press{"CtrlCyrillicEf", "\xD1\x84", "KeyA", ctrl, {1}},
    Press{"CtrlOnAzertyA", "a", "KeyQ", ctrl, {1}}),
    [](const auto& info) { return info.param.name; });

// The leading 0 tells the program that a key code follows. Ctrl selects another code for the same
// key: Left changes from 75 to 115. F1 to F10 run from 59 to 68, but F11 does not continue at 69;
// it is 133.
INSTANTIATE_TEST_SUITE_P(Extended, PageKeyTest, testing::Values(
    Press{"Up", "ArrowUp", "ArrowUp", {}, {0, 72}},
    Press{"Down", "ArrowDown", "ArrowDown", {}, {0, 80}},
    Press{"Left", "ArrowLeft", "ArrowLeft", {}, {0, 75}},
    Press{"Right", "ArrowRight", "ArrowRight", {}, {0, 77}},
    Press{"CtrlLeft", "ArrowLeft", "ArrowLeft", ctrl, {0, 115}},
    Press{"CtrlRight", "ArrowRight", "ArrowRight", ctrl, {0, 116}},
    Press{"CtrlUp", "ArrowUp", "ArrowUp", ctrl, {0, 141}},
    Press{"CtrlDown", "ArrowDown", "ArrowDown", ctrl, {0, 145}},
    Press{"Home", "Home", "Home", {}, {0, 71}},
    Press{"End", "End", "End", {}, {0, 79}},
    Press{"PageUp", "PageUp", "PageUp", {}, {0, 73}},
    Press{"PageDown", "PageDown", "PageDown", {}, {0, 81}},
    Press{"Insert", "Insert", "Insert", {}, {0, 82}},
    Press{"Delete", "Delete", "Delete", {}, {0, 83}},
    Press{"CtrlHome", "Home", "Home", ctrl, {0, 119}},
    Press{"CtrlEnd", "End", "End", ctrl, {0, 117}},
    Press{"CtrlPageUp", "PageUp", "PageUp", ctrl, {0, 132}},
    Press{"CtrlPageDown", "PageDown", "PageDown", ctrl, {0, 118}},
    // NumLock off: the browser names the keypad keys as the cursor keys.
    Press{"KeypadLeftNumLockOff", "ArrowLeft", "Numpad4", {}, {0, 75}},
    Press{"KeypadDeleteNumLockOff", "Delete", "NumpadDecimal", {}, {0, 83}},
    Press{"F1", "F1", "F1", {}, {0, 59}},
    Press{"F5", "F5", "F5", {}, {0, 63}},
    Press{"F10", "F10", "F10", {}, {0, 68}},
    Press{"F11", "F11", "F11", {}, {0, 133}}),
    [](const auto& info) { return info.param.name; });

// These must yield no byte at all, not even a 0. Names such as Shift or Dead are longer than one
// character and must not be typed as text, and Meta takes away letters and arrows alike.
INSTANTIATE_TEST_SUITE_P(Nothing, PageKeyTest, testing::Values(
    Press{"ShiftAlone", "Shift", "ShiftLeft", shift, {}},
    Press{"ControlAlone", "Control", "ControlLeft", ctrl, {}},
    Press{"DeadKey", "Dead", "BracketLeft", {}, {}},
    Press{"BeyondAscii", "\xC3\xA9", "Digit2", {}, {}},
    Press{"Unidentified", "Unidentified", "", {}, {}},
    Press{"EmptyKeyWithCtrl", "", "KeyA", ctrl, {}},
    Press{"CapsLock", "CapsLock", "CapsLock", {}, {}},
    Press{"PauseWithoutCtrl", "Pause", "Pause", {}, {}},
    Press{"MetaLetter", "r", "KeyR", meta, {}},
    Press{"MetaArrow", "ArrowLeft", "ArrowLeft", meta, {}}),
    [](const auto& info) { return info.param.name; });

struct Action {
    std::string name;
    std::string key;
    std::string code;
    Modifiers held;
    KeyAction action;
};

void PrintTo(const Action& action, std::ostream* out) { *out << action.name; }

class PageKeyActionTest : public testing::TestWithParam<Action> {};

// An event that is no keystroke must also leave the keystroke zeroed, so no stale character
// travels with a break or a screenshot.
TEST_P(PageKeyActionTest, IsTakenByTheConsoleOrThePage)
{
    const Action& expected = GetParam();
    PageKey key{expected.key, expected.code, expected.held.ctrl, expected.held.shift,
                expected.held.alt, expected.held.meta, expected.held.repeat};
    web::MappedKey mapped = web::mapPageKey(&key);
    EXPECT_EQ(mapped.action, expected.action);
    if (mapped.action != KeyAction::keystroke) {
        EXPECT_EQ(mapped.keystroke.character, 0);
        EXPECT_EQ(mapped.keystroke.scanCode, 0);
    }
}

// Repeats differ by key: a held F12 gives held, a held Alt+Enter gives none. CtrlAltC stays a
// keystroke although CtrlC breaks, because Ctrl+Alt stands for AltGr.
INSTANTIATE_TEST_SUITE_P(Actions, PageKeyActionTest, testing::Values(
    Action{"CtrlC", "c", "KeyC", ctrl, KeyAction::programBreak},
    Action{"CtrlShiftC", "C", "KeyC", ctrlShift, KeyAction::programBreak},
    Action{"CtrlCyrillicEs", "\xD1\x81", "KeyC", ctrl, KeyAction::programBreak},
    Action{"CtrlBreakAsCancel", "Cancel", "Pause", ctrl, KeyAction::programBreak},
    Action{"CtrlPause", "Pause", "Pause", ctrl, KeyAction::programBreak},
    Action{"AltEnter", "Enter", "Enter", alt, KeyAction::toggleFullScreen},
    Action{"AltEnterHeld", "Enter", "Enter", {.alt = true, .repeat = true}, KeyAction::none},
    // F12 and Print Screen are the page's own (and Meta+F12 the system's).
    Action{"F12", "F12", "F12", {}, KeyAction::screenshot},
    Action{"CtrlShiftF12", "F12", "F12", ctrlShift, KeyAction::screenshot},
    Action{"PrintScreen", "PrintScreen", "PrintScreen", {}, KeyAction::screenshot},
    Action{"F12Held", "F12", "F12", {.repeat = true}, KeyAction::held},
    Action{"MetaF12", "F12", "F12", meta, KeyAction::none},
    Action{"LetterC", "c", "KeyC", {}, KeyAction::keystroke},
    Action{"CtrlAltC", "c", "KeyC", {.ctrl = true, .alt = true}, KeyAction::keystroke}),
    [](const auto& info) { return info.param.name; });

}  // namespace
