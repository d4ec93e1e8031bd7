// Short notices over the picture, drawn by the renderer at the window's own
// resolution after the picture: that F1 shows the keys, what F12 saved, that
// F9 records, what plays, why something failed, the outline F2 puts around
// the selected object. They never reach display memory, a screenshot or the
// frame log, which all take the picture alone. Depends on: SDL2, pixel_font,
// platform (the selected object's place).
#pragma once

#include "platform/platform.h"
#include "platform/window/geometry.h"
#include "platform/window/pacing.h"

#include <SDL.h>

#include <chrono>
#include <string>
#include <string_view>

namespace window {

inline constexpr Clock::duration savedNoticeTime = std::chrono::seconds(2);
inline constexpr Clock::duration failureNoticeTime = std::chrono::seconds(6);
// As the window opens: how to find every key.
inline constexpr Clock::duration startNoticeTime = std::chrono::seconds(4);
inline constexpr std::string_view startNotice = "F1: keys";

struct Notices {
    std::string timed;  // shown until `until`
    Clock::time_point until{};
    bool keyCard = false;        // F1
    bool selectionMark = false;  // F2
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
    // Outlined where the picture has it, under the rest; nothing when it
    // covers nothing.
    platform::PictureRectangle selected{};
};

// `selected` is where the program last put the selected object: outlined
// while F2 has the mark on.
Overlay overlayOf(const Notices& notices, std::string_view playing, bool recording,
                  platform::PictureRectangle selected = {});

// Where a rectangle of the picture lands in the output when the picture is
// shown in `shown`: each edge where the magnified picture has it.
Rectangle inOutput(Rectangle shown, platform::PictureRectangle placed);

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
