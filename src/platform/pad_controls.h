// A gamepad's controls as keys of the demo. Each backend reads its own pads
// (SDL's game controllers, the page's Gamepad API) into the set of controls
// held; here a control is the key it stands for, put through the same key
// rules as a keyboard's, and a control held repeats as a held key does.
// Depends on: key_rules, key_repeat, type_ahead.
#pragma once

#include "platform/key_repeat.h"
#include "platform/key_rules.h"
#include "platform/type_ahead.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// In the order in which controls held together type their keys.
enum class PadControl : std::uint8_t {
    right,       // D-pad or left stick: 1
    left,        // 2
    up,          // 5
    down,        // 6
    farther,     // left shoulder or trigger: 3
    nearer,      // right shoulder or trigger: 4
    nextObject,  // south button: Space
    nextSprite,  // west button: t
    back,        // Back / Select: Esc
};
inline constexpr std::size_t padControlCount = 9;

// A bit per PadControl held.
using PadControls = std::uint16_t;
constexpr PadControls controlBit(PadControl control) { return static_cast<PadControls>(1u << static_cast<unsigned>(control)); }

// A stick or trigger counts as pressed past a third of its travel, so that
// one resting a little off centre types nothing.
inline constexpr int padDeadZone = 32767 / 3;

// The left stick, at SDL's scale (-32768 to 32767, down positive), as
// the directions it holds.
PadControls stickControls(int x, int y);

// The control that types `text` ("1", " ", "t"), as a PadControls bit; 0
// for text that no control types.
PadControls controlTyping(std::string_view text);

struct Pad {
    std::array<KeyRepeat, padControlCount> repeats{};
};

// Types the keystrokes that a pad's controls, `held` at `now`, are due
// (those that do not fit are dropped, as a keyboard's are). Returns the
// console characters that went into the buffer, in order.
std::string typeHeldControls(Pad* pad, PadControls held, Milliseconds now, TypeAhead* buffer);

// How long after `now` the next keystroke of any held control is due.
Milliseconds untilNextControlKeystroke(const Pad* pad, Milliseconds now);

}  // namespace platform
