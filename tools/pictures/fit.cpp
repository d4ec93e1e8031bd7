#include "fit.h"

#include <algorithm>
#include <cmath>

namespace own_pictures {

namespace {

// The source pixels that make one target pixel along one direction, and
// their weights (adding up to 1). None when the target pixel's centre lies
// outside the picture: a margin.
struct Taps {
    std::size_t first = 0;
    std::vector<float> weights;
};

// Target pixel t covers source coordinates from (t - offset) / scale to
// (t + 1 - offset) / scale, pixel i of the source being [i, i + 1).
std::vector<Taps> tapsAlong(std::size_t targets, std::size_t sources, double scale, double offset)
{
    const double reach = std::max(1.0, 1.0 / scale);
    std::vector<Taps> all(targets);
    for (std::size_t t = 0; t < targets; ++t) {
        const double centre = (static_cast<double>(t) + 0.5 - offset) / scale;
        if (centre < 0 || centre >= static_cast<double>(sources)) continue;
        const auto low = static_cast<std::size_t>(std::max(0.0, std::floor(centre - reach)));
        const auto high = std::min(sources - 1, static_cast<std::size_t>(std::ceil(centre + reach)));
        Taps& taps = all[t];
        taps.first = low;
        double total = 0;
        for (std::size_t i = low; i <= high; ++i) {
            const double weight = std::max(0.0, 1.0 - std::abs(static_cast<double>(i) + 0.5 - centre) / reach);
            taps.weights.push_back(static_cast<float>(weight));
            total += weight;
        }
        if (total <= 0) {
            // Only at a picture one pixel across: the pixel itself.
            taps.first = static_cast<std::size_t>(centre);
            taps.weights.assign(1, 1.0f);
            continue;
        }
        for (float& weight : taps.weights) weight = static_cast<float>(weight / total);
    }
    return all;
}

}  // namespace

RgbaPicture fitPicture(const RgbaPicture& source, std::size_t width, std::size_t height, Fit fit, double pixelAspect)
{
    if (source.width == width && source.height == height) return source;
    const double w = static_cast<double>(source.width), h = static_cast<double>(source.height);
    // Sizes as seen, in widths of a target pixel.
    const double seenWidth = static_cast<double>(width), seenHeight = static_cast<double>(height) * pixelAspect;
    double across = seenWidth / w, down = seenHeight / h / pixelAspect;  // target pixels per source pixel
    if (fit != Fit::stretch) {
        const double seen = fit == Fit::cover ? std::max(seenWidth / w, seenHeight / h) : std::min(seenWidth / w, seenHeight / h);
        across = seen;
        down = seen / pixelAspect;
    }
    const auto columns = tapsAlong(width, source.width, across, (static_cast<double>(width) - w * across) / 2);
    const auto rows = tapsAlong(height, source.height, down, (static_cast<double>(height) - h * down) / 2);

    // Across first, each source row into the target's columns: colours
    // multiplied by their alpha, 0 to 1.
    std::vector<float> between(width * source.height * 4, 0.0f);
    for (std::size_t y = 0; y < source.height; ++y) {
        const std::uint8_t* row = source.rgba.data() + y * source.width * 4;
        for (std::size_t x = 0; x < width; ++x) {
            const Taps& taps = columns[x];
            float sum[4] = {0, 0, 0, 0};
            for (std::size_t i = 0; i < taps.weights.size(); ++i) {
                const std::uint8_t* pixel = row + (taps.first + i) * 4;
                const float alpha = taps.weights[i] * pixel[3] * (1.0f / 255);
                for (int c = 0; c < 3; ++c) sum[c] += alpha * pixel[c] * (1.0f / 255);
                sum[3] += alpha;
            }
            std::copy_n(sum, 4, between.data() + (y * width + x) * 4);
        }
    }
    RgbaPicture fitted{width, height, std::vector<std::uint8_t>(width * height * 4, 0)};
    for (std::size_t y = 0; y < height; ++y) {
        const Taps& taps = rows[y];
        for (std::size_t x = 0; x < width; ++x) {
            if (columns[x].weights.empty() || taps.weights.empty()) continue;
            float sum[4] = {0, 0, 0, 0};
            for (std::size_t i = 0; i < taps.weights.size(); ++i) {
                const float* pixel = between.data() + ((taps.first + i) * width + x) * 4;
                for (int c = 0; c < 4; ++c) sum[c] += taps.weights[i] * pixel[c];
            }
            std::uint8_t* out = fitted.rgba.data() + (y * width + x) * 4;
            const float alpha = std::clamp(sum[3], 0.0f, 1.0f);
            if (alpha <= 0) continue;
            for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(std::lround(std::clamp(sum[c] / alpha, 0.0f, 1.0f) * 255));
            out[3] = static_cast<std::uint8_t>(std::lround(alpha * 255));
        }
    }
    return fitted;
}

}  // namespace own_pictures
