// The page's unexpectedPicture: its two pictures are the build's own,
// preloaded with it, never a player's; so it names nothing, and its download
// carries none of the words.
#include "image/pcx_expected.h"

std::string unexpectedPicture(const std::uint8_t*, std::size_t) { return {}; }
