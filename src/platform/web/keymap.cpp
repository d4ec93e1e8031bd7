#include "platform/web/keymap.h"

#include <array>
#include <utility>

namespace web {

namespace {

using platform::Key;

// The `key` names of the keys that type no text. The keypad with NumLock
// off is named as the cursor block it stands for; Chromium names Ctrl+Pause
// "Cancel".
constexpr std::array<std::pair<std::string_view, Key>, 29> keyNames{{
    {"Enter", Key::enter},   {"Escape", Key::escape}, {"Backspace", Key::backspace}, {"Tab", Key::tab},
    {"Pause", Key::pause},   {"Cancel", Key::cancel}, {"PrintScreen", Key::printScreen},
    {"ArrowUp", Key::up},    {"ArrowDown", Key::down}, {"ArrowLeft", Key::left},    {"ArrowRight", Key::right},
    {"Home", Key::home},     {"End", Key::end},       {"PageUp", Key::pageUp},      {"PageDown", Key::pageDown},
    {"Insert", Key::insert}, {"Delete", Key::del},
    {"F1", Key::f1},         {"F2", Key::f2},         {"F3", Key::f3},              {"F4", Key::f4},
    {"F5", Key::f5},         {"F6", Key::f6},         {"F7", Key::f7},              {"F8", Key::f8},
    {"F9", Key::f9},         {"F10", Key::f10},       {"F11", Key::f11},            {"F12", Key::f12},
}};

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The letter a key stands for under the page's layout; where the layout has
// no Latin letter there, the letter of the key's US position.
char letterOf(const PageKey* event)
{
    char letter = 0;
    if (event->key.size() == 1) {
        if (isLetter(event->key[0])) letter = event->key[0];
    } else {
        // A character beyond ASCII, one of 2 to 4 bytes of UTF-8.
        bool nonLatin = !event->key.empty() && event->key.size() <= 4 && static_cast<unsigned char>(event->key[0]) >= 0xC0;
        if (nonLatin && event->code.size() == 4 && event->code.starts_with("Key") && isLetter(event->code[3])) {
            letter = event->code[3];
        }
    }
    return letter == 0 ? 0 : static_cast<char>(letter | 0x20);
}

}  // namespace

PageKey keyDownOf(std::string_view key, std::string_view code, unsigned bits)
{
    return {key, code, (bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0, (bits & 16) != 0};
}

platform::KeyPress keyPressOf(const PageKey* event)
{
    platform::KeyPress press;
    for (const auto& [name, key] : keyNames) {
        if (event->key == name) press.key = key;
    }
    press.letter = letterOf(event);
    // A name is not text; characters beyond ASCII are dropped by the rules.
    if (event->key.size() == 1) press.text = event->key;
    press.ctrl = event->ctrl;
    press.shift = event->shift;
    press.alt = event->alt;
    press.repeat = event->repeat;
    return press;
}

platform::KeyMeaning mapPageKey(const PageKey* event)
{
    if (event->meta) return {};
    platform::KeyPress press = keyPressOf(event);
    return platform::meaningOf(&press, pageOwnKeys);
}

}  // namespace web
