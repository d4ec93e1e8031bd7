// SDL keyboard events as the keys that the key rules know.
//
// Printable characters come from text input events, so the keyboard layout
// and Shift are respected; key-down events give only the keys that produce no
// text (Esc, Enter, Backspace, Tab, Ctrl+letter, the extended keys), so no
// key is counted twice. Depends on: SDL2, key_rules.
#pragma once

#include "platform/key_rules.h"

#include <SDL.h>

namespace window {

// The window records (F9), shows its key card (F1), outlines the selected
// object (F2) and travels in time (F5 to F8) as well as taking Alt+Enter,
// F12 and Print Screen.
inline constexpr platform::OwnKeys windowOwnKeys{.recording = true, .keyCard = true, .selectionMark = true,
                                                 .timeTravel = true};

// What an SDL_KEYDOWN or SDL_TEXTINPUT event is as a key; any other event
// is no key at all (a KeyPress that means nothing).
platform::KeyPress keyPressOf(const SDL_Event* event);

// What the event means to the console and to the window.
platform::KeyMeaning mapKeyEvent(const SDL_Event* event);

}  // namespace window
