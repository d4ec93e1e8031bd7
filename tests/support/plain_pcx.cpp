/*
 * Decodes a run-length coded 320 x 200 picture in one forward pass, as a reference to hold a
 * reader against. plainDecode skips the header, hands the rest to plainPixels, and takes the
 * palette by its distance from the file's end, so the two never have to meet.
 */
#include "support/plain_pcx.h"

#include <algorithm>

namespace testing_support {

PlainPixels plainPixels(const std::vector<std::uint8_t>& stream)
{
    constexpr std::size_t pictureBytes = 64000;
    PlainPixels decoded;
    decoded.pixels.reserve(pictureBytes);
    std::size_t at = 0;
    while (decoded.pixels.size() < pictureBytes) {
        if (at >= stream.size()) break;
        std::uint8_t byte = stream[at++];
        std::size_t count = 1;
        if (byte >= 0xC0) {
            if (at >= stream.size()) break;
            count = (byte & 0x3F) == 0 ? 256 : (byte & 0x3F);
            byte = stream[at++];
        }
        // A run reaching past the picture is cut: with 63,990 pixels decoded, a run of 63 adds 10.
        decoded.pixels.insert(decoded.pixels.end(), std::min(count, pictureBytes - decoded.pixels.size()), byte);
    }
    decoded.complete = decoded.pixels.size() == pictureBytes;
    decoded.pixels.resize(pictureBytes, 0);
    return decoded;
}

std::optional<PlainPicture> plainDecode(const std::vector<std::uint8_t>& file)
{
    constexpr std::size_t headerBytes = 128;
    if (file.size() <= headerBytes) return std::nullopt;
    PlainPixels decoded = plainPixels({file.begin() + headerBytes, file.end()});
    if (!decoded.complete) return std::nullopt;
    PlainPicture picture;
    picture.pixels = std::move(decoded.pixels);
    // A complete picture can still be this short: 250 runs of 256 pixels take 500 bytes, 628 with
    // the header.
    picture.paletteComplete = file.size() >= 768;
    if (picture.paletteComplete) {
        for (std::size_t i = 0; i < 768; ++i) picture.palette[i] = file[file.size() - 768 + i] >> 2;
    }
    return picture;
}

}  // namespace testing_support
