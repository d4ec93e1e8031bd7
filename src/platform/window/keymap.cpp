#include "platform/window/keymap.h"

#include "platform/console_keys.h"

namespace window {

namespace {

using platform::backspaceKey;
using platform::breakCharacter;
using platform::enterKey;
using platform::escapeKey;
using platform::shiftTabScanCode;
using platform::tabKey;

struct ScanCodes {
    std::uint8_t plain = 0;
    std::uint8_t withCtrl = 0;
};

// The gray cursor block. BIOS scan codes; Ctrl changes each of them.
ScanCodes cursorBlockCodes(SDL_Scancode key)
{
    switch (key) {
    case SDL_SCANCODE_UP: return {72, 141};
    case SDL_SCANCODE_DOWN: return {80, 145};
    case SDL_SCANCODE_LEFT: return {75, 115};
    case SDL_SCANCODE_RIGHT: return {77, 116};
    case SDL_SCANCODE_HOME: return {71, 119};
    case SDL_SCANCODE_END: return {79, 117};
    case SDL_SCANCODE_PAGEUP: return {73, 132};
    case SDL_SCANCODE_PAGEDOWN: return {81, 118};
    case SDL_SCANCODE_INSERT: return {82, 146};
    case SDL_SCANCODE_DELETE: return {83, 147};
    default: return {};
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

std::uint8_t functionKeyCode(SDL_Scancode key)
{
    if (key >= SDL_SCANCODE_F1 && key <= SDL_SCANCODE_F10) {
        return static_cast<std::uint8_t>(59 + (key - SDL_SCANCODE_F1));
    }
    if (key == SDL_SCANCODE_F11) return 133;
    if (key == SDL_SCANCODE_F12) return 134;
    return 0;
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
    if (std::uint8_t code = functionKeyCode(key)) return extended(code);

    SDL_Scancode cursorKey = key;
    if (SDL_Scancode standsFor = keypadCursorKey(key); standsFor != SDL_SCANCODE_UNKNOWN) {
        // Shift inverts NumLock on the keypad, as on the PC; in digit mode
        // the digit comes as text.
        if (numLock != shift) return {};
        cursorKey = standsFor;
    }
    ScanCodes codes = cursorBlockCodes(cursorKey);
    if (codes.plain != 0) return extended(ctrl ? codes.withCtrl : codes.plain);
    return {};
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
