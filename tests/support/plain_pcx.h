// A plain reading of PCX files, written straight from the file layout with no
// chunks, to know what the reader should have made of a file.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace testing_support {

// The coded pixels that follow the 128-byte header, decoded into 64,000
// bytes that start zeroed: a marker byte 0xC0 + n repeats the next byte n
// times (n = 0: 256 times), any other byte is one pixel. A stream that ends
// before the 64,000th pixel (or between a marker and its byte) leaves the
// pixels decoded up to there, and is not complete.
struct PlainPixels {
    std::vector<std::uint8_t> pixels;
    bool complete = false;
};
PlainPixels plainPixels(const std::vector<std::uint8_t>& stream);

// A PCX file as the reader should see it: 64,000 pixels from byte 128 on,
// the palette from the last 768 bytes, shifted to 6 bits. Nothing when the
// file ends before the picture is complete. A file shorter than 768 bytes
// has no palette to read, and its palette stays 0.
struct PlainPicture {
    std::vector<std::uint8_t> pixels;
    platform::Palette palette{};
    bool paletteComplete = false;
};
std::optional<PlainPicture> plainDecode(const std::vector<std::uint8_t>& file);

}  // namespace testing_support
