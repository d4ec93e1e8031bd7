// The program's icon: the tree, upright on a see-through ground, at the
// sizes a desktop asks for, every pixel one of the picture's own colours.
#pragma once

#include "canvas.h"
#include "palette.h"

#include "platform/picture_file/png.h"

#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

namespace pictures {

inline constexpr int iconSizes[] = {32, 64, 128, 256};
// The sizes a Windows program's icon carries: Explorer's lists, its tiles and
// the largest view.
inline constexpr int windowsIconSizes[] = {16, 32, 48, 256};

// FOLDER/spritedemo-SIZE.png for each size. On failure says why on stderr
// and returns false.
bool writeIcons(const std::filesystem::path& folder);

// FILE as an .ico of the windowsIconSizes, uncompressed below 256 pixels and
// PNG at 256; on failure as writeIcons.
bool writeWindowsIcon(const std::filesystem::path& file);

}  // namespace pictures
