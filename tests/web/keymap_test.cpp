// The page's key events as the keys that the key rules know; the rules
// themselves are tested in tests/key_rules_test.cpp.
#include "platform/web/keymap.h"

#include "support/key_press_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using platform::Key;
using platform::KeyAction;
using platform::KeyPress;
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

// One keydown event of the page and the key it is.
struct Translation {
    std::string name;
    std::string key;
    std::string code;
    Modifiers held;
    KeyPress press;
};

void PrintTo(const Translation& t, std::ostream* out) { *out << t.name; }

// As the page hands a keydown over: its modifiers and repeat as bits.
PageKey pageKey(const std::string& key, const std::string& code, Modifiers held)
{
    unsigned bits = (held.ctrl ? 1u : 0u) | (held.shift ? 2u : 0u) | (held.alt ? 4u : 0u) | (held.meta ? 8u : 0u) |
                    (held.repeat ? 16u : 0u);
    return web::keyDownOf(key, code, bits);
}

class PageKeyTranslationTest : public testing::TestWithParam<Translation> {};

TEST_P(PageKeyTranslationTest, IsTheKeyItStandsFor)
{
    const Translation& t = GetParam();
    PageKey event = pageKey(t.key, t.code, t.held);
    EXPECT_EQ(keyPressText(web::keyPressOf(&event)), keyPressText(t.press));
}

constexpr Modifiers shift{.shift = true};
constexpr Modifiers ctrl{.ctrl = true};

KeyPress pressOf(Key key, char letter, std::string_view text, Modifiers held)
{
    KeyPress press;
    press.key = key;
    press.letter = letter;
    press.text = text;
    press.ctrl = held.ctrl;
    press.shift = held.shift;
    press.alt = held.alt;
    press.repeat = held.repeat;
    return press;
}

KeyPress named(Key key, Modifiers held = {}) { return pressOf(key, 0, "", held); }

KeyPress typed(std::string_view text, char letter = 0, Modifiers held = {}) { return pressOf(Key::none, letter, text, held); }

INSTANTIATE_TEST_SUITE_P(Named, PageKeyTranslationTest, testing::Values(
    Translation{"Escape", "Escape", "Escape", {}, named(Key::escape)},
    Translation{"KeypadEnter", "Enter", "NumpadEnter", {}, named(Key::enter)},
    Translation{"AltEnterHeld", "Enter", "Enter", {.alt = true, .repeat = true}, named(Key::enter, {.alt = true, .repeat = true})},
    Translation{"Backspace", "Backspace", "Backspace", {}, named(Key::backspace)},
    Translation{"ShiftTab", "Tab", "Tab", shift, named(Key::tab, shift)},
    Translation{"CtrlPause", "Pause", "Pause", ctrl, named(Key::pause, ctrl)},
    // Chromium names Ctrl+Pause "Cancel".
    Translation{"CtrlBreakAsCancel", "Cancel", "Pause", ctrl, named(Key::cancel, ctrl)},
    Translation{"PrintScreen", "PrintScreen", "PrintScreen", {}, named(Key::printScreen)},
    Translation{"Up", "ArrowUp", "ArrowUp", {}, named(Key::up)},
    Translation{"Down", "ArrowDown", "ArrowDown", {}, named(Key::down)},
    Translation{"CtrlLeft", "ArrowLeft", "ArrowLeft", ctrl, named(Key::left, ctrl)},
    Translation{"Right", "ArrowRight", "ArrowRight", {}, named(Key::right)},
    Translation{"Home", "Home", "Home", {}, named(Key::home)},
    Translation{"End", "End", "End", {}, named(Key::end)},
    Translation{"PageUp", "PageUp", "PageUp", {}, named(Key::pageUp)},
    Translation{"PageDown", "PageDown", "PageDown", {}, named(Key::pageDown)},
    Translation{"Insert", "Insert", "Insert", {}, named(Key::insert)},
    // NumLock off: the browser names the keypad keys as the cursor keys.
    Translation{"KeypadDeleteNumLockOff", "Delete", "NumpadDecimal", {}, named(Key::del)},
    Translation{"F1", "F1", "F1", {}, named(Key::f1)},
    Translation{"F9", "F9", "F9", {}, named(Key::f9)},
    Translation{"F12", "F12", "F12", {}, named(Key::f12)},
    Translation{"ShiftAlone", "Shift", "ShiftLeft", shift, named(Key::none, shift)},
    Translation{"DeadKey", "Dead", "BracketLeft", {}, named(Key::none)},
    Translation{"Unidentified", "Unidentified", "", {}, named(Key::none)},
    Translation{"F13", "F13", "F13", {}, named(Key::none)}),
    [](const auto& info) { return info.param.name; });

// A one-character key is its text; letters also give the letter for
// Ctrl+letter, by the layout, or by the US position where it has no Latin one.
INSTANTIATE_TEST_SUITE_P(Characters, PageKeyTranslationTest, testing::Values(
    Translation{"LetterT", "t", "KeyT", {}, typed("t", 't')},
    Translation{"ShiftT", "T", "KeyT", shift, typed("T", 't', shift)},
    Translation{"Digit3", "3", "Digit3", {}, typed("3")},
    Translation{"Space", " ", "Space", {}, typed(" ")},
    Translation{"KeypadDigitWithNumLock", "6", "Numpad6", {}, typed("6")},
    // The layout is the browser's: on AZERTY the key at Q types a.
    Translation{"AzertyA", "a", "KeyQ", {}, typed("a", 'a')},
    Translation{"CtrlShiftZ", "Z", "KeyZ", {.ctrl = true, .shift = true}, typed("Z", 'z', {.ctrl = true, .shift = true})},
    Translation{"CtrlCyrillicEf", "\xD1\x84", "KeyA", ctrl, typed("", 'a', ctrl)},
    Translation{"CyrillicOnAnotherKey", "\xD1\x84", "Digit1", {}, named(Key::none)},
    Translation{"BeyondAscii", "\xC3\xA9", "Digit2", {}, named(Key::none)},
    Translation{"EmptyKeyWithCtrl", "", "KeyA", ctrl, named(Key::none, ctrl)},
    // AltGr arrives as Ctrl+Alt.
    Translation{"AltGrAt", "@", "KeyQ", {.ctrl = true, .alt = true}, typed("@", 0, {.ctrl = true, .alt = true})}),
    [](const auto& info) { return info.param.name; });

struct Meaning {
    std::string name;
    std::string key;
    std::string code;
    Modifiers held;
    KeyAction action;
    // Empty when the press types nothing. An extended key gives two bytes, 0 and then a code, so
    // Up is {0, 72}.
    std::vector<std::uint8_t> characters;
};

void PrintTo(const Meaning& m, std::ostream* out) { *out << m.name; }

class PageKeyMeaningTest : public testing::TestWithParam<Meaning> {};

// What the page does with a few keys, through the rules: its own keys (F9
// records, F1 shows the card of the keys), and Meta left to the system
// and the browser.
TEST_P(PageKeyMeaningTest, IsTakenByTheConsoleOrThePageOrLeftToTheBrowser)
{
    const Meaning& m = GetParam();
    PageKey event = pageKey(m.key, m.code, m.held);
    platform::KeyMeaning meaning = web::mapPageKey(&event);
    EXPECT_EQ(meaning.action, m.action);
    platform::TypeAhead buffer;
    platform::typeKeystrokes(&buffer, &meaning);
    std::vector<std::uint8_t> characters;
    while (platform::characterWaiting(&buffer)) characters.push_back(platform::takeCharacter(&buffer));
    EXPECT_EQ(characters, m.characters);
}

INSTANTIATE_TEST_SUITE_P(Page, PageKeyMeaningTest, testing::Values(
    Meaning{"F12", "F12", "F12", {}, KeyAction::screenshot, {}},
    Meaning{"F12Held", "F12", "F12", {.repeat = true}, KeyAction::held, {}},
    Meaning{"F9Records", "F9", "F9", {}, KeyAction::toggleRecording, {}},
    Meaning{"F1ShowsTheCard", "F1", "F1", {}, KeyAction::toggleKeyCard, {}},
    Meaning{"F2GoesToTheProgram", "F2", "F2", {}, KeyAction::keystrokes, {0, 60}},
    Meaning{"CtrlRight", "ArrowRight", "ArrowRight", ctrl, KeyAction::keystrokes, {0, 116}},
    Meaning{"CtrlDigit", "1", "Digit1", ctrl, KeyAction::keystrokes, {'1'}},
    Meaning{"CtrlC", "c", "KeyC", ctrl, KeyAction::programBreak, {}},
    Meaning{"MetaLetter", "r", "KeyR", {.meta = true}, KeyAction::none, {}},
    Meaning{"MetaArrow", "ArrowLeft", "ArrowLeft", {.meta = true}, KeyAction::none, {}},
    Meaning{"MetaF12", "F12", "F12", {.meta = true}, KeyAction::none, {}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
