// The console's type-ahead buffer, kept as the PC BIOS keeps it: room for 15
// keystrokes, an extended key's 0 and scan code being one keystroke; what
// does not fit is dropped. Once the 0 of an extended key has been read, its
// scan code waits outside the buffer, as DOS holds it, and its slot is free.
#pragma once

#include "platform/window/keymap.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace window {

inline constexpr std::size_t typeAheadKeystrokes = 15;

struct TypeAhead {
    std::array<Keystroke, typeAheadKeystrokes> slots{};
    std::size_t oldest = 0;
    std::size_t count = 0;
    bool scanCodeWaiting = false;
    std::uint8_t scanCode = 0;
};

// False when the buffer is full and the keystroke is dropped.
bool typeKeystroke(TypeAhead* buffer, Keystroke keystroke);
// Types each keystroke of a mapped event; those that do not fit are dropped.
void typeKeystrokes(TypeAhead* buffer, const MappedKeys* keys);
bool characterWaiting(const TypeAhead* buffer);
// The next character; 0 when none is waiting.
std::uint8_t takeCharacter(TypeAhead* buffer);

}  // namespace window
