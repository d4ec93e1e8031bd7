/*
 * A ring of keystrokes read out character by character. An extended keystroke leaves its slot when
 * its 0 is taken, and its scan code then comes before anything still in the ring.
 */
#include "platform/type_ahead.h"

namespace platform {

bool typeKeystroke(TypeAhead* buffer, Keystroke keystroke)
{
    if (buffer->count == typeAheadKeystrokes) return false;
    // Wraps round the end: with oldest 13 and count 4, the slot is 17 % 15 = 2.
    buffer->slots[(buffer->oldest + buffer->count) % typeAheadKeystrokes] = keystroke;
    ++buffer->count;
    return true;
}

bool characterWaiting(const TypeAhead* buffer) { return buffer->scanCodeWaiting || buffer->count > 0; }

std::uint8_t takeCharacter(TypeAhead* buffer)
{
    if (buffer->scanCodeWaiting) {
        buffer->scanCodeWaiting = false;
        return buffer->scanCode;
    }
    if (buffer->count == 0) return 0;
    Keystroke next = buffer->slots[buffer->oldest];
    buffer->oldest = (buffer->oldest + 1) % typeAheadKeystrokes;
    --buffer->count;
    if (next.character == 0) {
        buffer->scanCodeWaiting = true;
        buffer->scanCode = next.scanCode;
    }
    return next.character;
}

}  // namespace platform
