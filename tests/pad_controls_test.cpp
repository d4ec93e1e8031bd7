// A gamepad's controls as the demo's keys: the stick's dead zone, the key of
// each control through the key rules, and held controls in the type-ahead.
#include "platform/pad_controls.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::Pad;
using platform::PadControl;
using platform::PadControls;
using platform::controlBit;

// Empties the buffer as it reads, so a test can go on with the same buffer afterwards.
std::string drain(platform::TypeAhead* buffer)
{
    std::string characters;
    while (platform::characterWaiting(buffer)) characters += static_cast<char>(platform::takeCharacter(buffer));
    return characters;
}

constexpr PadControls right = controlBit(PadControl::right);
constexpr PadControls left = controlBit(PadControl::left);
constexpr PadControls up = controlBit(PadControl::up);
constexpr PadControls down = controlBit(PadControl::down);

TEST(PadControls, TheStickCountsPastAThirdOfItsTravel)
{
    struct Case {
        int x, y;
        PadControls held;
    };
    // The threshold is tested from both sides: 10922 on either axis holds nothing, 10923 does.
    // Negative y is up, and the axes count separately, so a corner holds two controls.
    for (const Case& c : {Case{0, 0, 0}, Case{10922, -10922, 0}, Case{10923, 0, right}, Case{-10923, 0, left},
                          Case{0, -10923, up}, Case{0, 10923, down}, Case{32767, 32767, right | down},
                          Case{-32768, -32768, left | up}}) {
        EXPECT_EQ(platform::stickControls(c.x, c.y), c.held) << c.x << ", " << c.y;
    }
}

TEST(PadControls, EachControlTypesTheKeyItStandsFor)
{
    // Indexed by the control's number, so the order of these characters must follow the order of
    // PadControl.
    const std::string keys = "1256" "34" " t\x1b";
    for (unsigned i = 0; i < platform::padControlCount; ++i) {
        // A fresh pad for each control, so that every one is a new press at time 0.
        Pad pad;
        platform::TypeAhead buffer;
        const PadControls held = controlBit(static_cast<PadControl>(i));
        EXPECT_EQ(platform::typeHeldControls(&pad, held, 0, &buffer), keys.substr(i, 1)) << "control " << i;
        EXPECT_EQ(drain(&buffer), keys.substr(i, 1));
    }
}

TEST(PadControls, HeldControlsRepeatInTheirOrderUntilLetGo)
{
    Pad pad;
    platform::TypeAhead buffer;
    // The mask carries no order of pressing: right types its 1 before the t although it is named
    // second here.
    const PadControls both = controlBit(PadControl::nextSprite) | right;
    EXPECT_EQ(platform::typeHeldControls(&pad, both, 0, &buffer), "1t");
    EXPECT_EQ(platform::untilNextControlKeystroke(&pad, 0), 500u);
    EXPECT_EQ(platform::typeHeldControls(&pad, both, 499, &buffer), "");
    // By 550 two repeats are due for each control, the first at 500. They come grouped by control,
    // 11 then tt, not interleaved by time.
    EXPECT_EQ(platform::typeHeldControls(&pad, both, 550, &buffer), "11tt");
    // t let go: 1 goes on repeating, t comes again only when pressed again.
    EXPECT_EQ(platform::typeHeldControls(&pad, right, 600, &buffer), "1");
    EXPECT_EQ(platform::typeHeldControls(&pad, both, 610, &buffer), "t");
    EXPECT_EQ(platform::typeHeldControls(&pad, 0, 700, &buffer), "");
    // With nothing held no keystroke is due, which the largest value stands for.
    EXPECT_EQ(platform::untilNextControlKeystroke(&pad, 700), std::numeric_limits<platform::Milliseconds>::max());
    EXPECT_EQ(drain(&buffer), "1t11tt1t");
}

TEST(PadControls, WhatDoesNotFitTheBufferIsDroppedAndNotReported)
{
    Pad pad;
    platform::TypeAhead buffer;
    for (int i = 0; i < 12; ++i) platform::typeKeystroke(&buffer, {'x', 0});
    // Twelve characters wait already and three more fit, so the 6 for down is lost and left out of
    // the result.
    EXPECT_EQ(platform::typeHeldControls(&pad, right | left | up | down, 0, &buffer), "125");
    // A poll an hour late types no more than fits.
    drain(&buffer);
    // All four are still held since time 0, but the repeats of right come first and take all 15
    // places.
    EXPECT_EQ(platform::typeHeldControls(&pad, right | left | up | down, 3'600'000, &buffer), "111111111111111");
}

TEST(PadControls, EachPadHoldsItsOwnControls)
{
    Pad first;
    Pad second;
    platform::TypeAhead buffer;
    EXPECT_EQ(platform::typeHeldControls(&first, right, 0, &buffer), "1");
    EXPECT_EQ(platform::typeHeldControls(&second, right, 300, &buffer), "1");
    EXPECT_EQ(platform::typeHeldControls(&first, right, 500, &buffer), "1");
    // Pressed at 300, the second pad has its first repeat due at 800, whatever the first pad does.
    EXPECT_EQ(platform::typeHeldControls(&second, right, 500, &buffer), "");
    EXPECT_EQ(drain(&buffer), "111");
}

}  // namespace
