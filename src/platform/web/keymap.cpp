#include "platform/web/keymap.h"

#include "platform/console_keys.h"

#include <array>

namespace web {

namespace {

using platform::backspaceKey;
using platform::breakCharacter;
using platform::enterKey;
using platform::escapeKey;
using platform::shiftTabScanCode;
using platform::tabKey;

// The `key` names of the extended keys, in the order of ExtendedKey. The
// keypad with NumLock off is named as the cursor block it stands for.
constexpr std::array<std::string_view, platform::extendedKeyCount> extendedKeyNames{{
    "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "Home", "End", "PageUp", "PageDown", "Insert", "Delete",
    "F1",      "F2",        "F3",        "F4",         "F5",   "F6",  "F7",     "F8",       "F9",     "F10",
    "F11",     "F12",
}};

MappedKey one(std::uint8_t character, std::uint8_t scanCode = 0) { return {KeyAction::keystroke, {character, scanCode}}; }

MappedKey only(KeyAction action) { return {action, {}}; }

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The letter a key stands for under the page's layout; where the layout has
// no Latin letter there, the letter of the key's US position.
char letterOf(const PageKey* event)
{
    if (event->key.size() == 1) return isLetter(event->key[0]) ? event->key[0] : 0;
    // A character beyond ASCII, one of 2 to 4 bytes of UTF-8.
    bool nonLatin = !event->key.empty() && event->key.size() <= 4 && static_cast<unsigned char>(event->key[0]) >= 0xC0;
    if (nonLatin && event->code.size() == 4 && event->code.starts_with("Key") && isLetter(event->code[3])) {
        return event->code[3];
    }
    return 0;
}

}  // namespace

MappedKey mapPageKey(const PageKey* event)
{
    // The system's and the browser's own shortcuts.
    if (event->meta) return {};
    const std::string_view key = event->key;

    if (key == "Enter") {
        if (!event->alt) return one(enterKey);
        // Holding Alt+Enter down must not flip the page to and fro.
        return only(event->repeat ? KeyAction::none : KeyAction::toggleFullScreen);
    }
    // The page's own key, with any modifier; held down it acts once, and the
    // browser never gets it (F12 would open its developer tools).
    if (key == "F12" || key == "PrintScreen") return only(event->repeat ? KeyAction::held : KeyAction::screenshot);
    // Chromium names Ctrl+Pause "Cancel".
    if (key == "Cancel" || (key == "Pause" && event->ctrl)) return only(KeyAction::programBreak);
    if (event->ctrl && !event->alt) {
        if (char letter = letterOf(event)) {
            auto character = static_cast<std::uint8_t>((letter | 0x20) - 'a' + 1);
            return character == breakCharacter ? only(KeyAction::programBreak) : one(character);
        }
    }
    if (key == "Escape") return one(escapeKey);
    if (key == "Backspace") return one(backspaceKey);
    if (key == "Tab") return event->shift ? one(0, shiftTabScanCode) : one(tabKey);
    for (std::size_t i = 0; i < extendedKeyNames.size(); ++i) {
        const platform::ScanCodes& codes = platform::extendedKeyCodes[i];
        if (key == extendedKeyNames[i]) return one(0, event->ctrl ? codes.withCtrl : codes.plain);
    }
    if (key.size() == 1 && key[0] >= 32 && key[0] <= 126) return one(static_cast<std::uint8_t>(key[0]));
    // Characters beyond ASCII have no DOS character; dead keys and the
    // modifiers alone type nothing.
    return {};
}

}  // namespace web
