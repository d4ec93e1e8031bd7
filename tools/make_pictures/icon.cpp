#include "icon.h"

#include "objects.h"

#include "pcx_encode.h"

#include <array>
#include <cstdio>
#include <string>
#include <system_error>

namespace pictures {

namespace {

// The block's most common opaque colour, or transparent when fewer than
// half of its pixels are opaque.
std::uint8_t blockColour(const Upright& sprite, int x0, int y0, int block)
{
    std::array<int, 256> counts{};
    int opaque = 0;
    for (int y = y0; y < y0 + block; ++y) {
        for (int x = x0; x < x0 + block; ++x) {
            std::uint8_t colour = pixelAt(sprite, x, y);
            if (colour == transparent) continue;
            ++counts[colour];
            ++opaque;
        }
    }
    // In a 2 x 2 block one opaque pixel gives 2 < 4, so transparent; two give 4 < 4, which fails,
    // and the block takes a colour.
    if (opaque * 2 < block * block) return transparent;
    std::uint8_t best = transparent;
    int bestCount = 0;
    for (int colour = 1; colour < 256; ++colour) {
        // Strictly greater, so a tie goes to the lowest index: two pixels each of 40 and 90 give
        // 40.
        if (counts[colour] > bestCount) {
            best = static_cast<std::uint8_t>(colour);
            bestCount = counts[colour];
        }
    }
    return best;
}

void putLittleEndian(std::vector<std::uint8_t>* bytes, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i) bytes->push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The icon image as Windows' own small icons store it: a BITMAPINFOHEADER
// of twice the height (the colours, then the mask), 32-bit BGRA rows from
// the bottom up, then the AND mask, one bit a pixel, each row padded to 32
// bits, set where the ground shows through.
std::vector<std::uint8_t> dibImage(const picture_file::IndexedImage& image)
{
    const auto width = static_cast<std::uint32_t>(image.width);
    const auto height = static_cast<std::uint32_t>(image.height);
    const std::uint32_t maskRowBytes = (width + 31) / 32 * 4;
    std::vector<std::uint8_t> bytes;
    putLittleEndian(&bytes, 40, 4);  // the header's size
    putLittleEndian(&bytes, width, 4);
    putLittleEndian(&bytes, height * 2, 4);
    putLittleEndian(&bytes, 1, 2);   // planes
    putLittleEndian(&bytes, 32, 2);  // bits per pixel
    putLittleEndian(&bytes, 0, 4);   // BI_RGB: not compressed
    putLittleEndian(&bytes, (width * 4 + maskRowBytes) * height, 4);
    for (int field = 0; field < 4; ++field) putLittleEndian(&bytes, 0, 4);  // resolution, colours used, important
    auto seeThrough = [&](std::uint32_t x, std::uint32_t y) {
        return image.zeroTransparent && image.pixels[y * width + x] == 0;
    };
    for (std::uint32_t row = height; row-- > 0;) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t* rgb = &image.palette[image.pixels[row * width + x] * 3u];
            bool clear = seeThrough(x, row);
            bytes.push_back(clear ? 0 : rgb[2]);
            bytes.push_back(clear ? 0 : rgb[1]);
            bytes.push_back(clear ? 0 : rgb[0]);
            bytes.push_back(clear ? 0 : 255);
        }
    }
    for (std::uint32_t row = height; row-- > 0;) {
        std::vector<std::uint8_t> mask(maskRowBytes, 0);
        for (std::uint32_t x = 0; x < width; ++x) {
            if (seeThrough(x, row)) mask[x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
        }
        bytes.insert(bytes.end(), mask.begin(), mask.end());
    }
    return bytes;
}

// The sprite at size x size pixels: each pixel repeated size / 64 times
// across and down, or below 64 each block of 64 / size pixels as its most
// common colour (see-through unless at least half of its pixels are not).
picture_file::IndexedImage iconImage(const Upright& sprite, const Palette& palette, int size)
{
    picture_file::IndexedImage image;
    image.width = static_cast<std::size_t>(size);
    image.height = static_cast<std::size_t>(size);
    image.palette = palette;
    image.zeroTransparent = true;
    image.pixels.resize(image.width * image.height);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            std::uint8_t colour = size >= side ? pixelAt(sprite, x * side / size, y * side / size)
                                               : blockColour(sprite, x * side / size, y * side / size, side / size);
            image.pixels[static_cast<std::size_t>(y * size + x)] = colour;
        }
    }
    return image;
}

}  // namespace

bool writeIcons(const std::filesystem::path& folder)
{
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    const Upright tree = drawTree();
    const Palette palette = makePalette();
    for (int size : iconSizes) {
        std::filesystem::path file = folder / ("spritedemo-" + std::to_string(size) + ".png");
        if (!pcx::writeFile(file.string(), picture_file::encodePng(iconImage(tree, palette, size)))) {
            std::fprintf(stderr, "make-pictures: cannot write %s\n", file.c_str());
            return false;
        }
    }
    return true;
}

namespace {

// An .ico file, one entry per (size, image bytes: a PNG or a DIB with its
// mask, both 32 bits a pixel as shown), in that order.
std::vector<std::uint8_t> icoFile(const std::vector<std::pair<int, std::vector<std::uint8_t>>>& images)
{
    constexpr std::uint32_t headerBytes = 6, entryBytes = 16;
    std::vector<std::uint8_t> file;
    putLittleEndian(&file, 0, 2);  // reserved
    putLittleEndian(&file, 1, 2);  // an icon, not a cursor
    putLittleEndian(&file, static_cast<std::uint32_t>(images.size()), 2);
    std::uint32_t offset = headerBytes + entryBytes * static_cast<std::uint32_t>(images.size());
    for (const auto& [size, image] : images) {
        // A width or height of 256 is written as 0.
        file.push_back(static_cast<std::uint8_t>(size));
        file.push_back(static_cast<std::uint8_t>(size));
        file.push_back(0);              // colours: no palette of its own
        file.push_back(0);              // reserved
        putLittleEndian(&file, 1, 2);   // planes
        putLittleEndian(&file, 32, 2);  // bits per pixel, as the image is shown
        putLittleEndian(&file, static_cast<std::uint32_t>(image.size()), 4);
        putLittleEndian(&file, offset, 4);
        offset += static_cast<std::uint32_t>(image.size());
    }
    for (const auto& image : images) file.insert(file.end(), image.second.begin(), image.second.end());
    return file;
}

}  // namespace

bool writeWindowsIcon(const std::filesystem::path& file)
{
    const Upright tree = drawTree();
    const Palette palette = makePalette();
    std::vector<std::pair<int, std::vector<std::uint8_t>>> images;
    // Below 256 pixels uncompressed, as Windows' own icons are and as every
    // reader of icons takes them; the largest as PNG, which keeps it small.
    for (int size : windowsIconSizes) {
        picture_file::IndexedImage image = iconImage(tree, palette, size);
        images.emplace_back(size, size < 256 ? dibImage(image) : picture_file::encodePng(image));
    }
    std::error_code failure;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), failure);
    if (!pcx::writeFile(file.string(), icoFile(images))) {
        std::fprintf(stderr, "make-pictures: cannot write %s\n", file.string().c_str());
        return false;
    }
    return true;
}

}  // namespace pictures
