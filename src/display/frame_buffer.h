// The FrameBuffer and the video services.
//
// A FrameBuffer is 64,000 bytes: 320 columns by 200 rows of palette indices,
// row after row with no gap, pixel (x, y) at byte y * 320 + x. Everything the
// program draws goes into one of these; the display memory has the same
// layout. The window copies and clearFrame, which the demo does not call,
// are in display/window_services.h. Depends on: platform.
#pragma once

#include "platform/platform.h"

#include <cstdint>

// Mode 13h's picture, at the widths the program works in.
inline constexpr std::int16_t screenWidth = platform::pictureWidth;
inline constexpr std::int16_t screenHeight = platform::pictureHeight;
inline constexpr std::uint16_t frameBytes = platform::pictureBytes;

// Components of 6 bits (0 to 63) as the program sets them.
using platform::Palette;

// The mode-13h display memory (A000:0000), set as the first act of the program.
extern std::uint8_t* screen;
// The two heap FrameBuffers: the frame being composed, and the background.
extern std::uint8_t* workBuffer;
extern std::uint8_t* backgroundBuffer;

void setGraphicsMode();
void setTextMode();
// Any BIOS mode: the low byte of the argument.
void setVideoMode(std::uint16_t mode);
// All 256 colour registers, components as they are.
void setPalette(const Palette& palette);

// Copies count bytes, also between overlapping areas. Source first.
void copyBytes(const void* source, void* destination, std::uint16_t count);
void fillFrame(std::uint8_t* frame, std::uint8_t value);

// Copies the width x height rectangle at (x, y) of the source FrameBuffer
// into a packed bitmap of width x height bytes. Bytes of the rectangle that
// lie outside the source are not read; their places stay as they were.
void cutRectangle(std::int16_t x, std::int16_t y, const std::uint8_t* source, std::uint8_t* destination,
                  std::uint16_t width, std::uint16_t height);
