// The demo's two pictures made from pictures of a player's own: the
// background fitted to 320 x 200, each sprite to a 64 x 64 cell of the
// sheet, all of them in one palette whose colour 0 is kept for what is
// see-through. The sprites are stored a quarter turn counter-clockwise, as
// the demo shows them a quarter turn clockwise: each is seen as it was given.
#pragma once

#include "options.h"
#include "rgba_picture.h"

#include "platform/platform.h"

#include <cstdint>
#include <string>
#include <vector>

namespace own_pictures {

inline constexpr std::size_t sheetColumns = 4;
inline constexpr std::size_t sheetRows = 2;
inline constexpr std::size_t spriteSide = 64;

struct MadePictures {
    std::vector<std::uint8_t> background;  // 64,000 palette indices
    std::vector<std::uint8_t> sheet;       // 64,000 palette indices, 0 outside the sprites
    platform::Palette palette{};           // 8-bit components, each one the VGA shows
    std::size_t colours = 0;               // used, beside colour 0
    std::vector<std::size_t> solidSprites;  // the sprites given (from 0) without a see-through pixel
};

// The eight cells of a sheet: a 320 x 200 sheet's top left, 64 x 64 each;
// any other sheet cut into 4 x 2 equal cells. Empty when it is too small for
// that.
std::vector<RgbaPicture> cellsOfSheet(const RgbaPicture& sheet);

// The two pictures from the background and 1 to 8 sprites, each sprite used
// again in turn where there are fewer than 8.
MadePictures makePictures(const RgbaPicture& background, const std::vector<RgbaPicture>& sprites,
                          const Choices& choices);

}  // namespace own_pictures
