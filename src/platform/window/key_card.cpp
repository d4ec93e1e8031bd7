/*
 * Gathers the key lines once, during static initialisation, and draws them as a two-column panel
 * over the picture. Drawing first measures the widest key and the widest line in font pixels, then
 * multiplies by the scale to size and centre the panel, and last writes the lines from the top
 * down.
 */
#include "platform/window/key_card.h"

#include "platform/key_table.h"
#include "platform/pixel_font.h"
#include "platform/window/notices.h"

#include <algorithm>
#include <vector>

namespace window {

namespace {

// Every key of the window, then how to play a recording.
std::vector<KeyCardLine> cardLines()
{
    std::vector<KeyCardLine> lines;
    for (const platform::KeyRow& row : platform::keyTable()) {
        if (platform::keyOfWindow(row)) lines.push_back({row.keys, row.card});
    }
    lines.push_back({"", "spritedemo --play FILE.keys plays a recording"});
    return lines;
}

// keyTable() must already work during static initialisation. The lines hold views, so the text of
// the table has to last as long as they do.
const std::vector<KeyCardLine> lines = cardLines();

constexpr SDL_Color keyColour{255, 224, 96, 255};
constexpr SDL_Color actionColour{255, 255, 255, 255};
constexpr int lineGap = 3;  // font pixels between lines
constexpr int columnGap = 8;
constexpr int margin = 6;

}  // namespace

std::span<const KeyCardLine> keyCardLines() { return lines; }

void drawKeyCard(SDL_Renderer* renderer, Size output, int scale)
{
    int keyWidth = 0;
    for (const KeyCardLine& line : lines) keyWidth = std::max(keyWidth, platform::textWidth(line.keys));
    int textWidth = 0;
    for (const KeyCardLine& line : lines) {
        // Must agree with the step in x in the drawing loop below, or a long action would run out
        // of the panel.
        int actionLeft = line.keys.empty() ? 0 : keyWidth + columnGap;
        textWidth = std::max(textWidth, actionLeft + platform::textWidth(line.action));
    }
    const int lineHeight = platform::glyphHeight + lineGap;
    const int width = (margin * 2 + textWidth) * scale;
    // Gaps lie only between lines, so the last one is taken off: 10 lines of glyphs 8 high would
    // make 12 + 110 - 3 = 119 font pixels.
    const int height = (margin * 2 + static_cast<int>(lines.size()) * lineHeight - lineGap) * scale;
    // Negative when the card is wider than the output, which then cuts it on both sides alike.
    const int left = (output.width - width) / 2;
    const int top = (output.height - height) / 2;
    SDL_Rect panel{left, top, width, height};
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 208);
    SDL_RenderFillRect(renderer, &panel);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    int y = top + margin * scale;
    for (const KeyCardLine& line : lines) {
        // The last line has no key: it runs across both columns.
        int x = left + margin * scale;
        drawText(renderer, line.keys, x, y, scale, keyColour);
        if (!line.keys.empty()) x += (keyWidth + columnGap) * scale;
        drawText(renderer, line.action, x, y, scale, actionColour);
        y += lineHeight * scale;
    }
}

}  // namespace window
