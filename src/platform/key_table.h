// The table of every key (keys.table): whose key each is and what it does,
// from which the window's card of the keys, spritedemo --help and the page's
// table are made.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace platform {

enum class KeyOwner : unsigned char {
    demo,    // the program's own: every backend passes it on
    window,  // the window's own; the program never sees it
    page,    // the page's own
    both,    // the window's and the page's own
};

struct KeyRow {
    std::string_view keys;  // "1 / 2", "Alt+Enter"
    KeyOwner owner;
    std::string_view card;  // short, for the card over the picture
    std::string_view help;  // in full, for the help
};

std::span<const KeyRow> keyTable();

// Whether a row is one of the keys of the window.
bool keyOfWindow(const KeyRow& row);

// The window's keys as the help prints them: each key in a column of its
// own, what it does beside it, wrapped within `width` characters.
std::string keyHelp(int width);

}  // namespace platform
