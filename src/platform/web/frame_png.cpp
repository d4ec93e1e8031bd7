/*
 * Builds a PNG in memory by appending to one byte vector: the signature, then the header, palette,
 * pixel and end chunks, in the order the format requires. putChunk needs each chunk's data
 * complete, because the length is written before it. The pixels are therefore gathered into rows
 * with their filter bytes and wrapped by storedZlib before their chunk is begun.
 */
#include "platform/web/frame_png.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace web {

namespace {

using platform::pictureBytes;
using platform::pictureHeight;
using platform::pictureWidth;

// The CRC-32 of PNG chunks (polynomial 0xEDB88320, reflected).
constexpr std::array<std::uint32_t, 256> crcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        // One step per bit, lowest first: the polynomial is folded in whenever the bit shifted out
        // is 1.
        for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

void putBigEndian(std::vector<std::uint8_t>* out, std::uint32_t value)
{
    // High byte first: a width of 320 goes out as 0, 0, 1, 64.
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<std::uint8_t>(value >> shift));
}

// Length, type, data and the CRC of type and data.
void putChunk(std::vector<std::uint8_t>* out, std::string_view type, const std::vector<std::uint8_t>& data)
{
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    // An index rather than a pointer, since the inserts below may move the vector's storage.
    const std::size_t typeAt = out->size();
    out->insert(out->end(), type.begin(), type.end());
    out->insert(out->end(), data.begin(), data.end());
    std::uint32_t crc = 0xFFFFFFFFU;
    for (std::size_t i = typeAt; i < out->size(); ++i) crc = crcTable[(crc ^ (*out)[i]) & 0xFF] ^ (crc >> 8);
    putBigEndian(out, crc ^ 0xFFFFFFFFU);
}

// A zlib stream of stored blocks, each at most 65,535 bytes, then the
// Adler-32 of what they hold.
std::vector<std::uint8_t> storedZlib(const std::vector<std::uint8_t>& raw)
{
    constexpr std::size_t blockLimit = 0xFFFF;
    std::vector<std::uint8_t> out{0x78, 0x01};  // deflate, 32 KiB window, no dictionary
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    std::size_t at = 0;
    // Runs once even for empty input, because a stream needs a final block. A frame's 200 rows of
    // 321 bytes make 64,200, which fits in one.
    do {
        const std::size_t length = std::min(blockLimit, raw.size() - at);
        const bool last = at + length == raw.size();
        // Bit 0 marks the final block and the two type bits stay 0 for stored; the other bits are
        // padding.
        out.push_back(last ? 1 : 0);
        const auto len = static_cast<std::uint16_t>(length);
        const auto nlen = static_cast<std::uint16_t>(~len);
        // Low byte first, unlike the PNG fields: 64,200 is 0xFAC8 and its complement 0x0537,
        // giving C8 FA 37 05.
        out.insert(out.end(), {static_cast<std::uint8_t>(len), static_cast<std::uint8_t>(len >> 8),
                               static_cast<std::uint8_t>(nlen), static_cast<std::uint8_t>(nlen >> 8)});
        for (std::size_t i = at; i < at + length; ++i) {
            // Reducing at every byte keeps both sums below 65,521, so each fits its 16-bit half of
            // the checksum.
            a = (a + raw[i]) % 65521;
            b = (b + a) % 65521;
        }
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                   raw.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < raw.size());
    putBigEndian(&out, (b << 16) | a);
    return out;
}

}  // namespace

std::vector<std::uint8_t> framePng(const std::uint8_t* pixels, const platform::Palette* registers)
{
    std::vector<std::uint8_t> file{137, 80, 78, 71, 13, 10, 26, 10};

    std::vector<std::uint8_t> header;
    putBigEndian(&header, pictureWidth);
    putBigEndian(&header, pictureHeight);
    header.insert(header.end(), {8, 3, 0, 0, 0});  // 8 bits, palette, deflate, no filter choice, no interlace
    putChunk(&file, "IHDR", header);

    std::vector<std::uint8_t> palette(registers->size());
    std::transform(registers->begin(), registers->end(), palette.begin(), platform::expandComponent);
    putChunk(&file, "PLTE", palette);

    // Each row after its filter byte, 0: none.
    std::vector<std::uint8_t> rows;
    constexpr std::size_t width = pictureWidth;
    rows.reserve((width + 1) * pictureHeight);
    for (const std::uint8_t* row = pixels; row < pixels + pictureBytes; row += width) {
        rows.push_back(0);
        rows.insert(rows.end(), row, row + width);
    }
    putChunk(&file, "IDAT", storedZlib(rows));
    putChunk(&file, "IEND", {});
    return file;
}

}  // namespace web
