// PNG and JPEG files as RGBA pictures: PNG decoded by libspng (every colour
// type and depth, its transparency applied), JPEG by libjpeg-turbo (grey,
// colour and CMYK, turned upright as its Exif orientation says).
#pragma once

#include "rgba_picture.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace own_pictures {

// The most pixels a picture may have, and on either side: a photo of 100
// megapixels fits; more is taken for a damaged or hostile file.
inline constexpr std::size_t largestSide = 30000;
inline constexpr std::size_t mostPixels = 100'000'000;

struct ReadPicture {
    RgbaPicture picture;
    std::string problem;  // empty when read: "cannot be opened: ...", "is a GIF picture; ..."
    std::string warning;  // read all the same, with a damage the decoder stepped over
};

// A whole file's bytes.
ReadPicture decodePicture(const std::vector<std::uint8_t>& file);

// The file at path; each problem without the file's name.
ReadPicture readPicture(const std::filesystem::path& path);

// The orientation an Exif block in a JPEG file gives, 1 to 8 (1: upright),
// or 1 when it gives none.
int exifOrientation(const std::vector<std::uint8_t>& file);

// The picture as orientation says it is to be seen: turned and mirrored.
RgbaPicture turnUpright(const RgbaPicture& picture, int orientation);

}  // namespace own_pictures
