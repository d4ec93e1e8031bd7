/*
 * Keeps the timed notice and draws all that lies over the picture. showNotice and noticeRunOut
 * start and end the notice, overlayOf joins it with the caller's state, and drawOverlay paints the
 * result, later parts over earlier ones, the key card last. Sizes are counted in font pixels and
 * multiplied by fontScale. panelAround and drawText both pass their text through shownText, so a
 * panel fits what is drawn in it.
 */
#include "platform/window/notices.h"

#include "platform/machine.h"
#include "platform/pixel_font.h"
#include "platform/problem_line.h"
#include "platform/window/key_card.h"

#include <algorithm>
#include <vector>

namespace window {

namespace {

constexpr int padding = 3;  // font pixels of panel around a notice's text
constexpr int edge = 4;     // font pixels between a notice and the window's edge
constexpr SDL_Color white{255, 255, 255, 255};
constexpr SDL_Color recordingRed{224, 32, 32, 255};
constexpr SDL_Color markYellow{255, 224, 96, 255};

void fillPanel(SDL_Renderer* renderer, SDL_Rect panel)
{
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 224);
    SDL_RenderFillRect(renderer, &panel);
    // Blending goes off again so that text and frames drawn next cover what is behind them fully.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}

// x and y are the top left of the text, not of the panel, which reaches `padding` font pixels
// further on each side.
SDL_Rect panelAround(std::string_view text, int x, int y, int scale)
{
    return {x - padding * scale, y - padding * scale, (platform::textWidth(shownText(text)) + 2 * padding) * scale,
            (platform::glyphHeight + 2 * padding) * scale};
}

// Four strips around `inner` that neither touch its inside nor overlap: top and bottom take the
// corners, the sides only the inner height. For a 10 x 10 square at 20, 20 and thickness 2, the
// top strip is 14 x 2 at 18, 18.
void fillFrame(SDL_Renderer* renderer, Rectangle inner, int thickness, SDL_Color colour)
{
    const int outerWidth = inner.width + 2 * thickness;
    const SDL_Rect sides[] = {
        {inner.x - thickness, inner.y - thickness, outerWidth, thickness},
        {inner.x - thickness, inner.y + inner.height, outerWidth, thickness},
        {inner.x - thickness, inner.y, thickness, inner.height},
        {inner.x + inner.width, inner.y, thickness, inner.height},
    };
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderFillRects(renderer, sides, 4);
}

// A yellow frame just outside the square, and a black one outside that, so
// that it shows on a light picture as on a dark one; within the picture,
// never in the bars beside it, and never over the square itself.
void drawSelectionMark(SDL_Renderer* renderer, Size output, platform::PictureRectangle placed, int scale)
{
    const Rectangle shown = letterbox(output);
    const Rectangle square = inOutput(shown, placed);
    const SDL_Rect picture{shown.x, shown.y, shown.width, shown.height};
    SDL_RenderSetClipRect(renderer, &picture);
    // The square grown by `scale` on each side is the outer edge of the yellow frame, so the black
    // one begins exactly where the yellow one ends.
    fillFrame(renderer, {square.x - scale, square.y - scale, square.width + 2 * scale, square.height + 2 * scale},
              scale, {0, 0, 0, 255});
    fillFrame(renderer, square, scale, markYellow);
    // Lifts the clip, which would otherwise cut off the notices drawn afterwards wherever they
    // reach into the bars.
    SDL_RenderSetClipRect(renderer, nullptr);
}

}  // namespace

// Width and height are differences of mapped edges, not scaled lengths, so rectangles that share
// an edge in the picture share it in the output. With 500 output pixels for 320, the column from 1
// to 2 maps to 1 and 3, 2 wide; scaling its width alone would give 1 and leave a gap.
Rectangle inOutput(Rectangle shown, platform::PictureRectangle placed)
{
    auto across = [&](int x) { return shown.x + x * shown.width / platform::pictureWidth; };
    auto down = [&](int y) { return shown.y + y * shown.height / platform::pictureHeight; };
    return {across(placed.left), down(placed.top), across(placed.right) - across(placed.left),
            down(placed.bottom) - down(placed.top)};
}

// There is one slot: a new notice replaces the one showing, and its time counts from `now`.
void showNotice(Notices* notices, std::string text, Clock::duration shownFor, Clock::time_point now)
{
    notices->timed = platform::printableText(text);
    notices->until = now + shownFor;
}

// True once for each notice that runs out, at the first call at or after its end; the text is then
// empty and further calls give false.
bool noticeRunOut(Notices* notices, Clock::time_point now)
{
    if (notices->timed.empty() || now < notices->until) return false;
    notices->timed.clear();
    return true;
}

Overlay overlayOf(const Notices& notices, std::string_view playing, bool recording,
                  platform::PictureRectangle selected)
{
    const platform::PictureRectangle outlined = notices.selectionMark ? selected : platform::PictureRectangle{};
    return {notices.timed, playing, recording, notices.keyCard, outlined};
}

// The tighter axis decides, and the scale never falls below 1: 1280 x 800 gives min(3, 2) = 2, and
// 300 x 200 gives 0, raised to 1.
int fontScale(Size output) { return std::max(1, std::min(output.width / 400, output.height / 300)); }

std::string shownText(std::string_view text)
{
    std::string shown;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        // Skipping these bytes leaves one place for each character: the two bytes C3 A9 become a
        // single '?' when the font has no glyph for the first.
        if ((byte & 0xC0) == 0x80) continue;  // the rest of a UTF-8 character
        shown += platform::hasGlyph(c) ? c : '?';
    }
    return shown;
}

void drawText(SDL_Renderer* renderer, std::string_view text, int x, int y, int scale, SDL_Color colour)
{
    std::vector<SDL_Rect> lit;
    for (platform::GlyphPixel pixel : platform::textPixels(shownText(text))) {
        // Each lit font pixel becomes a square of `scale` output pixels a side; unlit ones are not
        // drawn, so the background shows between them.
        lit.push_back({x + pixel.x * scale, y + pixel.y * scale, scale, scale});
    }
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderFillRects(renderer, lit.data(), static_cast<int>(lit.size()));
}

void drawTextPanel(SDL_Renderer* renderer, std::string_view text, int x, int y, int scale)
{
    fillPanel(renderer, panelAround(text, x, y, scale));
    drawText(renderer, text, x, y, scale, white);
}

void drawOverlay(SDL_Renderer* renderer, Size output, const Overlay& overlay)
{
    const int scale = fontScale(output);
    // Where text starts, not its panel: at scale 2 the text begins 14 pixels in and the panel
    // around it 8, which leaves `edge` font pixels free.
    const int inset = (edge + padding) * scale;
    if (!platform::coversNothing(overlay.selected)) drawSelectionMark(renderer, output, overlay.selected, scale);
    if (!overlay.playing.empty()) drawTextPanel(renderer, overlay.playing, inset, inset, scale);
    if (overlay.recording) {
        // A red dot and "REC", at the top right.
        constexpr std::string_view mark = "REC";
        const int dot = platform::glyphHeight * scale;
        const int textLeft = output.width - inset - platform::textWidth(mark) * scale;
        const int dotLeft = textLeft - dot - 2 * scale;
        SDL_Rect panel = panelAround(mark, textLeft, inset, scale);
        // The panel was measured for the text alone. Moving its left edge by the dot and the gap
        // and widening it by the same amount keeps its right edge in place.
        panel.x = dotLeft - padding * scale;
        panel.w += dot + 2 * scale;
        fillPanel(renderer, panel);
        SDL_Rect spot{dotLeft + scale, inset + scale, dot - 2 * scale, dot - 2 * scale};
        SDL_SetRenderDrawColor(renderer, recordingRed.r, recordingRed.g, recordingRed.b, recordingRed.a);
        SDL_RenderFillRect(renderer, &spot);
        drawText(renderer, mark, textLeft, inset, scale, recordingRed);
    }
    if (!overlay.notice.empty()) {
        // y is the top of the text, so the glyph height comes off along with the inset, which
        // leaves the same distance below as at the side.
        drawTextPanel(renderer, overlay.notice, inset, output.height - inset - platform::glyphHeight * scale, scale);
    }
    if (overlay.keyCard) drawKeyCard(renderer, output, scale);
}

}  // namespace window
