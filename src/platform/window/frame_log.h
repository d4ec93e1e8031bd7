// A log of what the window showed, for the tests that hold a live session
// against its replay: when SPRITEDEMO_FRAME_LOG names a file, each shown
// frame adds a line "frame HASH UP PRESENT" (HASH is FNV-1a, 64 bits, over
// the 64,000 palette indices and then the 768 bytes of the palette widened to
// 8 bits, as in a PNG file of the frame; UP is when the frame went up, in
// microseconds on the monotonic clock, and PRESENT how many of them its
// present took, 0 for a frame only kept: for timing the pacing), and each screenshot, recording and GIF a
// line that says so; a gamepad's lines say when it was added and removed ("pad added ID"), what it holds
// when that changes ("pad ID holds CONTROLS", a bit per PadControl in hexadecimal) and the
// characters that went into the type-ahead buffer from it ("pad typed 31 31", in hexadecimal).
// Read by the platform layer only; the program knows nothing of it.
#pragma once

#include "platform/platform.h"

#include <chrono>
#include <string>

namespace window {

void logShownFrame(const std::uint8_t* pixels, const platform::Palette& registers,
                   std::chrono::steady_clock::time_point up, std::chrono::steady_clock::duration present);
void logEvent(const std::string& line);

}  // namespace window
