// A small pixel font: glyphs 7 rows high (capitals and ascenders from row 0,
// lower case from row 2, descenders in row 6) and 1 to 5 columns wide, for
// the printable ASCII characters. The pictures' legend is written in it, and
// the window's notices and key card.
#pragma once

#include <string_view>
#include <vector>

namespace platform {

inline constexpr int glyphHeight = 7;

struct GlyphPixel {
    int x, y;
};

bool hasGlyph(char character);

// Width in pixels of text, one column of space between characters.
int textWidth(std::string_view text);

// The lit pixels of text set with its top-left corner at (0, 0). Characters
// without a glyph are left out.
std::vector<GlyphPixel> textPixels(std::string_view text);

}  // namespace platform
