// The rules that make console characters of a key, once for every backend.
//
// A backend only describes each of its key events as a KeyPress: which key
// it is (for the keys that type no text), the Latin letter it stands for,
// the text it types, its modifiers and whether it is held down. It gets that
// from its own table (SDL's scancodes, the page's key names; on-screen keys
// and gamepad buttons name the same keys). What the press then means, to the
// program and to the backend, is decided here. Depends on: type_ahead.
#pragma once

#include "platform/type_ahead.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace platform {

enum class Key : std::uint8_t {
    none,  // a key that types text, if anything: letters, digits, the modifiers alone
    enter,
    escape,
    backspace,
    tab,
    pause,
    cancel,  // what some keyboards send for Ctrl+Break
    printScreen,
    // The keys that arrive as 0 and a BIOS scan code: the gray cursor block
    // (which the keypad stands for with NumLock off) and the function keys.
    up, down, left, right, home, end, pageUp, pageDown, insert, del,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
};

struct KeyPress {
    Key key = Key::none;
    // 'a' to 'z': the letter the key stands for under the keyboard's layout,
    // or where the layout has no Latin letter there, the letter of the key's
    // US position; 0 for any other key. Ctrl+letter needs it, as no text comes.
    char letter = 0;
    std::string_view text{};  // what it types, in UTF-8; only ASCII reaches the console
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool repeat = false;  // held down
};

enum class KeyAction : std::uint8_t {
    none,              // nothing: a page leaves the key to the browser
    keystrokes,        // `count` keystrokes for the program
    programBreak,      // Ctrl-C or Ctrl-Break
    toggleFullScreen,  // Alt+Enter, not passed to the program
    screenshot,        // F12 or Print Screen, not passed to the program
    toggleRecording,   // F9 where the backend records, not passed to the program
    toggleRecordingWithGif,  // Shift+F9 there: as F9, and a recording it ends is made a GIF too
    toggleKeyCard,     // F1 where the backend shows a card of the keys, not passed to the program
    toggleSelectionMark,  // F2 where the backend outlines the selected object, not passed to the program
    held,              // one of the backend's own keys held down: taken, and nothing more
    togglePause,       // F5, or Pause without Ctrl, where the backend travels in time
    stepForward,       // F6: the next frame while paused; held, it repeats
    stepBack,          // F7: the frame before; held, it repeats
    fastForward,       // F8 held: a playback four times as fast, until it is let go
};

// Which of its own keys a backend takes beyond Alt+Enter, F12 and Print
// Screen, which all take; a key it does not take goes to the program.
struct OwnKeys {
    bool recording = false;  // F9
    bool keyCard = false;    // F1, which the program ignores (0, 59), so taking it changes nothing it sees
    bool selectionMark = false;  // F2, which the program ignores too (0, 60)
    bool timeTravel = false;  // F5 to F8 and Pause, which the program ignores (0, 63 to 66)
};

inline constexpr std::size_t mostKeystrokesOfAPress = 32;  // a text event of SDL's

struct KeyMeaning {
    KeyAction action = KeyAction::none;
    std::uint8_t count = 0;
    std::array<Keystroke, mostKeystrokesOfAPress> keystrokes{};
};

KeyMeaning meaningOf(const KeyPress* press, OwnKeys own);

// Types each keystroke of a meaning; those that do not fit are dropped.
// Returns the number of console characters typed.
unsigned typeKeystrokes(TypeAhead* buffer, const KeyMeaning* meaning);

}  // namespace platform
