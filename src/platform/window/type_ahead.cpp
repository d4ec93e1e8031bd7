/*
 * A ring of slots: typing writes behind the newest keystroke and taking advances `oldest`, so
 * keystrokes leave in the order they came.
 */
#include "platform/window/type_ahead.h"

namespace window {

bool typeKeystroke(TypeAhead* buffer, Keystroke keystroke)
{
    if (buffer->count == typeAheadKeystrokes) return false;
    // With oldest 13 and count 4 this is slot 17 % 15 = 2.
    buffer->slots[(buffer->oldest + buffer->count) % typeAheadKeystrokes] = keystroke;
    ++buffer->count;
    return true;
}

void typeKeystrokes(TypeAhead* buffer, const MappedKeys* keys)
{
    if (keys->action != KeyAction::keystrokes) return;
    for (std::size_t i = 0; i < keys->count; ++i) typeKeystroke(buffer, keys->keystrokes[i]);
}

bool characterWaiting(const TypeAhead* buffer) { return buffer->scanCodeWaiting || buffer->count > 0; }

std::uint8_t takeCharacter(TypeAhead* buffer)
{
    // The second half of a keystroke already taken, so it goes before anything in the slots.
    if (buffer->scanCodeWaiting) {
        buffer->scanCodeWaiting = false;
        return buffer->scanCode;
    }
    if (buffer->count == 0) return 0;
    Keystroke keystroke = buffer->slots[buffer->oldest];
    buffer->oldest = (buffer->oldest + 1) % typeAheadKeystrokes;
    --buffer->count;
    if (keystroke.character == 0) {
        buffer->scanCodeWaiting = true;
        buffer->scanCode = keystroke.scanCode;
    }
    return keystroke.character;
}

}  // namespace window
