// The window program with gamepads of SDL's virtual joystick driver, which a
// test plugs in, moves and unplugs through standard input, a command a line:
//
//   plug                     a pad with every button and axis of a game
//                            controller; pads are numbered 0, 1, ... as plugged
//   unplug PAD
//   button PAD BUTTON 0|1    SDL_GameControllerButton BUTTON up or down
//   axis PAD AXIS VALUE      SDL_GameControllerAxis AXIS at VALUE
//
// A virtual pad's state reaches the program at its next event poll, so a
// press and its release must not both come between two polls: the test
// waits for the frame log to show a press before it lets go.
#include <SDL.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<SDL_Joystick*> plugged;

int deviceIndexOf(SDL_Joystick* joystick)
{
    SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
    }
    return -1;
}

void plug()
{
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
    // Every button up to the D-pad and every axis, so that virtual button
    // and axis numbers are the game controller's own.
    desc.button_mask = (1u << desc.nbuttons) - 1;
    desc.axis_mask = (1u << desc.naxes) - 1;
    desc.name = "Virtual pad";
    int index = SDL_JoystickAttachVirtualEx(&desc);
    SDL_Joystick* joystick = index < 0 ? nullptr : SDL_JoystickOpen(index);
    if (!joystick) std::fprintf(stderr, "virtual pad: cannot plug: %s\n", SDL_GetError());
    plugged.push_back(joystick);
}

SDL_Joystick* pad(std::size_t number) { return number < plugged.size() ? plugged[number] : nullptr; }

void command(const std::string& line)
{
    std::istringstream words(line);
    std::string verb;
    std::size_t number = 0;
    int which = 0;
    int value = 0;
    words >> verb >> number >> which >> value;
    if (verb == "plug") {
        plug();
    } else if (SDL_Joystick* joystick = pad(number); !joystick) {
        std::fprintf(stderr, "virtual pad: no pad %zu for: %s\n", number, line.c_str());
    } else if (verb == "unplug") {
        int index = deviceIndexOf(joystick);
        SDL_JoystickClose(joystick);
        plugged[number] = nullptr;
        if (index < 0 || SDL_JoystickDetachVirtual(index) != 0) std::fprintf(stderr, "virtual pad: cannot unplug\n");
    } else if (verb == "button") {
        SDL_JoystickSetVirtualButton(joystick, which, static_cast<Uint8>(value));
    } else if (verb == "axis") {
        SDL_JoystickSetVirtualAxis(joystick, which, static_cast<Sint16>(value));
    }
}

// Before main: the joystick layer up before the window starts its own part
// of SDL, and the commands read beside the program's loop.
const bool driving = [] {
    if (SDL_Init(SDL_INIT_JOYSTICK) != 0) {
        std::fprintf(stderr, "virtual pad: no joystick layer: %s\n", SDL_GetError());
        return false;
    }
    std::thread([] {
        std::string line;
        while (std::getline(std::cin, line)) command(line);
    }).detach();
    return true;
}();

}  // namespace
