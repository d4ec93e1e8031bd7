/*
 * Tells a picture's format by testing its opening bytes against fixed signatures in turn, the
 * first match deciding, and gives each known format a short name.
 */
#include "image/picture_kind.h"

#include <cstring>

namespace {

bool startsWith(const std::uint8_t* bytes, std::size_t count, const char* magic, std::size_t length)
{
    // The length is tested first, so memcmp never reads past `count`; a file too short for a
    // signature just fails to match it.
    return count >= length && std::memcmp(bytes, magic, length) == 0;
}

}  // namespace

PictureKind pictureKindOf(const std::uint8_t* bytes, std::size_t count)
{
    if (startsWith(bytes, count, "\x89PNG\r\n\x1a\n", 8)) return PictureKind::png;
    if (startsWith(bytes, count, "\xFF\xD8\xFF", 3)) return PictureKind::jpeg;
    if (startsWith(bytes, count, "GIF87a", 6) || startsWith(bytes, count, "GIF89a", 6)) return PictureKind::gif;
    // Two letters are the whole test: any file that opens with BM counts as a bitmap.
    if (startsWith(bytes, count, "BM", 2)) return PictureKind::bmp;
    // A PCX file opens with its maker's mark, 10, then a version from 0 to 5
    // and an encoding of 0 or 1.
    if (count >= 3 && bytes[0] == 10 && bytes[1] <= 5 && bytes[2] <= 1) return PictureKind::pcx;
    return PictureKind::unknown;
}

const char* pictureKindName(PictureKind kind)
{
    switch (kind) {
    case PictureKind::pcx: return "PCX";
    case PictureKind::png: return "PNG";
    case PictureKind::jpeg: return "JPEG";
    case PictureKind::gif: return "GIF";
    case PictureKind::bmp: return "BMP";
    case PictureKind::unknown: return nullptr;
    }
    // Reached only by a value that is no enumerator.
    return nullptr;
}
