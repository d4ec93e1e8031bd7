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
// Each keystroke that went into the type-ahead buffer adds "key ARRIVAL UP"
// after the line of the first frame shown once the program has read it:
// ARRIVAL is when the key came (the X server's time of the press, or SDL's
// of its event), UP that frame's, on the same clock; that frame's PRESENT is
// 0 when the key changed nothing shown. For timing the latency.
// Read by the platform layer only; the program knows nothing of it.
#pragma once

#include "platform/platform.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace window {

void logShownFrame(const std::uint8_t* pixels, const platform::Palette& registers,
                   std::chrono::steady_clock::time_point up, std::chrono::steady_clock::duration present);
void logEvent(const std::string& line);

// Keystrokes that went into the type-ahead buffer, all arrived at `arrival`.
void noteKeysTyped(std::size_t keystrokes, std::chrono::steady_clock::time_point arrival);
// After a frame's line: the keys read since the frame before, those no longer
// among the `waiting` keystrokes of the type-ahead buffer.
void logKeysShown(std::size_t waiting, std::chrono::steady_clock::time_point up);

// When the X server took an event stamped serverMs, on the steady clock that
// reads `now`: the server's time is the monotonic clock's in milliseconds, 32
// bits of it, where it runs on this machine; `now` for a time that is not.
std::chrono::steady_clock::time_point arrivalOnClock(std::uint32_t serverMs, std::chrono::steady_clock::time_point now);
// The same for an SDL event stamped `stamp` by SDL_GetTicks, which now reads `ticks`.
std::chrono::steady_clock::time_point arrivalOnTicks(std::uint32_t stamp, std::uint32_t ticks,
                                                     std::chrono::steady_clock::time_point now);

}  // namespace window
