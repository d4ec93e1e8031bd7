// SDL keyboard events as DOS console characters.
//
// Printable characters come from text input events, so the keyboard layout
// and Shift are respected; key-down events give only the keys that produce no
// text (Esc, Enter, Backspace, Tab, Ctrl+letter, the extended keys), so no
// key is counted twice. Depends on: SDL2.
#pragma once

#include "platform/type_ahead.h"

#include <SDL.h>

#include <array>
#include <cstdint>

namespace window {

using platform::Keystroke;

enum class KeyAction : std::uint8_t {
    none,
    keystrokes,        // `count` keystrokes for the program
    programBreak,      // Ctrl-C or Ctrl-Break
    toggleFullScreen,  // Alt+Enter, not passed to the program
    screenshot,        // F12 or Print Screen, not passed to the program
    toggleRecording,   // F9, not passed to the program
};

struct MappedKeys {
    KeyAction action = KeyAction::none;
    std::uint8_t count = 0;
    // A text event can carry several characters.
    std::array<Keystroke, SDL_TEXTINPUTEVENT_TEXT_SIZE> keystrokes{};
};

// What an SDL_KEYDOWN or SDL_TEXTINPUT event means to the console; any other
// event means nothing.
MappedKeys mapKeyEvent(const SDL_Event* event);

// Types each keystroke of a mapped event; those that do not fit are dropped.
void typeKeystrokes(platform::TypeAhead* buffer, const MappedKeys* keys);

}  // namespace window
