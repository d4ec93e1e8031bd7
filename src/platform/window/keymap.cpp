#include "platform/window/keymap.h"

#include "platform/console_keys.h"

namespace window {

namespace {

using platform::backspaceKey;
using platform::breakCharacter;
using platform::enterKey;
using platform::escapeKey;
using platform::ExtendedKey;
using platform::extendedKeyCount;
using platform::shiftTabScanCode;
using platform::tabKey;

// The extended key an SDL key is; extendedKeyCount for any other key.
ExtendedKey extendedKeyOf(SDL_Scancode key)
{
    if (key >= SDL_SCANCODE_F1 && key <= SDL_SCANCODE_F12) {
        return static_cast<ExtendedKey>(platform::keyF1 + (key - SDL_SCANCODE_F1));
    }
    switch (key) {
    case SDL_SCANCODE_UP: return platform::keyUp;
    case SDL_SCANCODE_DOWN: return platform::keyDown;
    case SDL_SCANCODE_LEFT: return platform::keyLeft;
    case SDL_SCANCODE_RIGHT: return platform::keyRight;
    case SDL_SCANCODE_HOME: return platform::keyHome;
    case SDL_SCANCODE_END: return platform::keyEnd;
    case SDL_SCANCODE_PAGEUP: return platform::keyPageUp;
    case SDL_SCANCODE_PAGEDOWN: return platform::keyPageDown;
    case SDL_SCANCODE_INSERT: return platform::keyInsert;
    case SDL_SCANCODE_DELETE: return platform::keyDelete;
    default: return extendedKeyCount;
    }
}

// The cursor key a keypad key stands for when it does not type a digit.
SDL_Scancode keypadCursorKey(SDL_Scancode key)
{
    switch (key) {
    case SDL_SCANCODE_KP_8: return SDL_SCANCODE_UP;
    case SDL_SCANCODE_KP_2: return SDL_SCANCODE_DOWN;
    case SDL_SCANCODE_KP_4: return SDL_SCANCODE_LEFT;
    case SDL_SCANCODE_KP_6: return SDL_SCANCODE_RIGHT;
    case SDL_SCANCODE_KP_7: return SDL_SCANCODE_HOME;
    case SDL_SCANCODE_KP_1: return SDL_SCANCODE_END;
    case SDL_SCANCODE_KP_9: return SDL_SCANCODE_PAGEUP;
    case SDL_SCANCODE_KP_3: return SDL_SCANCODE_PAGEDOWN;
    case SDL_SCANCODE_KP_0: return SDL_SCANCODE_INSERT;
    case SDL_SCANCODE_KP_PERIOD: return SDL_SCANCODE_DELETE;
    default: return SDL_SCANCODE_UNKNOWN;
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

MappedKeys one(std::uint8_t character, std::uint8_t scanCode = 0)
{
    MappedKeys mapped;
    mapped.action = KeyAction::keystrokes;
    mapped.count = 1;
    mapped.keystrokes[0] = {character, scanCode};
    return mapped;
}

MappedKeys extended(std::uint8_t scanCode) { return one(0, scanCode); }

MappedKeys only(KeyAction action)
{
    MappedKeys mapped;
    mapped.action = action;
    return mapped;
}

MappedKeys mapKeyDown(const SDL_KeyboardEvent* event)
{
    const SDL_Scancode key = event->keysym.scancode;
    const SDL_Keycode symbol = event->keysym.sym;
    const bool ctrl = (event->keysym.mod & KMOD_CTRL) != 0;
    const bool alt = (event->keysym.mod & KMOD_ALT) != 0;
    const bool shift = (event->keysym.mod & KMOD_SHIFT) != 0;
    const bool numLock = (event->keysym.mod & KMOD_NUM) != 0;

    if (key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER) {
        if (!alt) return one(enterKey);
        // Holding Alt+Enter down must not flip the screen to and fro.
        return only(event->repeat ? KeyAction::none : KeyAction::toggleFullScreen);
    }
    // The window's own keys, with any modifier; held down they act once.
    if (key == SDL_SCANCODE_F12 || key == SDL_SCANCODE_PRINTSCREEN) {
        return only(event->repeat ? KeyAction::none : KeyAction::screenshot);
    }
    if (key == SDL_SCANCODE_F9) return only(event->repeat ? KeyAction::none : KeyAction::toggleRecording);
    if ((key == SDL_SCANCODE_PAUSE && ctrl) || key == SDL_SCANCODE_CANCEL || symbol == SDLK_CANCEL) {
        return only(KeyAction::programBreak);
    }
    if (ctrl && !alt) {
        // SDL sends no text for a letter typed with Ctrl.
        if (char letter = letterOf(symbol, key)) {
            auto character = static_cast<std::uint8_t>(letter - 'a' + 1);
            return character == breakCharacter ? only(KeyAction::programBreak) : one(character);
        }
    }
    switch (key) {
    case SDL_SCANCODE_ESCAPE: return one(escapeKey);
    case SDL_SCANCODE_BACKSPACE: return one(backspaceKey);
    case SDL_SCANCODE_TAB: return shift ? extended(shiftTabScanCode) : one(tabKey);
    default: break;
    }
    SDL_Scancode cursorKey = key;
    if (SDL_Scancode standsFor = keypadCursorKey(key); standsFor != SDL_SCANCODE_UNKNOWN) {
        // Shift inverts NumLock on the keypad, as on the PC; in digit mode
        // the digit comes as text.
        if (numLock != shift) return {};
        cursorKey = standsFor;
    }
    const ExtendedKey extendedKey = extendedKeyOf(cursorKey);
    if (extendedKey == extendedKeyCount) return {};
    const platform::ScanCodes& codes = platform::extendedKeyCodes[extendedKey];
    return extended(ctrl ? codes.withCtrl : codes.plain);
}

MappedKeys mapText(const SDL_TextInputEvent* event)
{
    MappedKeys mapped;
    for (char c : event->text) {
        if (c == '\0') break;
        auto byte = static_cast<std::uint8_t>(c);
        // Bytes of multi-byte UTF-8 sequences are 128 and up: no DOS character.
        if (byte >= 32 && byte <= 126) mapped.keystrokes[mapped.count++] = {byte, 0};
    }
    if (mapped.count > 0) mapped.action = KeyAction::keystrokes;
    return mapped;
}

}  // namespace

MappedKeys mapKeyEvent(const SDL_Event* event)
{
    if (event->type == SDL_KEYDOWN) return mapKeyDown(&event->key);
    if (event->type == SDL_TEXTINPUT) return mapText(&event->text);
    return {};
}

void typeKeystrokes(platform::TypeAhead* buffer, const MappedKeys* keys)
{
    if (keys->action != KeyAction::keystrokes) return;
    for (std::size_t i = 0; i < keys->count; ++i) platform::typeKeystroke(buffer, keys->keystrokes[i]);
}

}  // namespace window
