/*
 * Carries the window's place from one run to the next through a RememberedPlace that the caller
 * keeps. openingPlace fills it and must run first; followPlace then updates last from what SDL
 * reports, and savePlace hands it to the file. The choice of what to keep sits in placeToRemember,
 * which calls nothing of SDL.
 */
#include "platform/window/window_place.h"

#include "platform/problem_line.h"
#include "platform/window/user_folders.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace window {

namespace {

// The corner tested is at most 64 by 64, and one shared pixel is enough: on a lone display
// starting at x 0, a wide window at x -63 can count, and one at -64 cannot.
bool onSomeDisplay(const WindowPlace& place)
{
    // Enough of the window to take hold of it.
    SDL_Rect window{place.x, place.y, std::min(place.width, 64), std::min(place.height, 64)};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds, both;
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_IntersectRect(&window, &bounds, &both)) return true;
    }
    return false;
}

}  // namespace

WindowPlace openingPlace(RememberedPlace* remembered, Size defaultSize)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    remembered->placesWindows = !(driver && std::strcmp(driver, "wayland") == 0);
    std::string why;
    if (auto folder = settingsFolder(&why)) {
        remembered->file = *folder / "window.ini";
    } else {
        platform::writeProblemLine("the window is not remembered: " + why);
    }
    bool mayReplace = true;
    std::optional<WindowPlace> read = remembered->file ? readWindowFile(*remembered->file, &mayReplace) : std::nullopt;
    if (!mayReplace) remembered->file.reset();
    WindowPlace place = read.value_or(WindowPlace{defaultSize.width, defaultSize.height});
    if (!remembered->placesWindows) place.placed = false;
    // Kept before x and y become SDL_WINDOWPOS_CENTERED, so that this marker is not what gets
    // saved, and a place on an absent display is not lost just by opening.
    remembered->last = place;
    if (!place.placed || !onSomeDisplay(place)) place.x = place.y = SDL_WINDOWPOS_CENTERED;
    return place;
}

void followPlace(RememberedPlace* remembered, SDL_Window* window, bool fullScreen)
{
    WindowSeen seen;
    seen.fullScreen = fullScreen || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    seen.placesWindows = remembered->placesWindows;
    SDL_GetWindowSize(window, &seen.size.width, &seen.size.height);
    SDL_GetWindowPosition(window, &seen.x, &seen.y);
    if (SDL_GetWindowBordersSize(window, &seen.frameTop, &seen.frameLeft, nullptr, nullptr) != 0) {
        seen.frameTop = seen.frameLeft = 0;
    }
    remembered->last = placeToRemember(remembered->last, seen);
}

void savePlace(const RememberedPlace& remembered)
{
    // A width of 0 means last was not filled; parseWindowFile would refuse such a file.
    if (remembered.file && remembered.last.width > 0) writeWindowFile(*remembered.file, remembered.last);
}

WindowPlace placeToRemember(WindowPlace before, const WindowSeen& seen)
{
    if (seen.fullScreen) return before;
    WindowPlace place = before;
    place.width = seen.size.width;
    place.height = seen.size.height;
    // With the area at x 325 and a frame 5 wide on its left, 320 is kept.
    if (seen.placesWindows) {
        // Within what window.ini holds, a frame's width past the edge of X's coordinates.
        place.x = std::clamp(seen.x - seen.frameLeft, -32768, 32767);
        place.y = std::clamp(seen.y - seen.frameTop, -32768, 32767);
        place.placed = true;
    }
    return place;
}

}  // namespace window
