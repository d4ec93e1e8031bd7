/*
 * Builds the PNG in memory, chunk by chunk: start, palette, pixels, end, each given the crc32
 * below for its checksum. Pixels stay palette indices; only the palette is widened, from 6-bit
 * components to 8-bit. The rows, gathered into one buffer, pass through storedZlib before they
 * become the IDAT chunk.
 */
#include "platform/web/frame_png.h"

#include "platform/picture_file/png_chunks.h"

#include <algorithm>
#include <array>

namespace web {

namespace {

using platform::pictureBytes;
using platform::pictureHeight;
using platform::pictureWidth;

// The CRC-32 of PNG chunks (polynomial 0xEDB88320, reflected): the page has
// no libdeflate to take it from.
constexpr std::array<std::uint32_t, 256> crcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

std::uint32_t crc32(std::uint32_t previous, const std::uint8_t* bytes, std::size_t count)
{
    // Undoes the inversion that ended the previous call, so a CRC can run on over several pieces;
    // the first passes 0.
    std::uint32_t crc = previous ^ 0xFFFFFFFFU;
    for (std::size_t i = 0; i < count; ++i) crc = crcTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFU;
}

// A zlib stream of stored blocks, each at most 65,535 bytes, then the
// Adler-32 of what they hold.
std::vector<std::uint8_t> storedZlib(const std::vector<std::uint8_t>& raw)
{
    constexpr std::size_t blockLimit = 0xFFFF;
    // Read as one big-endian number, the header must be a multiple of 31: 0x7801 is 30721, or 31
    // times 991.
    std::vector<std::uint8_t> out{0x78, 0x01};  // deflate, 32 KiB window, no dictionary
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    std::size_t at = 0;
    // The body runs at least once, so empty input still gets its final block.
    do {
        const std::size_t length = std::min(blockLimit, raw.size() - at);
        const bool last = at + length == raw.size();
        // Bit 0 marks the last block; the two type bits above it are 0 for stored, and the rest
        // pad to the byte.
        out.push_back(last ? 1 : 0);
        const auto len = static_cast<std::uint16_t>(length);
        const auto nlen = static_cast<std::uint16_t>(~len);
        out.insert(out.end(), {static_cast<std::uint8_t>(len), static_cast<std::uint8_t>(len >> 8),
                               static_cast<std::uint8_t>(nlen), static_cast<std::uint8_t>(nlen >> 8)});
        for (std::size_t i = at; i < at + length; ++i) {
            // Reduced at every byte, both sums stay below 65521 and fit the 16-bit halves joined
            // at the end.
            a = (a + raw[i]) % 65521;
            b = (b + a) % 65521;
        }
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                   raw.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < raw.size());
    png_chunks::putBigEndian(&out, (b << 16) | a);
    return out;
}

}  // namespace

std::vector<std::uint8_t> framePng(const std::uint8_t* pixels, const platform::Palette* registers)
{
    std::vector<std::uint8_t> file;
    png_chunks::putIndexedStart(&file, pictureWidth, pictureHeight, crc32);

    std::vector<std::uint8_t> palette(registers->size());
    std::transform(registers->begin(), registers->end(), palette.begin(), platform::expandComponent);
    png_chunks::putChunk(&file, "PLTE", palette.data(), palette.size(), crc32);

    // Each row after its filter byte, 0: none.
    std::vector<std::uint8_t> rows;
    constexpr std::size_t width = pictureWidth;
    // (320 + 1) x 200 is 64,200 bytes, so storedZlib needs just one block.
    rows.reserve((width + 1) * pictureHeight);
    for (const std::uint8_t* row = pixels; row < pixels + pictureBytes; row += width) {
        rows.push_back(0);
        rows.insert(rows.end(), row, row + width);
    }
    const std::vector<std::uint8_t> stream = storedZlib(rows);
    png_chunks::putChunk(&file, "IDAT", stream.data(), stream.size(), crc32);
    png_chunks::putEnd(&file, crc32);
    return file;
}

}  // namespace web
