#include "platform/window/keymap.h"

#include <cstring>

namespace window {

namespace {

using platform::Key;

// The key an SDL key is, for the keys that type no text.
Key keyOf(SDL_Scancode key)
{
    if (key >= SDL_SCANCODE_F1 && key <= SDL_SCANCODE_F12) {
        return static_cast<Key>(static_cast<unsigned>(Key::f1) + (key - SDL_SCANCODE_F1));
    }
    switch (key) {
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return Key::enter;
    case SDL_SCANCODE_ESCAPE: return Key::escape;
    case SDL_SCANCODE_BACKSPACE: return Key::backspace;
    case SDL_SCANCODE_TAB: return Key::tab;
    case SDL_SCANCODE_PAUSE: return Key::pause;
    case SDL_SCANCODE_CANCEL: return Key::cancel;
    case SDL_SCANCODE_PRINTSCREEN: return Key::printScreen;
    case SDL_SCANCODE_UP: return Key::up;
    case SDL_SCANCODE_DOWN: return Key::down;
    case SDL_SCANCODE_LEFT: return Key::left;
    case SDL_SCANCODE_RIGHT: return Key::right;
    case SDL_SCANCODE_HOME: return Key::home;
    case SDL_SCANCODE_END: return Key::end;
    case SDL_SCANCODE_PAGEUP: return Key::pageUp;
    case SDL_SCANCODE_PAGEDOWN: return Key::pageDown;
    case SDL_SCANCODE_INSERT: return Key::insert;
    case SDL_SCANCODE_DELETE: return Key::del;
    default: return Key::none;
    }
}

// The cursor key a keypad key stands for when it does not type a digit.
Key keypadCursorKey(SDL_Scancode key)
{
    switch (key) {
    case SDL_SCANCODE_KP_8: return Key::up;
    case SDL_SCANCODE_KP_2: return Key::down;
    case SDL_SCANCODE_KP_4: return Key::left;
    case SDL_SCANCODE_KP_6: return Key::right;
    case SDL_SCANCODE_KP_7: return Key::home;
    case SDL_SCANCODE_KP_1: return Key::end;
    case SDL_SCANCODE_KP_9: return Key::pageUp;
    case SDL_SCANCODE_KP_3: return Key::pageDown;
    case SDL_SCANCODE_KP_0: return Key::insert;
    case SDL_SCANCODE_KP_PERIOD: return Key::del;
    default: return Key::none;
    }
}

// The letter a key stands for under the current layout; where the layout
// has no Latin letter there, the letter of the key's US position.
char letterOf(SDL_Keycode symbol, SDL_Scancode key)
{
    if (symbol >= SDLK_a && symbol <= SDLK_z) return static_cast<char>(symbol);
    if (symbol >= 128 && key >= SDL_SCANCODE_A && key <= SDL_SCANCODE_Z) {
        return static_cast<char>('a' + (key - SDL_SCANCODE_A));
    }
    return 0;
}

platform::KeyPress keyDownPress(const SDL_KeyboardEvent* event)
{
    const SDL_Scancode key = event->keysym.scancode;
    const SDL_Keymod modifiers = static_cast<SDL_Keymod>(event->keysym.mod);
    platform::KeyPress press;
    press.ctrl = (modifiers & KMOD_CTRL) != 0;
    press.shift = (modifiers & KMOD_SHIFT) != 0;
    press.alt = (modifiers & KMOD_ALT) != 0;
    press.repeat = event->repeat != 0;
    press.letter = letterOf(event->keysym.sym, key);
    press.key = event->keysym.sym == SDLK_CANCEL ? Key::cancel : keyOf(key);
    if (Key standsFor = keypadCursorKey(key); standsFor != Key::none) {
        // Shift inverts NumLock on the keypad, as on the PC; in digit mode
        // the digit comes as text.
        const bool numLock = (modifiers & KMOD_NUM) != 0;
        press.key = numLock != press.shift ? Key::none : standsFor;
    }
    return press;
}

}  // namespace

platform::KeyPress keyPressOf(const SDL_Event* event)
{
    if (event->type == SDL_KEYDOWN) return keyDownPress(&event->key);
    platform::KeyPress press;
    if (event->type == SDL_TEXTINPUT) {
        // SDL leaves whatever was there in the bytes after the terminator.
        press.text = {event->text.text, strnlen(event->text.text, sizeof event->text.text)};
    }
    return press;
}

platform::KeyMeaning mapKeyEvent(const SDL_Event* event)
{
    platform::KeyPress press = keyPressOf(event);
    return platform::meaningOf(&press, windowOwnKeys);
}

}  // namespace window
