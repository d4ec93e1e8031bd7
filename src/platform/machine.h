// The machine that the program sees through platform.h, kept once for every
// backend: display memory, the colour registers and the video mode, with the
// video services on them (setVideoMode, setColourRegisters, displayMemory,
// defined in machine.cpp). The backends that take real keys keep their
// console here too, the type-ahead buffer and a break still to be acted on,
// and the picture they last put on the screen. A backend supplies only what
// it does when the mode changes, showing a frame and polling its events.
// Depends on: type_ahead, vga_palette, colour_registers.
#pragma once

#include "platform/platform.h"
#include "platform/type_ahead.h"

#include <array>
#include <cstdint>

namespace platform {

// What is on the screen: for a screenshot, since display memory may already
// hold the next frame, and to tell whether later stores have changed it.
struct ShownPicture {
    std::array<std::uint8_t, pictureBytes> pixels{};
    Palette dac{};
};

struct Machine {
    std::uint8_t mode = textMode;
    std::array<std::uint8_t, displayMemorySize> display{};
    Palette dac{};
    TypeAhead typeAhead;
    bool breakPending = false;  // Ctrl-C, Ctrl-Break or the window closed
    ShownPicture shown;
    PictureRectangle selected;  // as the program last told it (showSelected)
};

// Constructed on first use, so that the static initialiser that obtains the
// frame buffers before main finds it ready.
Machine& machine();

// Back to the machine as it starts: text mode, memory and registers all 0.
void resetMachine();

bool inGraphicsMode(const Machine* m);

// The picture of display memory now, with the colour registers.
void keepShownPicture(Machine* m);
// Whether display memory or the colour registers differ from what is shown.
bool shownPictureChanged(const Machine* m);

bool coversNothing(PictureRectangle r);

// Supplied by the backend: the mode has just been set (mode 13h has cleared
// display memory and loaded the default palette already).
void videoModeChanged(Machine* m);

}  // namespace platform
