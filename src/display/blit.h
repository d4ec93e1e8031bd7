// Rectangle blitters: a packed bitmap drawn onto a FrameBuffer at its own
// size, clipped to the ClipWindow or not, with colour 0 transparent or not.
//
// All four take the position of the bitmap's top-left pixel, the destination
// FrameBuffer, the bitmap (width x height bytes, rows back to back), and its
// width and height. A negative width or height draws nothing: no bitmap has
// that size. Whatever the arguments or the ClipWindow, nothing outside the
// 64,000 bytes of the destination is written and nothing outside the bitmap
// is read; the bytes of the rectangle that fall outside the destination are
// dropped. Services that the program provides and the demo itself never
// calls: built into the library of such services (spriteservices) and held
// to their behaviour by the tests. Depends on: display (frame_buffer.h).
#pragma once

#include <cstdint>

// Inclusive bounds. The clipped blitters read them on every call.
struct ClipWindow {
    std::int16_t xMin, xMax, yMin, yMax;
};
extern ClipWindow clipWindow;  // 0, 319, 0, 199: the whole screen

// Clipped: the parts of the bitmap outside the ClipWindow are cut off. The
// tests for a bitmap wholly outside use 16-bit sums, so one whose x + width
// or y + height passes 32,767 wraps negative and draws nothing.
void blitClippedTransparent(std::int16_t x, std::int16_t y, std::uint8_t* destination, const std::uint8_t* source,
                            std::int16_t width, std::int16_t height);
void blitClippedOpaque(std::int16_t x, std::int16_t y, std::uint8_t* destination, const std::uint8_t* source,
                       std::int16_t width, std::int16_t height);

// Not clipped: row r of the bitmap goes to bytes (y + r) * 320 + x onwards, so
// a bitmap that sticks out at the side runs on into the row next to it.
void blitTransparent(std::int16_t x, std::int16_t y, std::uint8_t* destination, const std::uint8_t* source,
                     std::int16_t width, std::int16_t height);
void blitOpaque(std::int16_t x, std::int16_t y, std::uint8_t* destination, const std::uint8_t* source,
                std::int16_t width, std::int16_t height);
