/*
 * Builds a whole PNG in memory from palette indices. Both entry points describe their picture and
 * give encodeRows a callback that hands out rows from the top down; it filters them into one
 * buffer, deflates that in one call and puts the chunks together in encoder->file. encodePng works
 * on an encoder of its own and moves the file out, while encodeFramePng scales rows as they are
 * asked for and leaves the file, the buffers and the compressor in the caller's encoder for the
 * next call.
 */
#include "platform/picture_file/png.h"

#include "platform/picture_file/png_chunks.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace picture_file {

void PngEncoder::CompressorFree::operator()(libdeflate_compressor* compressor) const
{
    libdeflate_free_compressor(compressor);
}

namespace {

// The sides are those of the finished file, after scaling. The palette is borrowed, so it must
// outlive the encodeRows call.
struct Picture {
    std::size_t width = 0;
    std::size_t height = 0;
    const Palette* palette = nullptr;  // widened
    bool zeroTransparent = false;
};

// Grown only, so that a kept buffer is neither zeroed again nor moved from
// one file to the next.
std::uint8_t* atLeast(std::vector<std::uint8_t>* buffer, std::size_t size)
{
    // After a larger picture the vector stays longer than the size asked for, so callers count
    // with their own size, not with size().
    if (buffer->size() < size) buffer->resize(size);
    return buffer->data();
}

std::uint8_t* atLeast(KeptBytes* buffer, std::size_t size)
{
    if (buffer->size < size) {
        buffer->bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        // Set only after the allocation, so that one that throws leaves the old buffer and its
        // size in agreement.
        buffer->size = size;
    }
    return buffer->bytes.get();
}

libdeflate_compressor* compressorAt(PngEncoder* encoder, int level)
{
    if (!encoder->compressor || encoder->compressorLevel != level) {
        // Cleared first, so that a failed allocation leaves no level recorded for a compressor
        // that is not there.
        encoder->compressorLevel = -1;
        encoder->compressor.reset(libdeflate_alloc_compressor(level));
        if (!encoder->compressor) {
            throw std::runtime_error("PNG: libdeflate has no compressor at level " + std::to_string(level));
        }
        encoder->compressorLevel = level;
    }
    return encoder->compressor.get();
}

// The file of a picture whose rows `rows` hands out one after another:
// rows(y, &row) gives row y and whether it repeats the row above.
template <typename Rows>
void encodeRows(PngEncoder* encoder, const Picture& picture, const PngCompression& compression, Rows rows)
{
    // Checked before the sides are narrowed to 32 bits for the file's start.
    if (picture.width > png_chunks::largestLength || picture.height > png_chunks::largestLength) {
        throw std::invalid_argument("PNG: a side of the picture is beyond what the file can hold");
    }
    libdeflate_compressor* compressor = compressorAt(encoder, compression.level);

    // Each row after its filter byte: 0, None, or 2, Up, which makes a
    // repeated row all zeros.
    const std::size_t stride = picture.width + 1;
    // At 5 x 6 a frame is 1600 x 1200, which makes 1601 * 1200 = 1921200 bytes.
    const std::size_t filteredSize = stride * picture.height;
    std::uint8_t* filtered = atLeast(&encoder->filtered, filteredSize);
    for (std::size_t y = 0; y < picture.height; ++y, filtered += stride) {
        const std::uint8_t* row = nullptr;
        // rows stands left of the && because it must run even with the filter turned off: it sets
        // `row` and may scale the pixels.
        const bool up = rows(y, &row) && compression.upWhereItHelps;
        filtered[0] = up ? 2 : 0;
        if (up) {
            std::memset(filtered + 1, 0, picture.width);
        } else {
            std::memcpy(filtered + 1, row, picture.width);
        }
    }

    const std::size_t bound = libdeflate_zlib_compress_bound(compressor, filteredSize);
    std::uint8_t* deflated = atLeast(&encoder->deflated, bound);
    // Reads from encoder->filtered.data(), since the loop has moved `filtered` past the last row.
    const std::size_t deflatedSize =
        libdeflate_zlib_compress(compressor, encoder->filtered.data(), filteredSize, deflated, bound);
    // Within the bound libdeflate gives, it always fits.
    if (deflatedSize == 0) throw std::runtime_error("PNG: the rows did not fit in their deflated stream");
    if (deflatedSize > png_chunks::largestLength) {
        throw std::invalid_argument("PNG: the picture deflates to more than one IDAT chunk holds");
    }

    std::vector<std::uint8_t>& file = encoder->file;
    // clear keeps the capacity, so a kept encoder can write the next file into the same memory.
    file.clear();
    png_chunks::putIndexedStart(&file, static_cast<std::uint32_t>(picture.width),
                                static_cast<std::uint32_t>(picture.height), libdeflate_crc32);
    // The format wants this order: the palette before tRNS, and both before IDAT.
    png_chunks::putChunk(&file, "PLTE", picture.palette->data(), picture.palette->size(), libdeflate_crc32);
    if (picture.zeroTransparent) {
        const std::uint8_t alpha = 0;  // entry 0 fully transparent, the rest opaque
        png_chunks::putChunk(&file, "tRNS", &alpha, 1, libdeflate_crc32);
    }
    png_chunks::putChunk(&file, "IDAT", deflated, deflatedSize, libdeflate_crc32);
    png_chunks::putEnd(&file, libdeflate_crc32);
}

}  // namespace

std::vector<std::uint8_t> encodePng(const IndexedImage& image, const PngCompression& compression)
{
    if (image.width == 0 || image.height == 0 || image.pixels.size() != image.width * image.height) {
        throw std::invalid_argument("PNG: the pixels do not fill the picture");
    }
    PngEncoder encoder;
    encodeRows(&encoder, {image.width, image.height, &image.palette, image.zeroTransparent}, compression,
               [&image](std::size_t y, const std::uint8_t** row) {
                   *row = image.pixels.data() + y * image.width;
                   // Row 0 has nothing above it, so y > 0 keeps the comparison inside the pixels.
                   return y > 0 && std::memcmp(*row, *row - image.width, image.width) == 0;
               });
    // A member is not moved by a plain return; without std::move the file would be copied.
    return std::move(encoder.file);
}

// The result refers to encoder->file, so the next call with the same encoder overwrites it.
const std::vector<std::uint8_t>& encodeFramePng(PngEncoder* encoder, const std::uint8_t* pixels,
                                                const Palette& registers, PixelScale scale,
                                                const PngCompression& compression)
{
    const Palette palette = widenPalette(registers);
    const std::size_t width = frameWidth * scale.across;
    // Sized before the rows are asked for; at across 1 they come straight from `pixels` and this
    // buffer is not used.
    if (scale.across > 1) encoder->row.resize(width);
    encodeRows(encoder, {width, frameHeight * scale.down, &palette, false}, compression,
               [&](std::size_t y, const std::uint8_t** row) {
                   // With down 6, y 12 gives source row 2 and starts its band, so it is compared
                   // with source row 1; y 13 gives row 2 again and counts as a repeat without a
                   // comparison.
                   std::size_t source = y / scale.down;
                   const std::uint8_t* from = pixels + source * frameWidth;
                   bool firstOfBand = y % scale.down == 0;
                   if (scale.across == 1) {
                       *row = from;
                   } else {
                       // The rest of the band reuses what its first row left here, which holds
                       // only because encodeRows asks for rows in order.
                       if (firstOfBand) scaleRow(from, frameWidth, scale.across, encoder->row.data());
                       *row = encoder->row.data();
                   }
                   // The rows of a band repeat its first; a first repeats the
                   // band above where the frame's rows are the same.
                   return !firstOfBand || (source > 0 && std::memcmp(from, from - frameWidth, frameWidth) == 0);
               });
    return encoder->file;
}

}  // namespace picture_file
