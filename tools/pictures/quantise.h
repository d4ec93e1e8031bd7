// One palette for several pictures, and each picture in it. The colours are
// chosen in Oklab, where distances follow what the eye sees: median cut
// first (the box of colours with the most error split at its weighted median
// along its widest axis), then rounds of k-means. Every colour is one the
// VGA shows, 6 bits a component, and pixels are matched to the colours as
// shown (each component widened to 8 bits).
#pragma once

#include "rgba_picture.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace own_pictures {

using Colour = std::array<std::uint8_t, 3>;  // red, green, blue, 0 to 63

// A pixel is opaque from this alpha up; below it, see-through.
inline constexpr std::uint8_t opaqueAlpha = 128;

// The 8-bit component the VGA shows for a 6-bit one: 0 stays 0, 63 becomes 255.
constexpr std::uint8_t widened(std::uint8_t component)
{
    return static_cast<std::uint8_t>(component << 2 | component >> 4);
}

// At most `count` colours for the opaque pixels of all the pictures, every
// pixel weighing the same; fewer when the pictures have fewer.
std::vector<Colour> choosePalette(const std::vector<const RgbaPicture*>& pictures, std::size_t count);

enum class Dither {
    none,            // each pixel the nearest colour
    floydSteinberg,  // each pixel's error spread to the pixels after it
};

// The picture's palette indices: each opaque pixel the index of its colour,
// firstIndex + its place in `colours`; each see-through pixel 0.
std::vector<std::uint8_t> mapToPalette(const RgbaPicture& picture, const std::vector<Colour>& colours,
                                       std::uint8_t firstIndex, Dither dither);

}  // namespace own_pictures
