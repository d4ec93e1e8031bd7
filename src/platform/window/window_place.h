// The window's size and place, which the next start finds again: window.ini
// (window_file.h, in the settings folder of user_folders.h) is read as the
// window opens, the place is followed as the window moves or changes its
// size, and it is written when the program ends.
#pragma once

#include "platform/window/geometry.h"
#include "platform/window/window_file.h"

#include <SDL.h>

#include <filesystem>
#include <optional>

namespace window {

struct RememberedPlace {
    WindowPlace last;  // of the window when not full screen, and whether it is
    std::optional<std::filesystem::path> file;  // none: the place is not written
    bool placesWindows = true;  // the system lets a window choose its place (not Wayland)
};

// The place to open the window at (x and y SDL_WINDOWPOS_CENTERED where none
// is remembered on a display there now), from the file if there is one, else
// centred at `defaultSize`.
WindowPlace openingPlace(RememberedPlace* remembered, Size defaultSize);

// The window moved or changed its size; `fullScreen` as last asked for, which
// the window's own flags follow only once the window manager has acted.
void followPlace(RememberedPlace* remembered, SDL_Window* window, bool fullScreen);

// At the end, into the file. Uses nothing of SDL, as the display may be gone.
void savePlace(const RememberedPlace& remembered);

// The window as SDL reports it when it moves or changes its size.
struct WindowSeen {
    Size size;      // of the area the picture is drawn in
    int x = 0;      // of that area, on the desktop
    int y = 0;
    int frameLeft = 0;  // the frame a window manager draws around it (0 for
    int frameTop = 0;   // none, or none known yet)
    bool fullScreen = false;  // asked for, or still shown so
    bool placesWindows = true;  // the system lets a window choose its place
};

// What is remembered of the window for the next start. Its place is the
// frame's, as a window manager takes a place given when a window opens, so
// the window opens again exactly where it was. A full-screen window keeps the
// size and place it had before, to come back to and to save.
WindowPlace placeToRemember(WindowPlace before, const WindowSeen& seen);

}  // namespace window
