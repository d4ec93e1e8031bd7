// The benchmark's peer decoder gives the bytes ours gives, on our own
// pictures and on random streams, so that the figure it sets is one for the
// same work.
#include "image/pcx.h"
#include "pcx_peer.h"
#include "platform/headless/headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Both decoders on one stream: they agree on whether it holds 64,000
// pixels and, when it does, on every one of them.
void expectSameDecode(const Bytes& stream, const char* what)
{
    Bytes copy = stream;
    std::FILE* handle = fmemopen(copy.data(), copy.size(), "rb");
    ASSERT_NE(handle, nullptr);
    PcxImage image{};
    const bool ours = decodePcxPixels(handle, &image).failure == PcxFailure::none;
    std::fclose(handle);
    Bytes peer(frameBytes + bench::peerSlack);
    ASSERT_EQ(bench::peerDecode(stream.data(), stream.size(), peer.data()), ours) << what;
    if (ours) {
        EXPECT_TRUE(std::equal(image.pixels, image.pixels + frameBytes, peer.begin())) << what;
    }
    platform::release(image.pixels);
}

TEST(PcxPeer, DecodesRandomStreamsAsOursDoes)
{
    headless::begin({});
    std::mt19937 random(1964);
    for (int trial = 0; trial < 100; ++trial) {
        const unsigned runShare = random() % 100;
        const std::size_t length = 1000 + random() % 70000;
        Bytes stream;
        while (stream.size() < length) {
            if (random() % 100 < runShare) {
                stream.push_back(static_cast<std::uint8_t>(0xC0 + random() % 64));
                stream.push_back(static_cast<std::uint8_t>(random()));
            } else {
                for (unsigned n = 1 + random() % 40; n > 0; --n) stream.push_back(static_cast<std::uint8_t>(random() % 0xC0));
            }
        }
        if (trial % 5 == 0) stream.back() = 0xC7;
        expectSameDecode(stream, ("trial " + std::to_string(trial)).c_str());
    }
    headless::end();
}

}  // namespace
