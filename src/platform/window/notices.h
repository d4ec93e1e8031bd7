// Short notices over the picture, drawn by the renderer at the window's own
// resolution after the picture: what F12 saved, that F9 records, what plays,
// why something failed. They never reach display memory, a screenshot or
// the frame log, which all take the picture alone. Depends on: SDL2,
// pixel_font.
#pragma once

#include "platform/window/geometry.h"
#include "platform/window/pacing.h"

#include <SDL.h>

#include <chrono>
#include <string>
#include <string_view>

namespace window {

inline constexpr Clock::duration savedNoticeTime = std::chrono::seconds(2);
inline constexpr Clock::duration failureNoticeTime = std::chrono::seconds(6);

struct Notices {
    std::string timed;  // shown until `until`
    Clock::time_point until{};
    bool keyCard = false;  // F1
};

void showNotice(Notices* notices, std::string text, Clock::duration shownFor, Clock::time_point now);
// True once, at the first call after the timed notice has run out; it is
// then gone, and the picture wants drawing again without it.
bool noticeRunOut(Notices* notices, Clock::time_point now);

// What goes over the picture as it is drawn now.
struct Overlay {
    std::string_view notice{};   // at the foot
    std::string_view playing{};  // at the top left
    bool recording = false;    // a mark at the top right
    bool keyCard = false;      // in the middle, over all
};

Overlay overlayOf(const Notices& notices, std::string_view playing, bool recording);

// The size of one pixel of the font in the output: a notice stays as easy
// to read in a small window as in full screen, and never fills it.
int fontScale(Size output);

// Text in white on a dark panel, its top-left corner at (x, y); the panel
// reaches `padding` font pixels beyond it. Characters without a glyph (and
// each character beyond ASCII) show as '?'.
void drawTextPanel(SDL_Renderer* renderer, std::string_view text, int x, int y, int scale);
// The text alone, in the colour given.
void drawText(SDL_Renderer* renderer, std::string_view text, int x, int y, int scale, SDL_Color colour);
// What drawText draws for text: '?' for what has no glyph.
std::string shownText(std::string_view text);

void drawOverlay(SDL_Renderer* renderer, Size output, const Overlay& overlay);

}  // namespace window
