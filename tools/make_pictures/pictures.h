// make-pictures: draws the demo's two pictures, the sprite sheet and the
// background, in one palette, and writes them as PCX files.
#pragma once

#include "canvas.h"
#include "palette.h"

#include <filesystem>

namespace pictures {

inline constexpr const char* sheetFile = "obj16.pcx";
inline constexpr const char* backgroundFile = "obj16bg.pcx";

struct Pictures {
    Pixels sheet;
    Pixels background;
    Palette palette;
};

Pictures makePictures();

// Writes both files into folder, making it if need be. On failure says why
// on stderr and returns false.
bool writePictures(const std::filesystem::path& folder);

}  // namespace pictures
