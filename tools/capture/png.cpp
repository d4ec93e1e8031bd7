/*
 * Builds a whole PNG file in memory from an indexed image. encodePng checks the dimensions, then
 * writes the signature and the chunks in the order the format asks for. header and imageData
 * return bare contents, and putChunk wraps them with length and checksum. Bad dimensions and zlib
 * failures end in an exception, never in a partial file.
 */
#include "png.h"

#include <zlib.h>

#include <stdexcept>
#include <string_view>

namespace capture {

namespace {

void putBig32(std::vector<std::uint8_t>* out, std::uint32_t value)
{
    // Highest byte first, as PNG stores its numbers: 320 becomes 00 00 01 40.
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<std::uint8_t>(value >> shift));
}

// Length, type, data, and the CRC of type and data.
void putChunk(std::vector<std::uint8_t>* out, std::string_view type, const std::vector<std::uint8_t>& data)
{
    putBig32(out, static_cast<std::uint32_t>(data.size()));
    // An offset rather than a pointer, since the inserts below may move the buffer.
    std::size_t typeAt = out->size();
    out->insert(out->end(), type.begin(), type.end());
    out->insert(out->end(), data.begin(), data.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out->data() + typeAt, static_cast<uInt>(out->size() - typeAt));
    putBig32(out, static_cast<std::uint32_t>(crc));
}

std::vector<std::uint8_t> header(const IndexedImage& image)
{
    std::vector<std::uint8_t> data;
    putBig32(&data, static_cast<std::uint32_t>(image.width));
    putBig32(&data, static_cast<std::uint32_t>(image.height));
    data.push_back(8);  // bits per index
    data.push_back(3);  // colour type: palette
    data.push_back(0);  // deflate
    data.push_back(0);  // adaptive filtering, here always type 0
    data.push_back(0);  // not interlaced
    return data;
}

// Each row behind its filter byte 0, then the zlib stream of all of it.
std::vector<std::uint8_t> imageData(const IndexedImage& image)
{
    std::vector<std::uint8_t> raw;
    raw.reserve((image.width + 1) * image.height);
    for (std::size_t row = 0; row < image.height; ++row) {
        raw.push_back(0);
        auto first = image.pixels.begin() + static_cast<std::ptrdiff_t>(row * image.width);
        raw.insert(raw.end(), first, first + static_cast<std::ptrdiff_t>(image.width));
    }
    // The worst case for this input, so the buffer cannot prove too small. compress2 takes
    // packedSize as the room available and leaves the length used in it, to which the buffer is
    // then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("zlib could not deflate the picture");
    }
    packed.resize(packedSize);
    return packed;
}

}  // namespace

std::vector<std::uint8_t> encodePng(const IndexedImage& image)
{
    // imageData copies width bytes for every row without looking at the size, so a short pixel
    // vector would be read past its end.
    if (image.width == 0 || image.height == 0 || image.pixels.size() != image.width * image.height) {
        throw std::invalid_argument("PNG: the pixels do not fill the picture");
    }
    static constexpr std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> out(std::begin(signature), std::end(signature));
    putChunk(&out, "IHDR", header(image));
    putChunk(&out, "PLTE", std::vector<std::uint8_t>(image.palette.begin(), image.palette.end()));
    // One alpha value, for index 0; entries without one count as opaque. The chunk has to stand
    // after PLTE and before IDAT.
    if (image.zeroTransparent) putChunk(&out, "tRNS", {0});
    putChunk(&out, "IDAT", imageData(image));
    putChunk(&out, "IEND", {});
    return out;
}

}  // namespace capture
