// PNG files of indexed images, written with libspng: 8 bits per pixel, colour
// type 3 (palette), all 256 palette entries, index 0 transparent where the
// image asks for it.
#pragma once

#include "platform/picture_file/image.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace picture_file {

// How the rows are filtered and deflated.
struct PngCompression {
    int level = 5;  // zlib's
    // Palette indices deflate best unfiltered, except a row that repeats the
    // one above (a frame scaled up), which Up makes all zeros: libspng then
    // chooses between the two for each row.
    bool upWhereItHelps = true;
    int strategy = 0;  // zlib's: Z_DEFAULT_STRATEGY; libspng would take Z_FILTERED, a tenth worse here
};

// What the capture tool, the screenshots and the icons use: measured on the
// demo's frames, a fifth of the time of level 9 without filtering for files
// 6 per cent larger at 320 x 200, and smaller at 5 x 6 (BENCHMARKS.md).
inline constexpr PngCompression filePng{};

// A block libspng or zlib asked for, kept for the next file.
struct KeptBlock {
    struct Free {
        void operator()(void* bytes) const;
    };
    std::unique_ptr<void, Free> bytes;
    std::size_t size = 0;
    bool inUse = false;
};

// What an encoder keeps from one file to the next, so that a run of frames
// asks the heap for nothing once the first is written: the blocks of
// libspng and zlib, the row being scaled, and the file. One encoder serves
// one thread at a time.
struct PngEncoder {
    std::vector<KeptBlock> blocks;
    std::vector<std::uint8_t> row;
    std::vector<std::uint8_t> file;  // the last file encoded
};

// The whole file. Throws std::invalid_argument when the pixels do not fill
// the picture, std::runtime_error where libspng fails.
std::vector<std::uint8_t> encodePng(const IndexedImage& image, const PngCompression& compression = filePng);

// A 320 x 200 frame with each pixel repeated as `scale` says, into
// encoder->file: byte for byte what encodePng makes of scaledFrame(pixels,
// registers, scale), without making the scaled picture. Throws
// std::runtime_error where libspng fails.
const std::vector<std::uint8_t>& encodeFramePng(PngEncoder* encoder, const std::uint8_t* pixels,
                                                const Palette& registers, PixelScale scale,
                                                const PngCompression& compression = filePng);

}  // namespace picture_file
