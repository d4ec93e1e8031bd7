/*
 * Keeps a list of open controllers and turns their events into keystrokes in the type-ahead
 * buffer. An event opens or closes a pad, or changes its stored inputs; typeControls then reduces
 * those inputs to a set of held controls and hands it on with the current time. Between events,
 * gamepadWaitLimit shortens the caller's wait and typeHeldGamepadControls types the repeats that
 * have come due. The list is shared without a lock, so these calls belong on one thread.
 */
#include "platform/window/gamepad.h"

#include "platform/window/frame_log.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace window {

namespace {

using platform::PadControl;
using platform::PadControls;
using platform::controlBit;

struct ButtonControl {
    SDL_GameControllerButton button;
    PadControl control;
};

constexpr std::array<ButtonControl, 9> buttonControls{{
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadControl::right},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadControl::left},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadControl::up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadControl::down},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadControl::farther},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadControl::nearer},
    {SDL_CONTROLLER_BUTTON_A, PadControl::nextObject},
    {SDL_CONTROLLER_BUTTON_X, PadControl::nextSprite},
    {SDL_CONTROLLER_BUTTON_BACK, PadControl::back},
}};

// The list owns the controller: addPad opens it and removePad closes it. The id is SDL's instance
// ID, which stays with the pad while it is connected, unlike a device index.
struct OpenPad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    PadInputs inputs;
    PadControls held = 0;  // as last logged
    platform::Pad pad;
};

struct Pads {
    std::vector<OpenPad> open;
};

Pads& pads()
{
    static Pads instance;
    return instance;
}

platform::Milliseconds now() { return SDL_GetTicks64(); }

// The pointer leads into the vector, so it holds only until a pad is added or removed.
OpenPad* padOf(SDL_JoystickID id)
{
    for (OpenPad& pad : pads().open) {
        if (pad.id == id) return &pad;
    }
    return nullptr;
}

// The frame log's record of what a pad typed, as hexadecimal bytes.
void logTyped(const std::string& typed)
{
    if (typed.empty()) return;
    std::string line = "pad typed";
    for (char c : typed) {
        char hex[4];
        // The cast keeps a negative char from being sign-extended to eight digits, which would not
        // fit in hex: a space, two digits and the terminator fill it.
        std::snprintf(hex, sizeof hex, " %02x", static_cast<unsigned char>(c));
        line += hex;
    }
    logEvent(line);
}

void typeControls(OpenPad* pad, platform::TypeAhead* buffer)
{
    const PadControls held = controlsOf(&pad->inputs);
    if (held != pad->held) {
        pad->held = held;
        char line[40];
        std::snprintf(line, sizeof line, "pad %d holds %03x", static_cast<int>(pad->id), static_cast<unsigned>(held));
        logEvent(line);
    }
    // Runs even when the controls are unchanged, because repeats depend on the time passed and not
    // on a new event.
    logTyped(platform::typeHeldControls(&pad->pad, held, now(), buffer));
}

void addPad(int deviceIndex)
{
    // In an added event SDL gives a device index, which shifts as pads come and go; in the other
    // events it gives the instance ID. The lookup for duplicates needs the latter.
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // Added once at start for each pad there, and maybe again in an event.
    if (id < 0 || padOf(id)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    pads().open.push_back({controller, id, {}, 0, {}});
    logEvent("pad added " + std::to_string(id));
}

void removePad(SDL_JoystickID id, platform::TypeAhead* buffer)
{
    OpenPad* pad = padOf(id);
    if (!pad) return;
    // What it held is let go.
    pad->inputs = {};
    typeControls(pad, buffer);
    SDL_GameControllerClose(pad->controller);
    // The pointer from padOf dangles after this, so typing the release and closing the controller
    // come first.
    std::erase_if(pads().open, [id](const OpenPad& open) { return open.id == id; });
    logEvent("pad removed " + std::to_string(id));
}

}  // namespace

PadControls controlsOf(const PadInputs* inputs)
{
    PadControls held = 0;
    for (const ButtonControl& each : buttonControls) {
        if (inputs->buttons & (1u << each.button)) held |= controlBit(each.control);
    }
    // The stick and triggers set the same bits as the buttons. With the D-pad and the stick both
    // pushed right, one control is held, and letting go of either leaves it held.
    held |= platform::stickControls(inputs->axes[SDL_CONTROLLER_AXIS_LEFTX], inputs->axes[SDL_CONTROLLER_AXIS_LEFTY]);
    if (inputs->axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] > platform::padDeadZone) held |= controlBit(PadControl::farther);
    if (inputs->axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] > platform::padDeadZone) held |= controlBit(PadControl::nearer);
    return held;
}

void startGamepads()
{
    // The pads there already are announced as added. Where it fails no pad
    // event ever comes.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool takeGamepadEvent(const SDL_Event* event, platform::TypeAhead* buffer)
{
    switch (event->type) {
    case SDL_CONTROLLERDEVICEADDED:
        addPad(event->cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        removePad(event->cdevice.which, buffer);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        // The bound keeps the shift below within 32 bits. An event from a pad that is not open
        // changes nothing but still counts as taken.
        if (OpenPad* pad = padOf(event->cbutton.which); pad && event->cbutton.button < 32) {
            const std::uint32_t bit = 1u << event->cbutton.button;
            pad->inputs.buttons = event->cbutton.state == SDL_PRESSED ? pad->inputs.buttons | bit : pad->inputs.buttons & ~bit;
            typeControls(pad, buffer);
        }
        return true;
    case SDL_CONTROLLERAXISMOTION:
        if (OpenPad* pad = padOf(event->caxis.which); pad && event->caxis.axis < SDL_CONTROLLER_AXIS_MAX) {
            pad->inputs.axes[event->caxis.axis] = event->caxis.value;
            typeControls(pad, buffer);
        }
        return true;
    default:
        return false;
    }
}

void typeHeldGamepadControls(platform::TypeAhead* buffer)
{
    for (OpenPad& pad : pads().open) typeControls(&pad, buffer);
}

Uint32 gamepadWaitLimit(Uint32 longest)
{
    platform::Milliseconds limit = longest;
    // Starts from the longest wait and only shrinks: with 500 allowed and pads due in 120 and 30
    // the result is 30, with no pads 500. It therefore fits the narrower return type.
    for (const OpenPad& pad : pads().open) limit = std::min(limit, platform::untilNextControlKeystroke(&pad.pad, now()));
    return static_cast<Uint32>(limit);
}

}  // namespace window
