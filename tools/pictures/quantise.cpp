#include "quantise.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace own_pictures {

namespace {

struct Lab {
    float l = 0, a = 0, b = 0;
};

float distance2(const Lab& p, const Lab& q)
{
    const float dl = p.l - q.l, da = p.a - q.a, db = p.b - q.b;
    return dl * dl + da * da + db * db;
}

// The degree-th root of value, 0 to 1, by Newton's steps in plain
// arithmetic: the same to the last bit on every system, where the C
// libraries' pow and cbrt are not, and a last bit can choose another
// palette. From 1 the steps fall to the root and stop there.
double rootOf(double value, int degree)
{
    if (value <= 0) return 0;
    double root = 1;
    for (int step = 0; step < 500; ++step) {
        double power = 1;
        for (int i = 1; i < degree; ++i) power *= root;
        const double next = ((degree - 1) * root + value / power) / degree;
        if (next >= root) break;
        root = next;
    }
    return root;
}

// sRGB's curve, its power of 2.4 as a square times a fifth root of a square.
float toLinear(float c)
{
    if (c <= 0.04045f) return c / 12.92f;
    const double base = (c + 0.055) / 1.055;
    return static_cast<float>(base * base * rootOf(base * base, 5));
}

// Its inverse, the power of 5/12.
float fromLinear(float c)
{
    if (c <= 0.0031308f) return c * 12.92f;
    const double c2 = double{c} * c;
    return static_cast<float>(1.055 * rootOf(c2 * c2 * c, 12) - 0.055);
}

// The linear value of each 8-bit sRGB component.
const std::array<float, 256>& linearTable()
{
    static const std::array<float, 256> table = [] {
        std::array<float, 256> values{};
        for (int i = 0; i < 256; ++i) values[i] = toLinear(static_cast<float>(i) / 255);
        return values;
    }();
    return table;
}

Lab labOfLinear(float r, float g, float b)
{
    const auto l = static_cast<float>(rootOf(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b, 3));
    const auto m = static_cast<float>(rootOf(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b, 3));
    const auto s = static_cast<float>(rootOf(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b, 3));
    return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
            1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
            0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

Lab labOf(const std::uint8_t* rgb)
{
    const auto& linear = linearTable();
    return labOfLinear(linear[rgb[0]], linear[rgb[1]], linear[rgb[2]]);
}

// The nearest 6-bit colour to a point of Oklab.
Colour colourOf(const Lab& lab)
{
    const float l = lab.l + 0.3963377774f * lab.a + 0.2158037573f * lab.b;
    const float m = lab.l - 0.1055613458f * lab.a - 0.0638541728f * lab.b;
    const float s = lab.l - 0.0894841775f * lab.a - 1.2914855480f * lab.b;
    const float l3 = l * l * l, m3 = m * m * m, s3 = s * s * s;
    const float linear[3] = {4.0767416621f * l3 - 3.3077115913f * m3 + 0.2309699292f * s3,
                             -1.2684380046f * l3 + 2.6097574011f * m3 - 0.3413193965f * s3,
                             -0.0041960863f * l3 - 0.7034186147f * m3 + 1.7076147010f * s3};
    Colour colour{};
    for (int c = 0; c < 3; ++c) {
        const float srgb = fromLinear(std::clamp(linear[c], 0.0f, 1.0f));
        colour[c] = static_cast<std::uint8_t>(std::lround(std::clamp(srgb, 0.0f, 1.0f) * 63));
    }
    return colour;
}

Lab labOfShown(const Colour& colour)
{
    const std::uint8_t rgb[3] = {widened(colour[0]), widened(colour[1]), widened(colour[2])};
    return labOf(rgb);
}

// The pixels of one 6-bit cell of colour space: how many, and their mean.
struct Bin {
    Lab mean;
    double weight = 0;
};

std::vector<Bin> binsOf(const std::vector<const RgbaPicture*>& pictures)
{
    struct Sum {
        double l = 0, a = 0, b = 0, weight = 0;
    };
    std::vector<Sum> sums(1u << 18);
    for (const RgbaPicture* picture : pictures) {
        for (std::size_t i = 0; i < picture->width * picture->height; ++i) {
            const std::uint8_t* pixel = picture->rgba.data() + i * 4;
            if (pixel[3] < opaqueAlpha) continue;
            const Lab lab = labOf(pixel);
            Sum& sum = sums[(pixel[0] >> 2) << 12 | (pixel[1] >> 2) << 6 | pixel[2] >> 2];
            sum.l += lab.l;
            sum.a += lab.a;
            sum.b += lab.b;
            sum.weight += 1;
        }
    }
    std::vector<Bin> bins;
    for (const Sum& sum : sums) {
        if (sum.weight == 0) continue;
        bins.push_back({{static_cast<float>(sum.l / sum.weight), static_cast<float>(sum.a / sum.weight),
                         static_cast<float>(sum.b / sum.weight)},
                        sum.weight});
    }
    return bins;
}

float axisOf(const Lab& lab, int axis) { return axis == 0 ? lab.l : axis == 1 ? lab.a : lab.b; }

// A box of median cut: bins [first, last) of the shared list.
struct Box {
    std::size_t first = 0, last = 0;
    double error = 0;  // the weighted squared distance of its bins from their mean
    int widest = 0;    // the axis along which they spread most
    Lab mean;
};

Box measured(const std::vector<Bin>& bins, std::size_t first, std::size_t last)
{
    Box box;
    box.first = first;
    box.last = last;
    double weight = 0, sum[3] = {0, 0, 0}, squares[3] = {0, 0, 0};
    for (std::size_t i = first; i < last; ++i) {
        weight += bins[i].weight;
        for (int axis = 0; axis < 3; ++axis) {
            const double value = axisOf(bins[i].mean, axis);
            sum[axis] += bins[i].weight * value;
            squares[axis] += bins[i].weight * value * value;
        }
    }
    double widest = -1;
    for (int axis = 0; axis < 3; ++axis) {
        const double spread = squares[axis] - sum[axis] * sum[axis] / weight;
        box.error += spread;
        if (spread > widest) {
            widest = spread;
            box.widest = axis;
        }
    }
    box.mean = {static_cast<float>(sum[0] / weight), static_cast<float>(sum[1] / weight),
                static_cast<float>(sum[2] / weight)};
    return box;
}

std::vector<Lab> medianCut(std::vector<Bin>* bins, std::size_t count)
{
    std::vector<Box> boxes = {measured(*bins, 0, bins->size())};
    while (boxes.size() < count) {
        auto worst = std::max_element(boxes.begin(), boxes.end(), [](const Box& p, const Box& q) {
            return (p.last - p.first > 1 ? p.error : -1) < (q.last - q.first > 1 ? q.error : -1);
        });
        if (worst->last - worst->first < 2) break;
        const Box box = *worst;
        const auto begin = bins->begin() + static_cast<std::ptrdiff_t>(box.first);
        const auto end = bins->begin() + static_cast<std::ptrdiff_t>(box.last);
        std::sort(begin, end, [axis = box.widest](const Bin& p, const Bin& q) {
            return axisOf(p.mean, axis) < axisOf(q.mean, axis);
        });
        double total = 0;
        for (auto bin = begin; bin != end; ++bin) total += bin->weight;
        std::size_t split = box.first + 1;
        double below = (*bins)[box.first].weight;
        while (split + 1 < box.last && below + (*bins)[split].weight <= total / 2) below += (*bins)[split++].weight;
        *worst = measured(*bins, box.first, split);
        boxes.push_back(measured(*bins, split, box.last));
    }
    std::vector<Lab> centres;
    for (const Box& box : boxes) centres.push_back(box.mean);
    return centres;
}

std::size_t nearest(const Lab& lab, const std::vector<Lab>& centres)
{
    std::size_t best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < centres.size(); ++i) {
        const float d = distance2(lab, centres[i]);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// Rounds of Lloyd's k-means: each centre moved to the mean of the bins
// nearest it. A centre that none is nearest stays.
void refine(const std::vector<Bin>& bins, std::vector<Lab>* centres, int rounds)
{
    for (int round = 0; round < rounds; ++round) {
        std::vector<double> sums(centres->size() * 4, 0.0);
        for (const Bin& bin : bins) {
            double* sum = sums.data() + nearest(bin.mean, *centres) * 4;
            sum[0] += bin.weight * bin.mean.l;
            sum[1] += bin.weight * bin.mean.a;
            sum[2] += bin.weight * bin.mean.b;
            sum[3] += bin.weight;
        }
        for (std::size_t i = 0; i < centres->size(); ++i) {
            const double* sum = sums.data() + i * 4;
            if (sum[3] > 0) {
                (*centres)[i] = {static_cast<float>(sum[0] / sum[3]), static_cast<float>(sum[1] / sum[3]),
                                 static_cast<float>(sum[2] / sum[3])};
            }
        }
    }
}

// How much of a pixel's error Floyd-Steinberg passes on, and the most of it
// in each component of Oklab (lightness runs from 0 to 1).
constexpr float errorKept = 0.8f;
constexpr float errorBound = 0.05f;

}  // namespace

std::vector<Colour> choosePalette(const std::vector<const RgbaPicture*>& pictures, std::size_t count)
{
    std::vector<Bin> bins = binsOf(pictures);
    if (bins.empty() || count == 0) return {};
    std::vector<Lab> centres = medianCut(&bins, count);
    refine(bins, &centres, 8);
    std::vector<Colour> colours;
    for (const Lab& centre : centres) colours.push_back(colourOf(centre));
    // Two centres can round to one colour: it is kept once.
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    return colours;
}

std::vector<std::uint8_t> mapToPalette(const RgbaPicture& picture, const std::vector<Colour>& colours,
                                       std::uint8_t firstIndex, Dither dither)
{
    std::vector<Lab> shown;
    for (const Colour& colour : colours) shown.push_back(labOfShown(colour));
    const std::size_t width = picture.width, height = picture.height;
    std::vector<std::uint8_t> indices(width * height, 0);
    if (shown.empty()) return indices;
    // The error carried to this row and the next, one pixel of margin on
    // each side.
    std::vector<Lab> here(width + 2), next(width + 2);
    for (std::size_t y = 0; y < height; ++y) {
        std::fill(next.begin(), next.end(), Lab{});
        // Every other row from the right, so that the error does not drift one way.
        const bool leftward = dither == Dither::floydSteinberg && y % 2 == 1;
        for (std::size_t step = 0; step < width; ++step) {
            const std::size_t x = leftward ? width - 1 - step : step;
            const std::uint8_t* pixel = picture.rgba.data() + (y * width + x) * 4;
            if (pixel[3] < opaqueAlpha) continue;
            Lab wanted = labOf(pixel);
            if (dither == Dither::floydSteinberg) {
                const Lab& carried = here[x + 1];
                wanted = {std::clamp(wanted.l + carried.l, 0.0f, 1.0f), std::clamp(wanted.a + carried.a, -0.5f, 0.5f),
                          std::clamp(wanted.b + carried.b, -0.5f, 0.5f)};
            }
            const std::size_t chosen = nearest(wanted, shown);
            indices[y * width + x] = static_cast<std::uint8_t>(firstIndex + chosen);
            if (dither != Dither::floydSteinberg) continue;
            // Damped and bounded, so that an edge between colours far apart
            // in the palette does not carry one side's error into the other.
            auto bounded = [](float difference) { return std::clamp(difference * errorKept, -errorBound, errorBound); };
            const Lab error = {bounded(wanted.l - shown[chosen].l), bounded(wanted.a - shown[chosen].a),
                               bounded(wanted.b - shown[chosen].b)};
            auto spread = [&error](Lab* to, float share) {
                to->l += error.l * share;
                to->a += error.a * share;
                to->b += error.b * share;
            };
            const std::size_t ahead = leftward ? x : x + 2, behind = leftward ? x + 2 : x;
            spread(&here[ahead], 7.0f / 16);
            spread(&next[behind], 3.0f / 16);
            spread(&next[x + 1], 5.0f / 16);
            spread(&next[ahead], 1.0f / 16);
        }
        std::swap(here, next);
    }
    return indices;
}

}  // namespace own_pictures
