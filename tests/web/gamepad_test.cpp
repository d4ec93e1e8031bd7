// The page's gamepads of the standard layout and its on-screen keys as the
// controls, and the page's clock as the repeat's.
#include "platform/web/gamepad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using platform::PadControl;
using platform::controlBit;

// Presses one button at a time, so that a control held by the wrong button shows by its number.
// Buttons 4 and 6 share a control, as do 5 and 7; the cases expecting 0 pin the buttons that must
// do nothing.
TEST(PageGamepad, ButtonsOfTheStandardLayoutHoldTheirControls)
{
    struct Case {
        unsigned button;
        platform::PadControls held;
    };
    for (const Case& c : {Case{0, controlBit(PadControl::nextObject)}, Case{1, 0},
                          Case{2, controlBit(PadControl::nextSprite)}, Case{3, 0},
                          Case{4, controlBit(PadControl::farther)}, Case{5, controlBit(PadControl::nearer)},
                          Case{6, controlBit(PadControl::farther)}, Case{7, controlBit(PadControl::nearer)},
                          Case{8, controlBit(PadControl::back)}, Case{9, 0}, Case{10, 0}, Case{11, 0},
                          Case{12, controlBit(PadControl::up)}, Case{13, controlBit(PadControl::down)},
                          Case{14, controlBit(PadControl::left)}, Case{15, controlBit(PadControl::right)},
                          Case{16, 0}}) {
        // Bit n of the mask is button n; both stick axes rest at 0.
        EXPECT_EQ(web::standardPadControls(1u << c.button, 0, 0), c.held) << "button " << c.button;
    }
    // The stick past its dead zone, beside a button.
    EXPECT_EQ(web::standardPadControls(1u << 0, -32767, 32767),
              controlBit(PadControl::nextObject) | controlBit(PadControl::left) | controlBit(PadControl::down));
    // 10922 is a third of 32767, rounded down: a stick pushed that far on both axes still counts
    // as at rest.
    EXPECT_EQ(web::standardPadControls(0, 10922, -10922), 0);
}

TEST(PageGamepad, OnScreenKeysHeldAreTheControlsTypingThem)
{
    EXPECT_EQ(web::screenKeyControls(""), 0);
    EXPECT_EQ(web::screenKeyControls("1t "), controlBit(PadControl::right) | controlBit(PadControl::nextSprite) |
                                                 controlBit(PadControl::nextObject));
    // Opposite directions held together are both reported; neither cancels the other.
    EXPECT_EQ(web::screenKeyControls("563"),
              controlBit(PadControl::up) | controlBit(PadControl::down) | controlBit(PadControl::farther));
    // What no control types holds nothing.
    EXPECT_EQ(web::screenKeyControls("xT7\x1b"), 0);
}

// Fractions are cut, not rounded: 1499.9 gives 1499. Negative times and NaN become 0, and huge
// ones stop at 10^18, because C++ leaves converting a double outside the integer type's range
// undefined.
TEST(PageGamepad, ThePagesClockIsTakenWithinTheRepeatsReach)
{
    struct Case {
        double now;
        platform::Milliseconds expected;
    };
    for (const Case& c : {Case{0, 0}, Case{1499.9, 1499}, Case{-5, 0}, Case{std::nan(""), 0},
                          Case{std::numeric_limits<double>::infinity(), 1'000'000'000'000'000'000u},
                          Case{1e300, 1'000'000'000'000'000'000u}}) {
        EXPECT_EQ(web::pageMilliseconds(c.now), c.expected) << c.now;
    }
}

}  // namespace
