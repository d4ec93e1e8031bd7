// SDL's key events as the keys that the key rules know; the rules
// themselves are tested in tests/key_rules_test.cpp.
#include "platform/window/keymap.h"

#include "support/key_press_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

using platform::Key;
using platform::KeyAction;
using platform::KeyPress;

// Takes the scancode, which is the key's position, apart from the symbol, which is what the layout
// puts there, so that a case can make the two disagree. SDL_SCANCODE_Q with SDLK_a is the key that
// types a on a French keyboard.
SDL_Event keyDown(SDL_Scancode scancode, SDL_Keycode symbol, std::uint16_t modifiers = KMOD_NONE, bool repeat = false)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    // SDL keeps the repeat flag as a number, nonzero when the press comes from a key held down.
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = symbol;
    event.key.keysym.mod = modifiers;
    return event;
}

// Builds the event that carries typed text as UTF-8, with no key or modifiers in it.
SDL_Event textInput(const char* utf8)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // The copy stops one byte short of the field, so a longer text would be cut there; a shorter
    // one is filled up with zeros.
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    return event;
}

// One row of the tables below: the event goes through keyPressOf and has to come out as press. The
// name serves both the failure message and, through translationName, the test's own name.
struct Translation {
    std::string name;
    SDL_Event event;
    KeyPress press;
};

// googletest finds this by the argument's namespace, so it must stay beside Translation; without
// it a failing case would be shown as raw bytes.
void PrintTo(const Translation& t, std::ostream* out) { *out << t.name; }

// Holds no state of its own; it lets one test body run over the Keys, Letters and Keypad tables.
class KeyTranslationTest : public testing::TestWithParam<Translation> {};

TEST_P(KeyTranslationTest, IsTheKeyItStandsFor)
{
    const Translation& t = GetParam();
    // Both sides are compared as text, so a failure reads as two key presses. The check sees only
    // what keyPressText writes out, so a field added to KeyPress has to be written there too
    // before these tables can test it.
    EXPECT_EQ(keyPressText(window::keyPressOf(&t.event)), keyPressText(t.press));
}

// The left-hand keys stand in for each modifier; rows about the right-hand ones spell out
// KMOD_RCTRL or KMOD_RALT.
constexpr std::uint16_t shift = KMOD_LSHIFT;
constexpr std::uint16_t ctrl = KMOD_LCTRL;
constexpr std::uint16_t numLock = KMOD_NUM;

// The press a row expects. A letter of 0 means none, and repeat and text keep their defaults, so
// the rows that need those write out a KeyPress instead.
KeyPress named(Key key, std::uint16_t modifiers = KMOD_NONE, char letter = 0)
{
    // SDL's KMOD_CTRL, KMOD_SHIFT and KMOD_ALT each cover the left and the right key, so
    // KMOD_RCTRL | shift gives ctrl and shift true and alt false. NumLock has no field here and
    // drops out.
    return {.key = key,
            .letter = letter,
            .ctrl = (modifiers & KMOD_CTRL) != 0,
            .shift = (modifiers & KMOD_SHIFT) != 0,
            .alt = (modifiers & KMOD_ALT) != 0};
}

// googletest accepts no spaces or punctuation in a parameter's name, so "Shift+Tab" becomes
// "Shift_Tab". Names must stay unique within a table after this: two that differ only in
// punctuation would clash.
std::string translationName(const testing::TestParamInfo<Translation>& info)
{
    std::string name;
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold for bytes outside ASCII.
    for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// Keys that have names, with the modifiers passed along. "Cancel by its symbol" has no known
// scancode, so only the symbol can identify it. Shift alone and Ctrl+3 name no key and no letter,
// yet still report their modifier.
INSTANTIATE_TEST_SUITE_P(Keys, KeyTranslationTest, testing::Values(
    Translation{"Esc", keyDown(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), named(Key::escape)},
    Translation{"Enter", keyDown(SDL_SCANCODE_RETURN, SDLK_RETURN), named(Key::enter)},
    Translation{"keypad Enter", keyDown(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, numLock), named(Key::enter)},
    Translation{"right Alt+Enter", keyDown(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RALT), named(Key::enter, KMOD_RALT)},
    Translation{"Backspace", keyDown(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), named(Key::backspace)},
    Translation{"Shift+Tab", keyDown(SDL_SCANCODE_TAB, SDLK_TAB, shift), named(Key::tab, shift)},
    Translation{"Ctrl+Pause", keyDown(SDL_SCANCODE_PAUSE, SDLK_PAUSE, ctrl), named(Key::pause, ctrl)},
    Translation{"Cancel", keyDown(SDL_SCANCODE_CANCEL, SDLK_CANCEL), named(Key::cancel)},
    Translation{"Cancel by its symbol", keyDown(SDL_SCANCODE_UNKNOWN, SDLK_CANCEL), named(Key::cancel)},
    Translation{"Print Screen", keyDown(SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN), named(Key::printScreen)},
    Translation{"Up", keyDown(SDL_SCANCODE_UP, SDLK_UP), named(Key::up)},
    Translation{"Down", keyDown(SDL_SCANCODE_DOWN, SDLK_DOWN), named(Key::down)},
    Translation{"Left", keyDown(SDL_SCANCODE_LEFT, SDLK_LEFT), named(Key::left)},
    Translation{"right Ctrl+Right", keyDown(SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_RCTRL), named(Key::right, KMOD_RCTRL)},
    Translation{"Home", keyDown(SDL_SCANCODE_HOME, SDLK_HOME), named(Key::home)},
    Translation{"End", keyDown(SDL_SCANCODE_END, SDLK_END), named(Key::end)},
    Translation{"PgUp", keyDown(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP), named(Key::pageUp)},
    Translation{"PgDn", keyDown(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN), named(Key::pageDown)},
    Translation{"Ins", keyDown(SDL_SCANCODE_INSERT, SDLK_INSERT), named(Key::insert)},
    Translation{"Del", keyDown(SDL_SCANCODE_DELETE, SDLK_DELETE), named(Key::del)},
    Translation{"F1", keyDown(SDL_SCANCODE_F1, SDLK_F1), named(Key::f1)},
    Translation{"F9", keyDown(SDL_SCANCODE_F9, SDLK_F9), named(Key::f9)},
    Translation{"F12", keyDown(SDL_SCANCODE_F12, SDLK_F12), named(Key::f12)},
    Translation{"F12 held down", keyDown(SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, true),
                {.key = Key::f12, .repeat = true}},
    Translation{"Shift alone", keyDown(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, shift), named(Key::none, shift)},
    Translation{"Ctrl+3 (no letter)", keyDown(SDL_SCANCODE_3, SDLK_3, ctrl), named(Key::none, ctrl)}),
    translationName);

// The letter for Ctrl+letter, by the layout, or by the US position where
// the layout has no Latin letter; the text comes in its own event.
INSTANTIATE_TEST_SUITE_P(Letters, KeyTranslationTest, testing::Values(
    Translation{"a", keyDown(SDL_SCANCODE_A, SDLK_a), named(Key::none, KMOD_NONE, 'a')},
    Translation{"Ctrl+a", keyDown(SDL_SCANCODE_A, SDLK_a, ctrl), named(Key::none, ctrl, 'a')},
    Translation{"right Ctrl+Shift+q", keyDown(SDL_SCANCODE_Q, SDLK_q, KMOD_RCTRL | shift),
                named(Key::none, KMOD_RCTRL | shift, 'q')},
    Translation{"Ctrl+a on a French keyboard (US Q position)", keyDown(SDL_SCANCODE_Q, SDLK_a, ctrl),
                named(Key::none, ctrl, 'a')},
    Translation{"Ctrl+a on a Russian keyboard", keyDown(SDL_SCANCODE_A, 0x0444, ctrl), named(Key::none, ctrl, 'a')},
    Translation{"Ctrl+Alt+c", keyDown(SDL_SCANCODE_C, SDLK_c, ctrl | KMOD_LALT), named(Key::none, ctrl | KMOD_LALT, 'c')},
    Translation{"text a", textInput("a"), {.text = "a"}},
    Translation{"text e acute", textInput("\xC3\xA9"), {.text = "\xC3\xA9"}}),
    translationName);

// Shift inverts NumLock on the keypad; in digit mode the digit comes as text.
INSTANTIATE_TEST_SUITE_P(Keypad, KeyTranslationTest, testing::Values(
    Translation{"keypad 8, NumLock on", keyDown(SDL_SCANCODE_KP_8, SDLK_KP_8, numLock), named(Key::none)},
    Translation{"keypad 8, NumLock off", keyDown(SDL_SCANCODE_KP_8, SDLK_KP_8), named(Key::up)},
    Translation{"keypad 2, NumLock off", keyDown(SDL_SCANCODE_KP_2, SDLK_KP_2), named(Key::down)},
    Translation{"keypad 4, NumLock off", keyDown(SDL_SCANCODE_KP_4, SDLK_KP_4), named(Key::left)},
    Translation{"keypad 6, NumLock off", keyDown(SDL_SCANCODE_KP_6, SDLK_KP_6), named(Key::right)},
    Translation{"keypad 7, NumLock off", keyDown(SDL_SCANCODE_KP_7, SDLK_KP_7), named(Key::home)},
    Translation{"keypad 1, NumLock off", keyDown(SDL_SCANCODE_KP_1, SDLK_KP_1), named(Key::end)},
    Translation{"keypad 9, NumLock off", keyDown(SDL_SCANCODE_KP_9, SDLK_KP_9), named(Key::pageUp)},
    Translation{"keypad 3, NumLock off", keyDown(SDL_SCANCODE_KP_3, SDLK_KP_3), named(Key::pageDown)},
    Translation{"keypad 0, NumLock off", keyDown(SDL_SCANCODE_KP_0, SDLK_KP_0), named(Key::insert)},
    Translation{"keypad point, NumLock off", keyDown(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD), named(Key::del)},
    Translation{"keypad 5, NumLock off", keyDown(SDL_SCANCODE_KP_5, SDLK_KP_5), named(Key::none)},
    Translation{"Shift+keypad 8, NumLock on", keyDown(SDL_SCANCODE_KP_8, SDLK_KP_8, numLock | shift),
                named(Key::up, shift)},
    Translation{"Shift+keypad 8, NumLock off", keyDown(SDL_SCANCODE_KP_8, SDLK_KP_8, shift), named(Key::none, shift)},
    Translation{"Ctrl+keypad 4, NumLock off", keyDown(SDL_SCANCODE_KP_4, SDLK_KP_4, ctrl), named(Key::left, ctrl)}),
    translationName);

// What the window does with a few of them, through the rules: its own keys
// (F9 records here, F1 shows the key card, F2 outlines the selected object)
// and the keystrokes a press and its text give.
TEST(KeyEventTest, TheWindowTakesItsOwnKeys)
{
    struct Case {
        SDL_Event event;
        KeyAction action;
    };
    // The last row has a Cyrillic symbol on the C position, so the break has to be found by
    // position, as in the Letters table.
    for (const Case& c : {Case{keyDown(SDL_SCANCODE_F9, SDLK_F9), KeyAction::toggleRecording},
                          Case{keyDown(SDL_SCANCODE_F1, SDLK_F1), KeyAction::toggleKeyCard},
                          Case{keyDown(SDL_SCANCODE_F2, SDLK_F2), KeyAction::toggleSelectionMark},
                          Case{keyDown(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT), KeyAction::toggleFullScreen},
                          Case{keyDown(SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN), KeyAction::screenshot},
                          Case{keyDown(SDL_SCANCODE_C, 0x0441, KMOD_LCTRL), KeyAction::programBreak}}) {
        EXPECT_EQ(window::mapKeyEvent(&c.event).action, c.action) << c.event.key.keysym.scancode;
    }
}

TEST(KeyEventTest, EachPressGivesItsCharactersOnce)
{
    // A key typing text sends a key-down event and then a text event.
    std::vector<SDL_Event> events = {keyDown(SDL_SCANCODE_A, SDLK_a, shift), textInput("A"),
                                     keyDown(SDL_SCANCODE_RIGHT, SDLK_RIGHT, ctrl), keyDown(SDL_SCANCODE_KP_4, SDLK_KP_4),
                                     keyDown(SDL_SCANCODE_KP_4, SDLK_KP_4, numLock), textInput("4")};
    // One buffer takes the keystrokes of the whole sequence, so the check covers their order as
    // well as their number.
    platform::TypeAhead buffer;
    for (const SDL_Event& event : events) {
        platform::KeyMeaning meaning = window::mapKeyEvent(&event);
        // Runs for every event, including those that should add nothing, such as the key-down of a
        // letter whose text follows.
        platform::typeKeystrokes(&buffer, &meaning);
    }
    std::vector<std::uint8_t> characters;
    while (platform::characterWaiting(&buffer)) characters.push_back(platform::takeCharacter(&buffer));
    // Shift+a gives 'A' from its text event alone. Ctrl+Right gives the pair 0, 116, and keypad 4
    // without NumLock the pair 0, 75. With NumLock on, the same key-down adds nothing and the text
    // event gives '4'.
    EXPECT_EQ(characters, (std::vector<std::uint8_t>{'A', 0, 116, 0, 75, '4'}));
}

TEST(KeyEventTest, TextEndsAtItsTerminator)
{
    // SDL leaves whatever was there in the bytes after the terminator.
    SDL_Event event = textInput("a");
    // Filling starts at byte 2 because byte 0 is the a and byte 1 its terminator; reading past
    // that would bring in the x's.
    std::memset(event.text.text + 2, 'x', sizeof event.text.text - 2);
    EXPECT_EQ(window::keyPressOf(&event).text, "a");
    // And a text that fills the whole field has none.
    std::memset(event.text.text, 'y', sizeof event.text.text);
    // The length has to be bounded by the field's size here, since a plain search for a terminator
    // would run past its end.
    EXPECT_EQ(window::keyPressOf(&event).text.size(), sizeof event.text.text);
}

TEST(KeyEventTest, OtherEventsMeanNothing)
{
    // Differs from a press of Esc in its type alone, so the type has to be what rules it out.
    SDL_Event release = keyDown(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    release.type = SDL_KEYUP;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_Event editing{};
    editing.type = SDL_TEXTEDITING;
    // Editing text is a composition still in progress in an input method; the finished text
    // arrives as SDL_TEXTINPUT, so taking this one too would type it twice.
    std::strcpy(editing.edit.text, "a");
    for (const SDL_Event& event : {release, quit, editing}) {
        platform::KeyMeaning meaning = window::mapKeyEvent(&event);
        // Both checks are needed: an event could leave the window's own actions alone and still
        // give keystrokes.
        EXPECT_EQ(meaning.action, KeyAction::none) << event.type;
        EXPECT_EQ(meaning.count, 0) << event.type;
    }
}

}  // namespace
