// Where the 320 x 200 picture goes in the window. A mode-13h pixel is 1.2
// times as tall as it is wide, so the picture is shown at 4:3, as large as
// the window allows, centred, with black bars in the rest.
#pragma once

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

}  // namespace window
