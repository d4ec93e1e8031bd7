// A picture as the picture maker works on it: 8-bit red, green, blue and
// alpha for each pixel, rows from the top.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace own_pictures {

struct RgbaPicture {
    std::size_t width = 0;
    std::size_t height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4
};

// The width x height pixels at (x, y) of a picture that holds them.
RgbaPicture cutOut(const RgbaPicture& picture, std::size_t x, std::size_t y, std::size_t width, std::size_t height);

}  // namespace own_pictures
