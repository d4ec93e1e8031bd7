// The fastest decoder of our pictures' pixel stream we know how to write,
// for the PCX benchmark to measure ours against: the whole file in memory,
// no chunks, no heap, no state kept between calls. It decodes to the same
// 64,000 bytes as decodePcxPixels (tests/pcx_peer_test.cpp holds it to that).
#pragma once

#include <cstddef>
#include <cstdint>

namespace bench {

// Room the peer needs in out beyond the 64,000 pixels: it stores whole
// vectors past the end of a short run.
inline constexpr std::size_t peerSlack = 64;

// Decodes the pixel stream of stream[0, size) (the file after its header)
// into out, which holds 64,000 + peerSlack bytes. False when the stream ends
// before 64,000 pixels.
bool peerDecode(const std::uint8_t* stream, std::size_t size, std::uint8_t* out);

// Bytes past the end of the stream that maskPeerDecode may read (and ignores).
inline constexpr std::size_t maskPeerInputSlack = 64;

// The same decode, faster: the run markers of 64 bytes at a time found at
// once as a 64-bit mask, and stretches of literals as well as short runs
// stored as whole 64-byte blocks past their end. stream holds size +
// maskPeerInputSlack readable bytes; out holds 64,000 + peerSlack.
bool maskPeerDecode(const std::uint8_t* stream, std::size_t size, std::uint8_t* out);

}  // namespace bench
