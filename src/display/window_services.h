// Services that the program provides and the demo itself never calls: the
// window copies between a FrameBuffer and display memory, and clearing a
// whole frame. They are built into a library of their own (spriteservices),
// with the rectangle blitters and the transparency-run packer, and held to
// their behaviour by the tests. Depends on: display (frame_buffer.h).
#pragma once

#include "display/frame_buffer.h"

#include <cstdint>

void clearFrame(std::uint8_t* frame);

// Copies the rectangle at (x, y) of the source to the same place in display
// memory, two pixels at a time (an odd width leaves its last column). Offsets
// are 16-bit, starting at y * 320 + x; those from 64,000 up are skipped. A
// height of 0 does nothing.
void putWindow(std::int16_t x, std::int16_t y, std::uint16_t width, std::uint16_t height,
               const std::uint8_t* source);
// Stores zero into the same rectangle of the destination, two pixels at a
// time, with the same offsets and the same rules as putWindow.
void clearWindow(std::int16_t x, std::int16_t y, std::uint16_t width, std::uint16_t height,
                 std::uint8_t* destination);
