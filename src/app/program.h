// The program: start-up, the frame loop and shutdown, and the key commands.
// Depends on: display, image, scene, platform (console).
#pragma once

#include "scene/scene.h"

#include <cstdint>

// The one scene.
extern Scene scene;

// Obtains workBuffer, then backgroundBuffer. Runs before main, as a static
// initialiser, in the programs that link the start-up object.
void allocateFrameBuffers();

// Everything main does: enter mode 13h, prepare the scene and the background,
// run frames until Esc, return to text mode. Returns the exit status.
int runProgram();

// Background into workBuffer, the objects over it, workBuffer onto the
// screen; the platform is told where the selected object stands in it.
void composeAndShow(std::int16_t selected);

// Applies one key read by the frame loop to the scene.
void applyKey(std::uint8_t key, std::int16_t* selected);
