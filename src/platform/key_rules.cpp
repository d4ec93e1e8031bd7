#include "platform/key_rules.h"

#include "platform/console_keys.h"

namespace platform {

namespace {

struct ScanCodes {
    std::uint8_t plain = 0;
    std::uint8_t withCtrl = 0;  // Ctrl changes the codes of the cursor block only
};

constexpr auto firstExtendedKey = static_cast<unsigned>(Key::up);

// The scan codes of the extended keys, in the order of Key from Key::up.
constexpr std::array<ScanCodes, static_cast<unsigned>(Key::f12) - firstExtendedKey + 1> extendedKeyCodes{{
    {72, 141}, {80, 145}, {75, 115}, {77, 116}, {71, 119}, {79, 117}, {73, 132}, {81, 118}, {82, 146}, {83, 147},
    {59, 59},  {60, 60},  {61, 61},  {62, 62},  {63, 63},  {64, 64},  {65, 65},  {66, 66},  {67, 67},  {68, 68},
    {133, 133}, {134, 134},
}};

KeyMeaning one(std::uint8_t character, std::uint8_t scanCode = 0)
{
    KeyMeaning meaning;
    meaning.action = KeyAction::keystrokes;
    meaning.count = 1;
    meaning.keystrokes[0] = {character, scanCode};
    return meaning;
}

KeyMeaning only(KeyAction action)
{
    KeyMeaning meaning;
    meaning.action = action;
    return meaning;
}

// A backend's own key acts once however long it is held.
KeyMeaning ownKey(const KeyPress* press, KeyAction action) { return only(press->repeat ? KeyAction::held : action); }

KeyMeaning typedText(std::string_view text)
{
    KeyMeaning meaning;
    for (char c : text) {
        auto byte = static_cast<std::uint8_t>(c);
        // Bytes of multi-byte UTF-8 sequences are 128 and up: no DOS character.
        if (byte >= 32 && byte <= 126 && meaning.count < meaning.keystrokes.size()) {
            meaning.keystrokes[meaning.count++] = {byte, 0};
        }
    }
    if (meaning.count > 0) meaning.action = KeyAction::keystrokes;
    return meaning;
}

}  // namespace

KeyMeaning meaningOf(const KeyPress* press, OwnKeys own)
{
    const Key key = press->key;
    if (key == Key::enter) {
        if (!press->alt) return one(enterKey);
        // Holding Alt+Enter down must not flip the screen to and fro; left
        // alone, a page's browser does nothing with it either.
        return only(press->repeat ? KeyAction::none : KeyAction::toggleFullScreen);
    }
    // The backend's own keys, with any modifier.
    if (key == Key::f12 || key == Key::printScreen) return ownKey(press, KeyAction::screenshot);
    if (key == Key::f9 && own.recording) {
        return ownKey(press, press->shift ? KeyAction::toggleRecordingWithGif : KeyAction::toggleRecording);
    }
    if (key == Key::f1 && own.keyCard) return ownKey(press, KeyAction::toggleKeyCard);
    if (key == Key::f2 && own.selectionMark) return ownKey(press, KeyAction::toggleSelectionMark);
    if (key == Key::cancel || (key == Key::pause && press->ctrl)) return only(KeyAction::programBreak);
    if (own.timeTravel) {
        if (key == Key::f5 || key == Key::pause) return ownKey(press, KeyAction::togglePause);
        if (key == Key::f6) return only(KeyAction::stepForward);
        if (key == Key::f7) return only(KeyAction::stepBack);
        if (key == Key::f8) return only(KeyAction::fastForward);
    }
    // Ctrl+Alt is AltGr on many layouts: what it types is a character.
    if (press->ctrl && !press->alt && press->letter >= 'a' && press->letter <= 'z') {
        auto character = static_cast<std::uint8_t>(press->letter - 'a' + 1);
        return character == breakCharacter ? only(KeyAction::programBreak) : one(character);
    }
    switch (key) {
    case Key::escape: return one(escapeKey);
    case Key::backspace: return one(backspaceKey);
    case Key::tab: return press->shift ? one(0, shiftTabScanCode) : one(tabKey);
    default: break;
    }
    if (key >= Key::up && key <= Key::f12) {
        const ScanCodes& codes = extendedKeyCodes[static_cast<unsigned>(key) - firstExtendedKey];
        return one(0, press->ctrl ? codes.withCtrl : codes.plain);
    }
    return typedText(press->text);
}

unsigned typeKeystrokes(TypeAhead* buffer, const KeyMeaning* meaning)
{
    unsigned characters = 0;
    if (meaning->action != KeyAction::keystrokes) return characters;
    for (std::size_t i = 0; i < meaning->count; ++i) {
        const Keystroke& keystroke = meaning->keystrokes[i];
        if (typeKeystroke(buffer, keystroke)) characters += keystroke.character == 0 ? 2 : 1;
    }
    return characters;
}

}  // namespace platform
