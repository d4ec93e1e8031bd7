/*
 * Decodes a run-length pixel stream in one pass, alternating between stretches of literal bytes,
 * copied whole, and two-byte runs of a marker and its value. Both paths cut their count to the
 * pixels still missing.
 */
#include "pcx_peer.h"

#include <bit>
#include <cstring>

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
    // A byte keeps its top bit only if bit 6 is set too: 0xC5 leaves 0x80, 0x85 leaves 0.
    const std::uint64_t markers = word & (word << 1) & 0x8080808080808080u;
    // The lowest set bit belongs to the earliest byte: a marker in byte 2 sets bit 23, and 23 / 8
    // is 2.
    return markers == 0 ? 8 : std::countr_zero(markers) / 8;
}

}  // namespace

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
                // With fewer than 8 bytes left a whole load would read past the stream, so the
                // rest goes byte by byte.
                if (stop + 8 > end) {
                    while (stop < end && *stop < 0xC0) ++stop;
                    break;
                }
                const int found = firstMarker(stop);
                stop += found;
                if (found < 8) break;
            }
            std::uint32_t count = static_cast<std::uint32_t>(stop - at);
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
            // written advances by count alone, so the next store overwrites the surplus; after the
            // last pixel it lands in the slack.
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
