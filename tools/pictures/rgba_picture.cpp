/*
 * Copies a rectangle out of a picture, row by row; the caller must keep x + width and y + height
 * within the picture's sides.
 */
#include "rgba_picture.h"

#include <algorithm>

namespace own_pictures {

RgbaPicture cutOut(const RgbaPicture& picture, std::size_t x, std::size_t y, std::size_t width, std::size_t height)
{
    RgbaPicture part{width, height, std::vector<std::uint8_t>(width * height * 4)};
    for (std::size_t row = 0; row < height; ++row) {
        const std::uint8_t* from = picture.rgba.data() + ((y + row) * picture.width + x) * 4;
        std::copy_n(from, width * 4, part.rgba.data() + row * width * 4);
    }
    return part;
}

}  // namespace own_pictures
