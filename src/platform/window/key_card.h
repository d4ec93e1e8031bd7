// The card F1 shows over the picture: every key, the window's own among
// them. Depends on: SDL2, notices.
#pragma once

#include "platform/window/geometry.h"

#include <SDL.h>

#include <span>
#include <string_view>

namespace window {

struct KeyCardLine {
    std::string_view keys;
    std::string_view action;
};

std::span<const KeyCardLine> keyCardLines();

// The card, centred in the output, at `scale` output pixels a font pixel.
void drawKeyCard(SDL_Renderer* renderer, Size output, int scale);

}  // namespace window
