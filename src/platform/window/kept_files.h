// What the user keeps of a session: screenshots (F12) and recordings (F9),
// written into the pictures folder (user_folders.h) under names that sort by
// time: spritedemo-YYYYMMDD-HHMMSS-NNN.png (NNN the first number free in that
// second) and spritedemo-YYYYMMDD-HHMMSS.keys. Nothing already there is
// written over, and a file appears only when complete.
#pragma once

#include "platform/platform.h"

#include <ctime>
#include <filesystem>
#include <string>

namespace window {

// Where the file went, or why it did not.
struct Kept {
    std::filesystem::path path;
    std::string failure;  // empty when kept
};

// "spritedemo-20240131-235959-007.png"; sequence < 0 leaves out the number.
std::string keptName(const std::tm& localTime, int sequence, const char* extension);

// The 320 x 200 picture and its colour registers as the capture tool writes a
// frame: an 8-bit indexed PNG.
Kept keepScreenshot(const std::uint8_t* pixels, const platform::Palette& registers);

// A key script (platform/key_script.h).
Kept keepRecording(const std::string& script);

}  // namespace window
