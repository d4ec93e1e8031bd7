// Game controllers as keys of the demo: SDL's game controller support, whose
// mapping database lays common pads out alike, read into the controls that
// pad_controls.h makes keys of. Pads come and go while the program runs
// (each opened when SDL says it is added); every pad open plays. Depends on:
// SDL2, pad_controls, frame_log.
#pragma once

#include "platform/pad_controls.h"
#include "platform/type_ahead.h"

#include <SDL.h>

#include <array>
#include <cstdint>

namespace window {

// A pad as its events have left it: buttons (a bit per
// SDL_GameControllerButton) and axes.
struct PadInputs {
    std::uint32_t buttons = 0;
    std::array<Sint16, SDL_CONTROLLER_AXIS_MAX> axes{};
};

// The controls a pad's inputs hold.
platform::PadControls controlsOf(const PadInputs* inputs);

// Once SDL's video has started. Without game controllers (no joystick
// layer in this SDL) the window goes on without pads.
void startGamepads();

// Takes an event of a pad coming, going, or a button or axis moving: true
// when it was one. What the pad now holds is typed into `buffer`.
bool takeGamepadEvent(const SDL_Event* event, platform::TypeAhead* buffer);

// Types what held controls are due to repeat by now.
void typeHeldGamepadControls(platform::TypeAhead* buffer);

// How many milliseconds a wait for events may last before a held control is
// due to repeat, at most `longest`.
Uint32 gamepadWaitLimit(Uint32 longest);

}  // namespace window
