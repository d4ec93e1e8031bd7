// The console's type-ahead buffer, as the PC BIOS keeps it: room for 15
// keystrokes, an extended key's 0 and scan code being one keystroke; what
// does not fit is dropped. Once the 0 of an extended key has been read, its
// scan code waits outside the buffer, as DOS holds it, and its slot is free.
// For the backends that take real keys.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

// One keystroke as the BIOS keeps it: a character, or 0 and a scan code,
// which the console hands out as two characters.
struct Keystroke {
    std::uint8_t character = 0;
    std::uint8_t scanCode = 0;
};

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
bool characterWaiting(const TypeAhead* buffer);
// The next character; 0 when none is waiting.
std::uint8_t takeCharacter(TypeAhead* buffer);

}  // namespace platform
