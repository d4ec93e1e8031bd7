// The picture magnified, in software, to the size it is shown at, so that
// the renderer draws it in one pass: pixel for pixel, or stretched nearest by
// a whole number along an axis whose shown length is a whole multiple of the
// picture's (exact, so that axis is left to it). A GL driver that renders in
// software pays far more for a second pass of its own (a render target, then
// linear filtering) than this costs here.
//
// It looks as the picture scaled up by whole numbers without blur (nearest)
// and the rest of the way by linear filtering would: the centre of every
// source pixel keeps its colour once the picture is at least twice its size,
// and whole factors are sharp throughout.
#pragma once

#include "platform/window/geometry.h"

#include <cstdint>
#include <vector>

namespace window {

// For one output pixel along an axis: the two source pixels it lies between
// and how far it is from the first, in 256ths.
struct Tap {
    std::uint16_t first = 0;
    std::uint16_t second = 0;
    std::uint16_t weight = 0;  // of the second, 0 to 256
};

// Output pixels 0 to output - 1 over source pixels 0 to source - 1, the
// source magnified by `factor` (whole, at least 1) without blur first, that
// magnified image then sampled linearly at the output pixels' centres and
// clamped at its edges.
std::vector<Tap> axisTaps(int source, int factor, int output);

struct Magnification {
    Size size{};     // of the magnified picture, in pixels
    Size factors{};  // the whole-number magnification along each axis it magnifies
    std::vector<Tap> across;
    std::vector<Tap> down;
    std::vector<std::uint32_t> scaledRows;  // each source row at the output's width
};

// Plans the magnification for a picture shown in `shown` (not empty), the
// whole-number factors bounded by textureLimit (0 for none); nothing when
// that is as planned.
void planMagnification(Magnification* plan, Rectangle shown, Size textureLimit);

// The 320 x 200 picture of 32-bit pixels at the planned size, into rows
// of 32-bit pixels pitchBytes apart.
void magnifyPicture(Magnification* plan, const std::uint32_t* picture, std::uint8_t* rows, int pitchBytes);

}  // namespace window
