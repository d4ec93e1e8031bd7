// What kind of picture a file holds, told from its first bytes: so that a
// picture given where another kind is read can be named for what it is.
// Depends on nothing.
#pragma once

#include <cstddef>
#include <cstdint>

enum class PictureKind { unknown, pcx, png, jpeg, gif, bmp };

// From the first `count` bytes of a file (eight are enough for every kind).
PictureKind pictureKindOf(const std::uint8_t* bytes, std::size_t count);

// "PNG", "JPEG", ...; nullptr for unknown.
const char* pictureKindName(PictureKind kind);
