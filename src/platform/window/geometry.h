// Where the 320 x 200 picture goes in the window. A mode-13h pixel is 1.2
// times as tall as it is wide, so the picture is shown at 4:3, as large as
// the window allows, centred, with black bars in the rest.
#pragma once

#include "platform/window/window_file.h"

namespace window {

struct Rectangle {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct Size {
    int width = 0;
    int height = 0;
};

// The largest 4:3 rectangle centred in an output of the given pixel size;
// empty for an empty output.
Rectangle letterbox(Size output);

// The integer magnification of the picture, per axis, that comes nearest to
// the rectangle without exceeding it (at least 1): scaled by it without any
// blur first, the picture then needs only the remaining fraction done by
// linear filtering. A limit of 0 means the renderer states none.
Size prescaleFactors(Rectangle shown, Size textureLimit);

// The window size, in the window's own units, whose output of `output`
// pixels fits in `limit` (the renderer's largest texture, 0 for none stated):
// the window as it is when it fits, otherwise shrunk in proportion on each
// axis that is too large.
Size cappedWindowSize(Size window, Size output, Size limit);

// The window's size when it opens: 1280 x 960 where the usable desktop has
// room for it, otherwise the largest 4:3 size that fits.
Size defaultWindowSize(Size usableDesktop);

// The window as SDL reports it when it moves or changes its size.
struct WindowSeen {
    Size size;      // of the area the picture is drawn in
    int x = 0;      // of that area, on the desktop
    int y = 0;
    int frameLeft = 0;  // the frame a window manager draws around it (0 for
    int frameTop = 0;   // none, or none known yet)
    bool fullScreen = false;  // asked for, or still shown so
    bool placesWindows = true;  // the system lets a window choose its place
};

// What is kept of the window for the next start. Its place is the frame's,
// as a window manager takes a place given when a window opens, so the window
// opens again exactly where it was. A full-screen window keeps the size and
// place it had before, to come back to and to save.
WindowPlace keptPlace(WindowPlace kept, const WindowSeen& seen);

}  // namespace window
