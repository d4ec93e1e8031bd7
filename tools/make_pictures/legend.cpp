/*
 * Paints the key legend over the picture's bottom rows: the panel first, then each item's key and
 * action in their own colours.
 */
#include "legend.h"

#include "platform/pixel_font.h"

namespace pictures {

namespace {

constexpr int keyField = 28;  // wide enough for "Space"
// Row 184 is the edge line, so the text begins at 185.
constexpr int firstLine = legendTop + 1;
constexpr int secondLine = firstLine + platform::glyphHeight + 1;

// Columns stand 106 pixels apart; the action for a key at x 16 starts at 16 + 28 = 44.
constexpr LegendItem items[] = {
    {"1/2", "sideways", {16, firstLine}},  {"3/4", "depth", {122, firstLine}},
    {"5/6", "height", {228, firstLine}},   {"t", "sprite", {16, secondLine}},
    {"Space", "next object", {122, secondLine}}, {"Esc", "quit", {228, secondLine}},
};

void write(Pixels* picture, std::string_view text, Point at, std::uint8_t colour)
{
    for (platform::GlyphPixel lit : platform::textPixels(text)) putPixel(picture, at.x + lit.x, at.y + lit.y, colour);
}

}  // namespace

int actionLeft(const LegendItem& item) { return item.at.x + keyField; }

std::span<const LegendItem> legendItems() { return items; }

void drawLegend(Pixels* picture)
{
    // The fill has to come before the text, which it would otherwise erase.
    for (int y = legendTop; y < pictureHeight; ++y) {
        for (int x = 0; x < pictureWidth; ++x) putPixel(picture, x, y, y == legendTop ? panelEdge : panel);
    }
    for (const LegendItem& item : items) {
        write(picture, item.key, item.at, legendKey);
        write(picture, item.action, {actionLeft(item), item.at.y}, legendText);
    }
}

}  // namespace pictures
