// Keyboard events of the page as the keys that the key rules know: a
// one-character `key` value is the character typed (the browser has applied
// the layout, Shift and NumLock); the other keys are known by their `key`
// names. The page's on-screen keys send the same names. Depends on:
// platform_common.
#pragma once

#include "platform/key_rules.h"

#include <string_view>

namespace web {

// The page takes Alt+Enter, F12 and Print Screen, F9 to record and F1 for
// its card of the keys.
inline constexpr platform::OwnKeys pageOwnKeys{.recording = true, .keyCard = true, .timeTravel = true};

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

// A keydown as the page hands it over: its modifiers and repeat in one
// number, ctrl 1, shift 2, alt 4, meta 8, repeat 16 (shell.html sets them).
PageKey keyDownOf(std::string_view key, std::string_view code, unsigned bits);

platform::KeyPress keyPressOf(const PageKey* event);

// What the event means to the console and to the page; KeyAction::none
// leaves it to the browser (the system's and the browser's shortcuts, with
// Meta, always are).
platform::KeyMeaning mapPageKey(const PageKey* event);

}  // namespace web
