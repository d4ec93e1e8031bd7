/*
 * Turns text into widths and lit pixel positions from a table of glyphs drawn as strings; the
 * drawing itself, with place and colour, is left to the caller. textWidth and textPixels both walk
 * the text from left to right, look each character up with findGlyph and advance by the glyph's
 * width plus one column. Both skip characters without a glyph entirely, so the measured width
 * agrees with the pixels set.
 */
#include "font.h"

#include <algorithm>
#include <string>

namespace pictures {

namespace {

struct Glyph {
    char character;
    // Top row first. The rows point to string literals, which live as long as the program.
    const char* rows[glyphHeight];
};

// '#' is lit. Every row of a glyph is as wide as its first.
constexpr Glyph glyphs[] = {
    {' ', {"..", "..", "..", "..", "..", "..", ".."}},
    {'/', {"...#", "..#.", "..#.", ".#..", ".#..", "#...", "...."}},
    {'1', {".#.", "##.", ".#.", ".#.", ".#.", "###", "..."}},
    {'2', {".##.", "#..#", "...#", "..#.", ".#..", "####", "...."}},
    {'3', {"###.", "...#", ".##.", "...#", "...#", "###.", "...."}},
    {'4', {"..#.", ".##.", "#.#.", "####", "..#.", "..#.", "...."}},
    {'5', {"####", "#...", "###.", "...#", "...#", "###.", "...."}},
    {'6', {".##.", "#...", "###.", "#..#", "#..#", ".##.", "...."}},
    {'E', {"####", "#...", "###.", "#...", "#...", "####", "...."}},
    {'S', {".###", "#...", ".##.", "...#", "...#", "###.", "...."}},
    {'a', {"....", "....", ".###", "#..#", "#..#", ".###", "...."}},
    {'b', {"#...", "#...", "###.", "#..#", "#..#", "###.", "...."}},
    {'c', {"....", "....", ".###", "#...", "#...", ".###", "...."}},
    {'d', {"...#", "...#", ".###", "#..#", "#..#", ".###", "...."}},
    {'e', {"....", "....", ".##.", "####", "#...", ".###", "...."}},
    {'g', {"....", "....", ".###", "#..#", ".###", "...#", "###."}},
    {'h', {"#...", "#...", "###.", "#..#", "#..#", "#..#", "...."}},
    {'i', {"#", ".", "#", "#", "#", "#", "."}},
    {'j', {".#", "..", ".#", ".#", ".#", ".#", "#."}},
    {'n', {"....", "....", "###.", "#..#", "#..#", "#..#", "...."}},
    {'o', {"....", "....", ".##.", "#..#", "#..#", ".##.", "...."}},
    {'p', {"....", "....", "###.", "#..#", "###.", "#...", "#..."}},
    {'q', {"....", "....", ".###", "#..#", ".###", "...#", "...#"}},
    {'r', {"...", "...", "#.#", "##.", "#..", "#..", "..."}},
    {'s', {"....", "....", ".###", "##..", "..##", "###.", "...."}},
    {'t', {".#.", ".#.", "###", ".#.", ".#.", "..#", "..."}},
    {'u', {"....", "....", "#..#", "#..#", "#..#", ".###", "...."}},
    {'w', {".....", ".....", "#...#", "#...#", "#.#.#", ".#.#.", "....."}},
    {'x', {"....", "....", "#..#", ".##.", ".##.", "#..#", "...."}},
    {'y', {"....", "....", "#..#", "#..#", ".###", "...#", "###."}},
};

// A linear search; the pointer leads into the constant table, so it stays valid and nobody frees
// it.
const Glyph* findGlyph(char character)
{
    auto found = std::find_if(std::begin(glyphs), std::end(glyphs),
                              [&](const Glyph& glyph) { return glyph.character == character; });
    return found == std::end(glyphs) ? nullptr : found;
}

// The first row speaks for all seven: textPixels reads every row up to this width, so a shorter
// row would be read past its end.
int glyphWidth(const Glyph& glyph) { return static_cast<int>(std::char_traits<char>::length(glyph.rows[0])); }

}  // namespace

bool hasGlyph(char character) { return findGlyph(character) != nullptr; }

int textWidth(std::string_view text)
{
    int width = 0;
    for (char character : text) {
        if (const Glyph* glyph = findGlyph(character)) width += glyphWidth(*glyph) + 1;
    }
    // Takes off the space after the last character: "a i" gives 5 + 3 + 2 - 1 = 9. Text that is
    // empty or has no known character would come to -1 and is held at 0.
    return std::max(0, width - 1);
}

std::vector<Point> textPixels(std::string_view text)
{
    std::vector<Point> lit;
    int left = 0;
    for (char character : text) {
        const Glyph* glyph = findGlyph(character);
        // No advance either, so an unknown character leaves no gap. A space does have a glyph: it
        // lights nothing but moves left on by 3.
        if (!glyph) continue;
        for (int row = 0; row < glyphHeight; ++row) {
            for (int column = 0; column < glyphWidth(*glyph); ++column) {
                // Positions come out glyph by glyph, each from its top row down, relative to the
                // text's corner.
                if (glyph->rows[row][column] == '#') lit.push_back({left + column, row});
            }
        }
        left += glyphWidth(*glyph) + 1;
    }
    return lit;
}

}  // namespace pictures
