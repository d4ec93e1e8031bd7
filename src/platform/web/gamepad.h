// The page's gamepads, as the Gamepad API's "standard" layout numbers their
// buttons, and its on-screen keys held, as the controls that pad_controls.h
// makes keys of. The page polls them each animation frame. Depends on:
// platform_common.
#pragma once

#include "platform/pad_controls.h"

#include <cstdint>
#include <string_view>

namespace web {

// How many of navigator.getGamepads()' places the page reads.
inline constexpr unsigned pagePads = 4;

// A pad of the standard layout: a bit per button pressed (buttons[n] is
// bit n) and the left stick's axes scaled to -32767..32767, down positive.
platform::PadControls standardPadControls(std::uint32_t pressed, int x, int y);

// The on-screen keys held, each named by its one character as
// KeyboardEvent names it ("1", " ", "t").
platform::PadControls screenKeyControls(std::string_view held);

// A time of performance.now() as the repeat's milliseconds.
platform::Milliseconds pageMilliseconds(double now);

}  // namespace web
