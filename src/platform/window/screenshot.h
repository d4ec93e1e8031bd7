// Screenshots (F12, Print Screen): the picture last shown, 320 x 200 with its
// colour registers, written as the capture tool writes a frame (an 8-bit
// indexed PNG) into the pictures folder as spritedemo-YYYYMMDD-HHMMSS-NNN.png
// (user_folders.h); where window.ini asks for it (screenshot43), beside it
// spritedemo-YYYYMMDD-HHMMSS-NNN-4x3.png, the same picture at 4:3 as the
// window shows it, with sharp pixels: each 5 x 6, 1600 x 1200, the capture
// tool's frame at --scale 5x6. Beneath the program, which never sees these
// keys.
#pragma once

#include "platform/platform.h"
#include "platform/window/user_folders.h"

#include <cstdint>
#include <filesystem>

namespace window {

// "screenshot in PATH" for the title and "Screenshot saved: NAME" over the
// picture, or "no screenshot: WHY" for both. With `fourByThree`, "screenshot
// in PATH and NAME-4x3.png" and "Screenshot saved: NAME and its 4:3 copy",
// or, where only that copy cannot be written, "screenshot in PATH; no 4:3
// copy: WHY" for both.
FileReport takeScreenshot(const std::uint8_t* pixels, const platform::Palette& registers, bool fourByThree = false);

// The name of the 4:3 copy of the screenshot at `path`.
std::filesystem::path fourByThreeName(const std::filesystem::path& path);

}  // namespace window
