// Keyboard events of the page as DOS console characters, by the same rules
// as the window: a one-character `key` value is the character typed (the
// browser has applied the layout, Shift and NumLock); the other keys are
// known by their `key` names and become Esc, Enter, Backspace, Tab,
// Ctrl+letters or 0 and a BIOS scan code. Depends on: platform_common.
#pragma once

#include "platform/type_ahead.h"

#include <cstdint>
#include <string_view>

namespace web {

using platform::Keystroke;

enum class KeyAction : std::uint8_t {
    none,              // left to the browser
    keystroke,         // one keystroke for the program
    programBreak,      // Ctrl-C or Ctrl-Break
    toggleFullScreen,  // Alt+Enter, not passed to the program
    screenshot,        // F12 or Print Screen: the page downloads the frame shown
    held,              // the page's own key held down: taken, and nothing more
};

// What a keydown event of the page says, as KeyboardEvent gives it.
struct PageKey {
    std::string_view key;   // "a", "A", " ", "ArrowLeft", "F5", ...
    std::string_view code;  // the physical key: "KeyA", "Numpad4", ...
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool meta = false;
    bool repeat = false;
};

struct MappedKey {
    KeyAction action = KeyAction::none;
    Keystroke keystroke;
};

MappedKey mapPageKey(const PageKey* event);

}  // namespace web
