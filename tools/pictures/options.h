// The command line of spritedemo-pictures.
#pragma once

#include "fit.h"
#include "quantise.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace own_pictures {

// How the pictures are made, whatever they are made from.
struct Choices {
    std::optional<std::array<std::uint8_t, 3>> transparent;  // 8-bit red, green, blue
    Fit backgroundFit = Fit::cover;
    Fit spriteFit = Fit::contain;
    Dither dither = Dither::floydSteinberg;
    bool squarePixels = false;  // the pictures' pixels are the demo's, not squares of the screen
};

struct Options {
    std::filesystem::path background;
    std::vector<std::filesystem::path> sprites;  // 1 to 8, or one sheet
    bool sheet = false;
    std::filesystem::path output = ".";
    Choices choices;
    bool help = false;
};

inline constexpr std::size_t mostSprites = 8;

// The arguments after the program name. Nothing on a usage error, with the
// reason in `error`.
std::optional<Options> parseOptions(const std::vector<std::string_view>& arguments, std::string* error);

extern const char* const usageText;

}  // namespace own_pictures
