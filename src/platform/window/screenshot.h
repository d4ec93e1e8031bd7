// Screenshots (F12, Print Screen): the picture last shown, 320 x 200 with its
// colour registers, written as the capture tool writes a frame (an 8-bit
// indexed PNG) into the pictures folder as spritedemo-YYYYMMDD-HHMMSS-NNN.png
// (user_folders.h). Beneath the program, which never sees these keys.
#pragma once

#include "platform/platform.h"
#include "platform/window/user_folders.h"

#include <cstdint>

namespace window {

// "screenshot in PATH" for the title and "Screenshot saved: NAME" over the
// picture, or "no screenshot: WHY" for both.
FileReport takeScreenshot(const std::uint8_t* pixels, const platform::Palette& registers);

}  // namespace window
