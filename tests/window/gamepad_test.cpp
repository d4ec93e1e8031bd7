// SDL's game controller inputs as the controls of the standard layout.
#include "platform/window/gamepad.h"

#include <gtest/gtest.h>

namespace {

using platform::PadControl;
using platform::controlBit;

// Packs the buttons into one mask, where the bit number is SDL's button number. The axes are left
// as a new PadInputs has them, for the tests to set as they need.
window::PadInputs buttons(std::initializer_list<SDL_GameControllerButton> down)
{
    window::PadInputs inputs;
    for (SDL_GameControllerButton button : down) inputs.buttons |= 1u << button;
    return inputs;
}

// One button is held at a time and the whole mask is compared, so a button that also set a second
// control would fail. B, Y, Start and Guide are listed with 0 to pin down that they do nothing.
TEST(WindowGamepad, ButtonsOfTheStandardLayoutHoldTheirControls)
{
    struct Case {
        SDL_GameControllerButton button;
        platform::PadControls held;
    };
    for (const Case& c : {Case{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, controlBit(PadControl::right)},
                          Case{SDL_CONTROLLER_BUTTON_DPAD_LEFT, controlBit(PadControl::left)},
                          Case{SDL_CONTROLLER_BUTTON_DPAD_UP, controlBit(PadControl::up)},
                          Case{SDL_CONTROLLER_BUTTON_DPAD_DOWN, controlBit(PadControl::down)},
                          Case{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, controlBit(PadControl::farther)},
                          Case{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, controlBit(PadControl::nearer)},
                          Case{SDL_CONTROLLER_BUTTON_A, controlBit(PadControl::nextObject)},
                          Case{SDL_CONTROLLER_BUTTON_X, controlBit(PadControl::nextSprite)},
                          Case{SDL_CONTROLLER_BUTTON_BACK, controlBit(PadControl::back)},
                          Case{SDL_CONTROLLER_BUTTON_B, 0}, Case{SDL_CONTROLLER_BUTTON_Y, 0},
                          Case{SDL_CONTROLLER_BUTTON_START, 0}, Case{SDL_CONTROLLER_BUTTON_GUIDE, 0}}) {
        window::PadInputs inputs = buttons({c.button});
        EXPECT_EQ(window::controlsOf(&inputs), c.held) << "button " << c.button;
    }
}

// The stick and the D-pad hold one direction between them, the shoulder and
// its trigger one control; a trigger counts past a third of its travel.
TEST(WindowGamepad, StickAndTriggersHoldWhatTheButtonsBesideThemDo)
{
    // Right is held twice, by the D-pad and by the stick, and so is the left shoulder's control,
    // by button and trigger. The results are combined as bits, so holding both must neither cancel
    // nor change anything.
    window::PadInputs inputs = buttons({SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_LEFTSHOULDER});
    inputs.axes[SDL_CONTROLLER_AXIS_LEFTX] = 32767;
    // SDL's vertical axis grows downwards, so a negative value means up.
    inputs.axes[SDL_CONTROLLER_AXIS_LEFTY] = -20000;
    inputs.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] = 32767;
    // Exactly the dead zone still counts as released, so the nearer control is absent from the
    // mask expected below.
    inputs.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] = platform::padDeadZone;
    EXPECT_EQ(window::controlsOf(&inputs),
              controlBit(PadControl::right) | controlBit(PadControl::up) | controlBit(PadControl::farther));
    // One step past the limit is enough to hold the control.
    inputs.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] = platform::padDeadZone + 1;
    EXPECT_TRUE(window::controlsOf(&inputs) & controlBit(PadControl::nearer));
    // The right stick moves nothing.
    window::PadInputs right;
    right.axes[SDL_CONTROLLER_AXIS_RIGHTX] = 32767;
    right.axes[SDL_CONTROLLER_AXIS_RIGHTY] = 32767;
    // Even at full travel on both axes the mask stays empty.
    EXPECT_EQ(window::controlsOf(&right), 0);
}

}  // namespace
