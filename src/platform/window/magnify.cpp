#include "platform/window/magnify.h"

#include "platform/platform.h"

#include <algorithm>
#include <cstring>

namespace window {

std::vector<Tap> axisTaps(int source, int factor, int output)
{
    std::vector<Tap> taps(static_cast<std::size_t>(std::max(output, 0)));
    const long long magnified = static_cast<long long>(source) * factor;
    for (int i = 0; i < output; ++i) {
        // The centre of output pixel i in the magnified image, in 256ths,
        // less half a pixel: where linear filtering samples it.
        long long at = ((2LL * i + 1) * magnified * 256) / (2LL * output) - 128;
        long long pixel = at >= 0 ? at / 256 : -1;
        long long weight = at - pixel * 256;
        auto sourceOf = [&](long long p) { return static_cast<std::uint16_t>(std::clamp(p, 0LL, magnified - 1) / factor); };
        Tap& tap = taps[static_cast<std::size_t>(i)];
        tap.first = sourceOf(pixel);
        tap.second = sourceOf(pixel + 1);
        tap.weight = tap.first == tap.second ? 0 : static_cast<std::uint16_t>(weight);
    }
    return taps;
}

void planMagnification(Magnification* plan, Rectangle shown, Size textureLimit)
{
    Size factors = prescaleFactors(shown, textureLimit);
    Size size{shown.width, shown.height};
    if (shown.width % platform::pictureWidth == 0) size.width = platform::pictureWidth, factors.width = 1;
    if (shown.height % platform::pictureHeight == 0) size.height = platform::pictureHeight, factors.height = 1;
    if (plan->size.width == size.width && plan->size.height == size.height && plan->factors.width == factors.width &&
        plan->factors.height == factors.height) {
        return;
    }
    plan->size = size;
    plan->factors = factors;
    plan->across = axisTaps(platform::pictureWidth, factors.width, size.width);
    plan->down = axisTaps(platform::pictureHeight, factors.height, size.height);
    const bool keptWidth = size.width == platform::pictureWidth;
    plan->scaledRows.assign(keptWidth ? 0 : static_cast<std::size_t>(size.width) * platform::pictureHeight, 0);
}

namespace {

// a and b mixed, b by weight 256ths; two channels at a time, 0x00ff00ff apart,
// so that no product reaches the next channel.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight)
{
    const std::uint32_t keep = 256 - weight;
    std::uint32_t redBlue = ((a & 0x00ff00ffu) * keep + (b & 0x00ff00ffu) * weight + 0x00800080u) >> 8;
    std::uint32_t alphaGreen = (((a >> 8) & 0x00ff00ffu) * keep + ((b >> 8) & 0x00ff00ffu) * weight + 0x00800080u) >> 8;
    return (redBlue & 0x00ff00ffu) | ((alphaGreen & 0x00ff00ffu) << 8);
}

}  // namespace

void magnifyPicture(Magnification* plan, const std::uint32_t* picture, std::uint8_t* rows, int pitchBytes)
{
    const std::size_t width = plan->across.size();
    if (width == 0 || plan->down.empty()) return;
    // Across first, each source row once (unless the picture keeps its
    // width); then down, each output row a copy of one of those or a mix of two.
    const std::uint32_t* across = picture;
    if (width != static_cast<std::size_t>(platform::pictureWidth)) {
        for (int y = 0; y < platform::pictureHeight; ++y) {
            const std::uint32_t* from = picture + static_cast<std::size_t>(y) * platform::pictureWidth;
            std::uint32_t* to = plan->scaledRows.data() + static_cast<std::size_t>(y) * width;
            for (std::size_t x = 0; x < width; ++x) {
                const Tap& tap = plan->across[x];
                to[x] = tap.weight == 0 ? from[tap.first] : mix(from[tap.first], from[tap.second], tap.weight);
            }
        }
        across = plan->scaledRows.data();
    }
    for (std::size_t y = 0; y < plan->down.size(); ++y) {
        const Tap& tap = plan->down[y];
        const std::uint32_t* upper = across + tap.first * width;
        auto* out = reinterpret_cast<std::uint32_t*>(rows + y * static_cast<std::size_t>(pitchBytes));
        if (tap.weight == 0) {
            std::memcpy(out, upper, width * sizeof(std::uint32_t));
            continue;
        }
        const std::uint32_t* lower = across + tap.second * width;
        for (std::size_t x = 0; x < width; ++x) out[x] = mix(upper[x], lower[x], tap.weight);
    }
}

}  // namespace window
