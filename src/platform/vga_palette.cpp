#include "platform/vga_palette.h"

#include <cstddef>

namespace platform {

namespace {

// The sixteen text colours, the sixteen greys, then nine rings of 24 hues
// (three intensities times three saturations), then eight blacks.
constexpr std::uint8_t textColours[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x2A}, {0x00, 0x2A, 0x00}, {0x00, 0x2A, 0x2A},
    {0x2A, 0x00, 0x00}, {0x2A, 0x00, 0x2A}, {0x2A, 0x15, 0x00}, {0x2A, 0x2A, 0x2A},
    {0x15, 0x15, 0x15}, {0x15, 0x15, 0x3F}, {0x15, 0x3F, 0x15}, {0x15, 0x3F, 0x3F},
    {0x3F, 0x15, 0x15}, {0x3F, 0x15, 0x3F}, {0x3F, 0x3F, 0x15}, {0x3F, 0x3F, 0x3F},
};

constexpr std::uint8_t greys[16] = {0x00, 0x05, 0x08, 0x0B, 0x0E, 0x11, 0x14, 0x18,
                                    0x1C, 0x20, 0x24, 0x28, 0x2D, 0x32, 0x38, 0x3F};

// Each ring runs through five component levels, weakest first.
constexpr std::uint8_t ringLevels[9][5] = {
    {0x00, 0x10, 0x1F, 0x2F, 0x3F}, {0x1F, 0x27, 0x2F, 0x37, 0x3F}, {0x2D, 0x31, 0x36, 0x3A, 0x3F},
    {0x00, 0x07, 0x0E, 0x15, 0x1C}, {0x0E, 0x11, 0x15, 0x18, 0x1C}, {0x14, 0x16, 0x18, 0x1A, 0x1C},
    {0x00, 0x04, 0x08, 0x0C, 0x10}, {0x08, 0x0A, 0x0C, 0x0E, 0x10}, {0x0B, 0x0C, 0x0D, 0x0F, 0x10},
};

// The 24 hues as level numbers for red, green and blue: blue, magenta, red,
// yellow, green, cyan and back towards blue, four steps between each.
constexpr std::uint8_t hueSteps[24][3] = {
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
};

}  // namespace

Palette defaultVgaPalette()
{
    Palette palette{};
    std::size_t at = 0;
    for (const auto& colour : textColours) {
        for (std::uint8_t component : colour) palette[at++] = component;
    }
    for (std::uint8_t grey : greys) {
        for (int component = 0; component < 3; ++component) palette[at++] = grey;
    }
    for (const auto& levels : ringLevels) {
        for (const auto& hue : hueSteps) {
            for (std::uint8_t level : hue) palette[at++] = levels[level];
        }
    }
    return palette;  // the last eight entries stay black
}

}  // namespace platform
