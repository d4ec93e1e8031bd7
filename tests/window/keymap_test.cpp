/*
 * Checks how SDL keyboard events become the bytes a DOS program reads, and which keys the window
 * keeps for itself. SDL reports a typing key as two events, key down and then text, and both go
 * through window::mapKeyEvent into one type-ahead buffer. KeyPressTest plays such a pair and
 * compares all bytes that come out, so a key handled by both events would show up doubled.
 * KeyActionTest looks at single key-down events that must type nothing, and the last tests cover
 * text with several characters and events of other kinds. Events are built by hand, so SDL need
 * not be running.
 */
#include "platform/window/keymap.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using window::KeyAction;
using window::MappedKeys;

// Scancode is the physical position and symbol is what the layout puts there; passing them
// separately lets a row imitate a foreign keyboard. Repeat marks the events SDL sends while a key
// stays down.
SDL_Event keyDown(SDL_Scancode scancode, SDL_Keycode symbol, std::uint16_t modifiers = KMOD_NONE, bool repeat = false)
{
    // Zeroed first, so fields not set below have a known value.
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = symbol;
    event.key.keysym.mod = modifiers;
    return event;
}

SDL_Event textInput(const char* utf8)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // Copies at most one byte less than the array holds. As the event was zeroed, a terminator
    // remains even when the text is cut.
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    return event;
}

// One press of a key as SDL reports it: the key-down event, then the text
// event that SDL sends only for keys that type something.
struct Press {
    // May hold spaces and signs, because pressName() cleans it up for GoogleTest.
    std::string name;
    SDL_Event down;
    // No value means that SDL sends no text event for this key, which differs from sending one
    // with empty text.
    std::optional<std::string> text;
    std::vector<std::uint8_t> characters;  // what the console hands out
};

void PrintTo(const Press& press, std::ostream* out) { *out << press.name; }

// Plays a whole press and returns everything the program would read. The order matters: the
// key-down event goes in before the text, as SDL delivers them, and both fill the same buffer.
std::vector<std::uint8_t> typedCharacters(const Press& press)
{
    platform::TypeAhead buffer;
    MappedKeys down = window::mapKeyEvent(&press.down);
    // A press from these tables must not end the program or switch the screen. These checks are
    // non-fatal, since ASSERT_ macros do not work in a function that returns a value.
    EXPECT_NE(down.action, KeyAction::programBreak);
    EXPECT_NE(down.action, KeyAction::toggleFullScreen);
    // Called without looking at the action first, so a key that types nothing must arrive here
    // with no keystrokes.
    window::typeKeystrokes(&buffer, &down);
    if (press.text) {
        // Kept in a variable because mapKeyEvent takes an address.
        SDL_Event text = textInput(press.text->c_str());
        MappedKeys typed = window::mapKeyEvent(&text);
        window::typeKeystrokes(&buffer, &typed);
    }
    std::vector<std::uint8_t> characters;
    while (platform::characterWaiting(&buffer)) characters.push_back(platform::takeCharacter(&buffer));
    return characters;
}

class KeyPressTest : public testing::TestWithParam<Press> {};

TEST_P(KeyPressTest, GivesItsDosCharactersOnce)
{
    const Press& press = GetParam();
    EXPECT_EQ(typedCharacters(press), press.characters);
}

// The left-hand key alone, as a real press would report it. Some rows use the right-hand bit
// instead, so both sides are covered.
constexpr std::uint16_t shift = KMOD_LSHIFT;
constexpr std::uint16_t ctrl = KMOD_LCTRL;
constexpr std::uint16_t numLock = KMOD_NUM;

// For these keys the key-down event must stay silent and the text event brings the character.
// Layout, Shift and CapsLock are therefore already settled by SDL: the key at the US Q position
// gives a on a French keyboard. Text outside ASCII, such as the two bytes of e acute, is dropped
// whole and must not leave stray bytes. Ctrl+3 has neither a control code nor text, so nothing
// comes out.
std::vector<Press> printablePresses()
{
    return {
        {"a", keyDown(SDL_SCANCODE_A, SDLK_a), "a", {'a'}},
        {"Shift+a", keyDown(SDL_SCANCODE_A, SDLK_a, shift), "A", {'A'}},
        {"CapsLock a", keyDown(SDL_SCANCODE_A, SDLK_a, KMOD_CAPS), "A", {'A'}},
        {"1", keyDown(SDL_SCANCODE_1, SDLK_1), "1", {'1'}},
        {"Shift+1", keyDown(SDL_SCANCODE_1, SDLK_1, shift), "!", {'!'}},
        {"Shift+equals", keyDown(SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_RSHIFT), "+", {'+'}},
        {"space", keyDown(SDL_SCANCODE_SPACE, SDLK_SPACE), " ", {' '}},
        {"tilde", keyDown(SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, shift), "~", {'~'}},
        {"a on a French keyboard (US Q position)", keyDown(SDL_SCANCODE_Q, SDLK_a), "a", {'a'}},
        {"Alt+a", keyDown(SDL_SCANCODE_A, SDLK_a, KMOD_LALT), "a", {'a'}},
        {"a held down (repeat)", keyDown(SDL_SCANCODE_A, SDLK_a, KMOD_NONE, true), "a", {'a'}},
        {"e acute (no DOS character)", keyDown(SDL_SCANCODE_2, SDLK_2), "\xC3\xA9", {}},
        {"euro sign", keyDown(SDL_SCANCODE_E, SDLK_e, KMOD_MODE), "\xE2\x82\xAC", {}},
        {"Shift alone", keyDown(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, shift), std::nullopt, {}},
        {"Ctrl alone", keyDown(SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL), std::nullopt, {}},
        {"Pause without Ctrl", keyDown(SDL_SCANCODE_PAUSE, SDLK_PAUSE), std::nullopt, {}},
        {"Ctrl+3 (no letter, no text)", keyDown(SDL_SCANCODE_3, SDLK_3, ctrl), std::nullopt, {}},
    };
}

// NumLock and Shift cancel each other out. A digit is typed when exactly one of them is on;
// otherwise the key acts as the cursor key printed on it, so keypad 8 gives 0, 72 like Up. The
// digits come from the text event and the cursor codes from key down, which is why just one of the
// two may answer. Keypad 5 has no cursor meaning and gives nothing with NumLock off. Ctrl+keypad 4
// gives 115, the code of Ctrl+Left.
std::vector<Press> keypadPresses()
{
    return {
        {"keypad 8, NumLock on", keyDown(SDL_SCANCODE_KP_8, SDLK_KP_8, numLock), "8", {'8'}},
        {"keypad 0, NumLock on", keyDown(SDL_SCANCODE_KP_0, SDLK_KP_0, numLock), "0", {'0'}},
        {"keypad 5, NumLock on", keyDown(SDL_SCANCODE_KP_5, SDLK_KP_5, numLock), "5", {'5'}},
        {"keypad point, NumLock on", keyDown(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, numLock), ".", {'.'}},
        {"keypad plus", keyDown(SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS), "+", {'+'}},
        {"keypad 8, NumLock off", keyDown(SDL_SCANCODE_KP_8, SDLK_KP_8), std::nullopt, {0, 72}},
        {"keypad 2, NumLock off", keyDown(SDL_SCANCODE_KP_2, SDLK_KP_2), std::nullopt, {0, 80}},
        {"keypad 4, NumLock off", keyDown(SDL_SCANCODE_KP_4, SDLK_KP_4), std::nullopt, {0, 75}},
        {"keypad 6, NumLock off", keyDown(SDL_SCANCODE_KP_6, SDLK_KP_6), std::nullopt, {0, 77}},
        {"keypad 7, NumLock off", keyDown(SDL_SCANCODE_KP_7, SDLK_KP_7), std::nullopt, {0, 71}},
        {"keypad 1, NumLock off", keyDown(SDL_SCANCODE_KP_1, SDLK_KP_1), std::nullopt, {0, 79}},
        {"keypad 9, NumLock off", keyDown(SDL_SCANCODE_KP_9, SDLK_KP_9), std::nullopt, {0, 73}},
        {"keypad 3, NumLock off", keyDown(SDL_SCANCODE_KP_3, SDLK_KP_3), std::nullopt, {0, 81}},
        {"keypad 0, NumLock off", keyDown(SDL_SCANCODE_KP_0, SDLK_KP_0), std::nullopt, {0, 82}},
        {"keypad point, NumLock off", keyDown(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD), std::nullopt, {0, 83}},
        {"keypad 5, NumLock off", keyDown(SDL_SCANCODE_KP_5, SDLK_KP_5), std::nullopt, {}},
        {"Shift+keypad 8, NumLock on", keyDown(SDL_SCANCODE_KP_8, SDLK_KP_8, numLock | shift), std::nullopt, {0, 72}},
        {"Shift+keypad 8, NumLock off", keyDown(SDL_SCANCODE_KP_8, SDLK_KP_8, shift), "8", {'8'}},
        {"Ctrl+keypad 4, NumLock off", keyDown(SDL_SCANCODE_KP_4, SDLK_KP_4, ctrl), std::nullopt, {0, 115}},
        {"keypad Enter", keyDown(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, numLock), std::nullopt, {13}},
    };
}

// None of these has a text event, so the byte must come from key down. Ctrl+letter gives the place
// in the alphabet, q being 17, and Ctrl+m is the same 13 as Enter. The symbol decides if it is a
// Latin letter: French a gives 1 although its position is Q. The Russian symbol 0x0444 is not
// Latin, so the position A decides. Ctrl+Alt+a gives no control code, as that pair also means
// AltGr.
std::vector<Press> controlPresses()
{
    return {
        {"Esc", keyDown(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), std::nullopt, {27}},
        {"Enter", keyDown(SDL_SCANCODE_RETURN, SDLK_RETURN), std::nullopt, {13}},
        {"Backspace", keyDown(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), std::nullopt, {8}},
        {"Tab", keyDown(SDL_SCANCODE_TAB, SDLK_TAB), std::nullopt, {9}},
        {"Shift+Tab", keyDown(SDL_SCANCODE_TAB, SDLK_TAB, shift), std::nullopt, {0, 15}},
        {"Ctrl+a", keyDown(SDL_SCANCODE_A, SDLK_a, ctrl), std::nullopt, {1}},
        {"Ctrl+b", keyDown(SDL_SCANCODE_B, SDLK_b, ctrl), std::nullopt, {2}},
        {"Ctrl+d", keyDown(SDL_SCANCODE_D, SDLK_d, ctrl), std::nullopt, {4}},
        {"Ctrl+m", keyDown(SDL_SCANCODE_M, SDLK_m, ctrl), std::nullopt, {13}},
        {"Ctrl+z", keyDown(SDL_SCANCODE_Z, SDLK_z, ctrl), std::nullopt, {26}},
        {"right Ctrl+Shift+q", keyDown(SDL_SCANCODE_Q, SDLK_q, KMOD_RCTRL | shift), std::nullopt, {17}},
        {"Ctrl+a on a French keyboard (US Q position)", keyDown(SDL_SCANCODE_Q, SDLK_a, ctrl), std::nullopt, {1}},
        {"Ctrl+a on a Russian keyboard", keyDown(SDL_SCANCODE_A, 0x0444, ctrl), std::nullopt, {1}},
        {"Ctrl+Alt+a", keyDown(SDL_SCANCODE_A, SDLK_a, ctrl | KMOD_LALT), std::nullopt, {}},
    };
}

// Each key gives 0 and then its code. Ctrl picks a different code, 75 to 115 for Left, while Shift
// and NumLock leave these keys unchanged, unlike those of the keypad.
std::vector<Press> extendedPresses()
{
    std::vector<Press> presses = {
        {"Up", keyDown(SDL_SCANCODE_UP, SDLK_UP), std::nullopt, {0, 72}},
        {"Down", keyDown(SDL_SCANCODE_DOWN, SDLK_DOWN), std::nullopt, {0, 80}},
        {"Left", keyDown(SDL_SCANCODE_LEFT, SDLK_LEFT), std::nullopt, {0, 75}},
        {"Right", keyDown(SDL_SCANCODE_RIGHT, SDLK_RIGHT), std::nullopt, {0, 77}},
        {"Shift+Up", keyDown(SDL_SCANCODE_UP, SDLK_UP, shift), std::nullopt, {0, 72}},
        {"Up with NumLock on", keyDown(SDL_SCANCODE_UP, SDLK_UP, numLock), std::nullopt, {0, 72}},
        {"Ctrl+Up", keyDown(SDL_SCANCODE_UP, SDLK_UP, ctrl), std::nullopt, {0, 141}},
        {"Ctrl+Down", keyDown(SDL_SCANCODE_DOWN, SDLK_DOWN, ctrl), std::nullopt, {0, 145}},
        {"Ctrl+Left", keyDown(SDL_SCANCODE_LEFT, SDLK_LEFT, ctrl), std::nullopt, {0, 115}},
        {"Ctrl+Right", keyDown(SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_RCTRL), std::nullopt, {0, 116}},
        {"Home", keyDown(SDL_SCANCODE_HOME, SDLK_HOME), std::nullopt, {0, 71}},
        {"End", keyDown(SDL_SCANCODE_END, SDLK_END), std::nullopt, {0, 79}},
        {"PgUp", keyDown(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP), std::nullopt, {0, 73}},
        {"PgDn", keyDown(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN), std::nullopt, {0, 81}},
        {"Ins", keyDown(SDL_SCANCODE_INSERT, SDLK_INSERT), std::nullopt, {0, 82}},
        {"Del", keyDown(SDL_SCANCODE_DELETE, SDLK_DELETE), std::nullopt, {0, 83}},
        {"Ctrl+Home", keyDown(SDL_SCANCODE_HOME, SDLK_HOME, ctrl), std::nullopt, {0, 119}},
        {"Ctrl+End", keyDown(SDL_SCANCODE_END, SDLK_END, ctrl), std::nullopt, {0, 117}},
        {"Ctrl+PgUp", keyDown(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, ctrl), std::nullopt, {0, 132}},
        {"Ctrl+PgDn", keyDown(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, ctrl), std::nullopt, {0, 118}},
        {"Ctrl+Ins", keyDown(SDL_SCANCODE_INSERT, SDLK_INSERT, ctrl), std::nullopt, {0, 146}},
        {"Ctrl+Del", keyDown(SDL_SCANCODE_DELETE, SDLK_DELETE, ctrl), std::nullopt, {0, 147}},
        {"F11", keyDown(SDL_SCANCODE_F11, SDLK_F11), std::nullopt, {0, 133}},
    };
    // F9 and F12 are the window's own (KeyActionTest).
    for (int n = 1; n <= 10; ++n) {
        if (n == 9) continue;
        // SDL numbers F1 to F10 consecutively, so n = 10 gives the scancode nine after F1.
        auto key = static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + n - 1);
        std::string name = "F";
        name += std::to_string(n);
        // The codes run in step with the keys: F1 is 58 + 1 = 59 and F10 is 58 + 10 = 68. The cast
        // is required, as braces do not allow an int to narrow to a byte.
        presses.push_back({name, keyDown(key, SDL_SCANCODE_TO_KEYCODE(key)), std::nullopt,
                           {0, static_cast<std::uint8_t>(58 + n)}});
    }
    return presses;
}

// GoogleTest accepts only letters, digits and underscores in a name, so every other character
// becomes an underscore: "Shift+a" turns into Shift_a. Two names in one table must still differ
// after that.
std::string pressName(const testing::TestParamInfo<Press>& info)
{
    std::string name;
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold.
    for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// The prefix is part of the full test name, so the same press name may occur in two tables without
// a clash.
INSTANTIATE_TEST_SUITE_P(Printable, KeyPressTest, testing::ValuesIn(printablePresses()), pressName);
INSTANTIATE_TEST_SUITE_P(Keypad, KeyPressTest, testing::ValuesIn(keypadPresses()), pressName);
INSTANTIATE_TEST_SUITE_P(Control, KeyPressTest, testing::ValuesIn(controlPresses()), pressName);
INSTANTIATE_TEST_SUITE_P(Extended, KeyPressTest, testing::ValuesIn(extendedPresses()), pressName);

struct ActionCase {
    // Used as the test name without pressName(), so it must contain letters and digits only.
    std::string name;
    SDL_Event event;
    KeyAction action;
};

void PrintTo(const ActionCase& c, std::ostream* out) { *out << c.name; }

class KeyActionTest : public testing::TestWithParam<ActionCase> {};

// The count is checked along with the action, so a key the window takes for itself cannot also
// reach the program.
TEST_P(KeyActionTest, ActsAndTypesNothing)
{
    const ActionCase& c = GetParam();
    MappedKeys mapped = window::mapKeyEvent(&c.event);
    EXPECT_EQ(mapped.action, c.action);
    EXPECT_EQ(mapped.count, 0);
}

// A repeat gives none for the toggles and for the screenshot, so holding a key acts once. Ctrl+C
// is found by symbol or, for the non-Latin 0x0441, by position, and Cancel by either scancode or
// symbol. Plain C expects none because its letter arrives with the text event. Ctrl+Alt+C must not
// break, since Ctrl+Alt may be AltGr.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyActionTest,
    testing::Values(
        ActionCase{"AltEnter", keyDown(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT), KeyAction::toggleFullScreen},
        ActionCase{"RightAltEnter", keyDown(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RALT), KeyAction::toggleFullScreen},
        ActionCase{"AltKeypadEnter", keyDown(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_LALT),
                   KeyAction::toggleFullScreen},
        // Held down, Alt+Enter must neither flip the screen again nor reach the program.
        ActionCase{"AltEnterRepeat", keyDown(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, true), KeyAction::none},
        ActionCase{"F12", keyDown(SDL_SCANCODE_F12, SDLK_F12), KeyAction::screenshot},
        ActionCase{"ShiftF12", keyDown(SDL_SCANCODE_F12, SDLK_F12, KMOD_LSHIFT), KeyAction::screenshot},
        ActionCase{"PrintScreen", keyDown(SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN), KeyAction::screenshot},
        ActionCase{"F12Repeat", keyDown(SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, true), KeyAction::none},
        ActionCase{"F9", keyDown(SDL_SCANCODE_F9, SDLK_F9), KeyAction::toggleRecording},
        ActionCase{"CtrlF9", keyDown(SDL_SCANCODE_F9, SDLK_F9, KMOD_LCTRL), KeyAction::toggleRecording},
        ActionCase{"F9Repeat", keyDown(SDL_SCANCODE_F9, SDLK_F9, KMOD_NONE, true), KeyAction::none},
        ActionCase{"CtrlC", keyDown(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL), KeyAction::programBreak},
        ActionCase{"CtrlShiftC", keyDown(SDL_SCANCODE_C, SDLK_c, KMOD_RCTRL | KMOD_LSHIFT), KeyAction::programBreak},
        ActionCase{"CtrlCRussian", keyDown(SDL_SCANCODE_C, 0x0441, KMOD_LCTRL), KeyAction::programBreak},
        ActionCase{"CtrlPause", keyDown(SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL), KeyAction::programBreak},
        ActionCase{"Cancel", keyDown(SDL_SCANCODE_CANCEL, SDLK_CANCEL), KeyAction::programBreak},
        ActionCase{"CancelSymbol", keyDown(SDL_SCANCODE_UNKNOWN, SDLK_CANCEL), KeyAction::programBreak},
        ActionCase{"CWithoutCtrl", keyDown(SDL_SCANCODE_C, SDLK_c), KeyAction::none},
        ActionCase{"CtrlAltC", keyDown(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL | KMOD_LALT), KeyAction::none}),
    [](const testing::TestParamInfo<ActionCase>& info) { return info.param.name; });

TEST(KeyEventTest, TextWithSeveralCharactersKeepsTheAsciiOnesInOrder)
{
    // Of these seven bytes four are kept. The two bytes of e acute and the delete character 0x7F
    // fall out, while the space and the tilde, the two ends of the printable range, stay.
    SDL_Event event = textInput("a\xC3\xA9 b\x7F~");
    MappedKeys mapped = window::mapKeyEvent(&event);
    ASSERT_EQ(mapped.action, KeyAction::keystrokes);
    // Fatal, because the lines below read four entries by index.
    ASSERT_EQ(mapped.count, 4);
    EXPECT_EQ(mapped.keystrokes[0].character, 'a');
    EXPECT_EQ(mapped.keystrokes[1].character, ' ');
    EXPECT_EQ(mapped.keystrokes[2].character, 'b');
    EXPECT_EQ(mapped.keystrokes[3].character, '~');
}

TEST(KeyEventTest, TextEndsAtItsTerminator)
{
    // SDL leaves whatever was there in the bytes after the terminator.
    SDL_Event event = textInput("a");
    // The text is at index 0 and its terminator at index 1. Filling from index 2 to the end leaves
    // no later zero, so code that read on past the terminator would return more than one
    // keystroke.
    std::memset(event.text.text + 2, 'x', sizeof event.text.text - 2);
    MappedKeys mapped = window::mapKeyEvent(&event);
    ASSERT_EQ(mapped.count, 1);
    EXPECT_EQ(mapped.keystrokes[0].character, 'a');
}

TEST(KeyEventTest, OtherEventsMeanNothing)
{
    // Escape would type 27 on its way down. Here the type is the one field changed, so a mapper
    // that looked at the key without the type would fail.
    SDL_Event release = keyDown(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    release.type = SDL_KEYUP;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Text still being composed in an input method, which is not yet typed. It carries an a, so
    // treating it like text input would give a keystroke.
    SDL_Event editing{};
    editing.type = SDL_TEXTEDITING;
    std::strcpy(editing.edit.text, "a");
    for (const SDL_Event& event : {release, quit, editing}) {
        MappedKeys mapped = window::mapKeyEvent(&event);
        // The type is printed to tell which of the three events failed.
        EXPECT_EQ(mapped.action, KeyAction::none) << event.type;
        EXPECT_EQ(mapped.count, 0) << event.type;
    }
}

}  // namespace
