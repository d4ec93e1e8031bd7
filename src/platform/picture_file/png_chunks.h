// How a PNG file is framed: the signature, big-endian words, chunks of
// length, type, data and the CRC-32 of type and data, and the header of an
// 8-bit indexed picture. Header only, with the CRC-32 passed in, so that the
// page, which has no libdeflate, frames its files here too. A CRC is
// crc(previous, bytes, count), starting from 0, as libdeflate_crc32 and
// zlib's crc32 are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

namespace png_chunks {

inline constexpr std::uint8_t signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

// The most a chunk's length or a picture's side may be.
inline constexpr std::size_t largestLength = 0x7FFFFFFF;

inline void putBigEndian(std::vector<std::uint8_t>* out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<std::uint8_t>(value >> shift));
}

// The chunk's length word (filled in by endChunk) and its type; returns
// where the chunk starts.
inline std::size_t beginChunk(std::vector<std::uint8_t>* out, std::string_view type)
{
    const std::size_t at = out->size();
    putBigEndian(out, 0);
    out->insert(out->end(), type.begin(), type.end());
    return at;
}

// The chunk begun at `at`, whose data is what follows its type: its length
// and its CRC. The caller keeps the data within largestLength.
template <typename Crc>
void endChunk(std::vector<std::uint8_t>* out, std::size_t at, Crc crc)
{
    const std::size_t typeAt = at + 4;
    const auto length = static_cast<std::uint32_t>(out->size() - typeAt - 4);
    for (int i = 0; i < 4; ++i) (*out)[at + i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    putBigEndian(out, crc(0, out->data() + typeAt, out->size() - typeAt));
}

template <typename Crc>
void putChunk(std::vector<std::uint8_t>* out, std::string_view type, const std::uint8_t* data, std::size_t size,
              Crc crc)
{
    const std::size_t at = beginChunk(out, type);
    out->insert(out->end(), data, data + size);
    endChunk(out, at, crc);
}

// The signature and IHDR of a picture of 8-bit palette indices, not
// interlaced.
template <typename Crc>
void putIndexedStart(std::vector<std::uint8_t>* out, std::uint32_t width, std::uint32_t height, Crc crc)
{
    out->insert(out->end(), std::begin(signature), std::end(signature));
    const std::size_t at = beginChunk(out, "IHDR");
    putBigEndian(out, width);
    putBigEndian(out, height);
    out->insert(out->end(), {8, 3, 0, 0, 0});  // 8 bits, palette, deflate, the five filters, no interlace
    endChunk(out, at, crc);
}

template <typename Crc>
void putEnd(std::vector<std::uint8_t>* out, Crc crc)
{
    putChunk(out, "IEND", nullptr, 0, crc);
}

}  // namespace png_chunks
