/*
 * Two decoders of run-length coded PCX pixels, from memory to memory, for timing against the
 * program's own. Both alternate between copying a stretch of literal bytes and filling a run,
 * until 64000 pixels are written; they return false if the stream ends first. peerDecode looks for
 * the next marker 8 bytes at a time, while maskPeerDecode keeps a bitmap of the markers in a
 * 64-byte window. Both store fixed-size blocks past the pixels they count, so out needs room
 * beyond the picture.
 */
#include "pcx_peer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace bench {

namespace {

constexpr std::uint32_t pixels = 64000;

// Where, in the next 8 bytes, the first run marker (top two bits set) is:
// 8 when there is none.
int firstMarker(const std::uint8_t* at)
{
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    static_assert(std::endian::native == std::endian::little);
    // The shift brings bit 6 of each byte under its bit 7, so only bytes from 0xC0 up keep their
    // top bit. A marker in byte 2 leaves bit 23 set, and 23 / 8 gives 2.
    const std::uint64_t markers = word & (word << 1) & 0x8080808080808080u;
    return markers == 0 ? 8 : std::countr_zero(markers) / 8;
}

// Bit i set where at[i] is a run marker, for the 64 bytes from at.
std::uint64_t markerMask(const std::uint8_t* at)
{
    std::uint64_t mask = 0;
#if defined(__SSE2__)
    for (int part = 0; part < 4; ++part) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * part));
        // Bit 7 of each byte of bytes & (bytes << 1) is its bit 7 and bit 6.
        const __m128i marked = _mm_and_si128(bytes, _mm_slli_epi16(bytes, 1));
        mask |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(marked))) << (16 * part);
    }
#else
    for (int i = 0; i < 64; ++i) mask |= static_cast<std::uint64_t>(at[i] >= 0xC0) << i;
#endif
    return mask;
}

}  // namespace

bool maskPeerDecode(const std::uint8_t* stream, std::size_t size, std::uint8_t* out)
{
    std::size_t at = 0;
    // The markers of stream[base, base + 64).
    std::size_t base = 0;
    std::uint64_t mask = markerMask(stream);
    std::uint32_t written = 0;
    while (written < pixels) {
        if (at >= size) return false;
        // A run whose marker is the window's last byte moves at to base + 65. Reloading here also
        // keeps the shift below under 64, beyond which it is undefined.
        if (at - base >= 64) {
            base = at;
            mask = markerMask(stream + at);
        }
        const std::uint64_t ahead = mask >> (at - base);
        if ((ahead & 1) == 0) {
            // Literals up to the next marker, the window's end or the stream's.
            const std::size_t upTo = ahead == 0 ? 64 - (at - base) : static_cast<std::size_t>(std::countr_zero(ahead));
            // The limit by size keeps markers or literals in the padding after the stream from
            // counting.
            const std::uint32_t count = static_cast<std::uint32_t>(std::min({upTo, size - at, std::size_t{pixels - written}}));
            // A fixed 64 bytes whatever count is; later pixels overwrite the surplus, and after
            // the last pixel up to 63 bytes spill over.
            std::memcpy(out + written, stream + at, 64);
            written += count;
            at += count;
            continue;
        }
        if (at + 1 >= size) return false;
        // The low six bits hold the run length, with zero standing for 256: 0xC5 repeats the next
        // byte 5 times, 0xC0 256 times.
        std::uint32_t count = (stream[at] & 0x3F) == 0 ? 256 : stream[at] & 0x3F;
        count = std::min(count, pixels - written);
        if (count <= 64) {
            std::uint8_t fill[64];
            std::memset(fill, stream[at + 1], sizeof fill);
            std::memcpy(out + written, fill, sizeof fill);
        } else {
            std::memset(out + written, stream[at + 1], count);
        }
        written += count;
        at += 2;
    }
    return true;
}

bool peerDecode(const std::uint8_t* stream, std::size_t size, std::uint8_t* out)
{
    const std::uint8_t* at = stream;
    const std::uint8_t* end = stream + size;
    std::uint32_t written = 0;
    while (written < pixels) {
        if (at >= end) return false;
        if (*at < 0xC0) {
            const std::uint8_t* stop = at + 1;
            for (;;) {
                // Fewer than 8 bytes remain, so an 8-byte load would pass the end; the rest is
                // checked singly.
                if (stop + 8 > end) {
                    while (stop < end && *stop < 0xC0) ++stop;
                    break;
                }
                const int found = firstMarker(stop);
                stop += found;
                if (found < 8) break;
            }
            std::uint32_t count = static_cast<std::uint32_t>(stop - at);
            // The search knows nothing of the picture's end and may run on into bytes after the
            // pixels, so the count is cut here.
            if (count > pixels - written) count = pixels - written;
            std::memcpy(out + written, at, count);
            written += count;
            at += count;
            continue;
        }
        if (at + 1 >= end) return false;
        std::uint32_t count = (at[0] & 0x3F) == 0 ? 256 : at[0] & 0x3F;
        if (count > pixels - written) count = pixels - written;
        if (count <= peerSlack) {
            // Short runs (nearly all of them): whole vectors, past the run.
            std::uint8_t fill[peerSlack];
            std::memset(fill, at[1], peerSlack);
            std::memcpy(out + written, fill, peerSlack);
        } else {
            std::memset(out + written, at[1], count);
        }
        written += count;
        at += 2;
    }
    return true;
}

}  // namespace bench
