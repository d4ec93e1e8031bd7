// PNG files of indexed images: 8 bits per pixel, colour type 3 (palette), all
// 256 palette entries, index 0 transparent where the image asks for it; the
// rows deflated by libdeflate in one call.
#pragma once

#include "platform/picture_file/image.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct libdeflate_compressor;

namespace picture_file {

// How the rows are filtered and deflated.
struct PngCompression {
    int level = 5;  // libdeflate's, 0 (stored) to 12
    // Palette indices deflate best unfiltered, except a row that repeats the
    // one above (a frame scaled up), which Up makes all zeros.
    bool upWhereItHelps = true;
};

// What the capture tool, the screenshots and the icons use: measured on the
// demo's frames, within 1.5 times the time of the least a PNG of the frame
// costs (its bytes copied and deflated at zlib's level 1) and within 1.1
// times the bytes of zlib's level 9 unfiltered, at 320 x 200 and at 5 x 6
// (BENCHMARKS.md).
inline constexpr PngCompression filePng{};

// Bytes kept for the next file and left as they are until written: most of
// the room a deflated stream may take is never touched, nor faulted in.
struct KeptBytes {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
};

// What an encoder keeps from one file to the next, so that a run of frames
// asks the heap for nothing once the first is written: libdeflate's
// compressor for the level last asked, the row being scaled, the filtered
// rows, their deflated stream and the file. One encoder serves one thread at
// a time.
struct PngEncoder {
    struct CompressorFree {
        void operator()(libdeflate_compressor* compressor) const;
    };
    std::unique_ptr<libdeflate_compressor, CompressorFree> compressor;
    int compressorLevel = -1;
    std::vector<std::uint8_t> row;
    std::vector<std::uint8_t> filtered;  // each row after its filter byte
    KeptBytes deflated;                  // as large as the most the filtered rows can deflate to
    std::vector<std::uint8_t> file;      // the last file encoded
};

// The whole file. Throws std::invalid_argument when the pixels do not fill
// the picture or it is larger than a PNG file's sides or one IDAT chunk
// hold, std::runtime_error when libdeflate has no compressor for the level
// (or no memory for one).
std::vector<std::uint8_t> encodePng(const IndexedImage& image, const PngCompression& compression = filePng);

// A 320 x 200 frame with each pixel repeated as `scale` says, into
// encoder->file: byte for byte what encodePng makes of scaledFrame(pixels,
// registers, scale), without making the scaled picture. Throws
// std::runtime_error as encodePng does.
const std::vector<std::uint8_t>& encodeFramePng(PngEncoder* encoder, const std::uint8_t* pixels,
                                                const Palette& registers, PixelScale scale,
                                                const PngCompression& compression = filePng);

}  // namespace picture_file
