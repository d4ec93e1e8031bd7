#include "platform/web/gamepad.h"

#include <array>

namespace web {

namespace {

using platform::PadControl;
using platform::controlBit;

struct ButtonControl {
    unsigned button;
    PadControl control;
};

// The standard layout: 0 south, 2 west, 4 and 5 the shoulders, 6 and 7 the
// triggers, 8 Back / Select, 12 to 15 the D-pad up, down, left, right.
constexpr std::array<ButtonControl, 11> buttonControls{{
    {15, PadControl::right}, {14, PadControl::left}, {12, PadControl::up}, {13, PadControl::down},
    {4, PadControl::farther}, {6, PadControl::farther}, {5, PadControl::nearer}, {7, PadControl::nearer},
    {0, PadControl::nextObject}, {2, PadControl::nextSprite}, {8, PadControl::back},
}};

}  // namespace

platform::PadControls standardPadControls(std::uint32_t pressed, int x, int y)
{
    platform::PadControls held = platform::stickControls(x, y);
    for (const ButtonControl& each : buttonControls) {
        if (pressed & (1u << each.button)) held |= controlBit(each.control);
    }
    return held;
}

platform::PadControls screenKeyControls(std::string_view held)
{
    platform::PadControls controls = 0;
    for (std::size_t i = 0; i < held.size(); ++i) controls |= platform::controlTyping(held.substr(i, 1));
    return controls;
}

platform::Milliseconds pageMilliseconds(double now)
{
    // Not a number, or before the page's time began, is its start; a time
    // past any page's life (some 30 million years) stays there.
    constexpr double latest = 1e18;
    if (!(now > 0)) return 0;
    return static_cast<platform::Milliseconds>(now < latest ? now : latest);
}

}  // namespace web
