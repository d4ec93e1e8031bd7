/*
 * Turns the bytes of a file into an upright RGBA picture, or into a sentence saying why not. Data
 * flows one way: readPicture gathers the bytes, decodePicture picks a decoder by their kind, and
 * the decoder checks the size in the header before it allocates pixels. JPEG pixels then pass
 * through the ink conversion, if needed, and the Exif turn; PNG pixels are returned as decoded.
 * Failures travel as text in the result, phrased to follow a file name, and no state is shared
 * between calls.
 */
#include "read_picture.h"

#include "image/picture_kind.h"

#include <spng.h>
#include <turbojpeg.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <memory>

namespace own_pictures {

namespace {

// A file larger than this is no picture the demo could use.
constexpr std::size_t largestFile = 512u << 20;

// The picture stays empty, 0 x 0, so a non-empty problem is what tells a failure from a picture.
ReadPicture failed(std::string problem) { return {{}, std::move(problem), {}}; }

std::string sizeProblem(std::size_t width, std::size_t height)
{
    return "is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than can be read (" +
           std::to_string(largestSide) + " on a side, " + std::to_string(mostPixels / 1'000'000) + " million in all)";
}

// The sides are tested first so that the product cannot overflow: two sides of 30000 give at most
// 900 million, which fits even in 32 bits. A picture of 12000 x 9000 passes both side tests but
// fails on its 108 million pixels.
bool tooLarge(std::size_t width, std::size_t height)
{
    return width > largestSide || height > largestSide || width * height > mostPixels;
}

// Lets unique_ptr release the decoder on each early return.
struct SpngFree {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

ReadPicture decodePng(const std::vector<std::uint8_t>& file)
{
    std::unique_ptr<spng_ctx, SpngFree> context(spng_ctx_new(0));
    if (!context) return failed("cannot be read: no memory for the PNG decoder");
    spng_ctx* png = context.get();
    // Damage that libspng reports ends the reading here, with no picture; the JPEG path, by
    // contrast, can keep one and add a warning.
    auto damaged = [](int status) { return failed(std::string("is a damaged PNG file: ") + spng_strerror(status)); };
    // Text and other chunks are kept in memory by libspng: bounded, so that
    // a hostile file cannot ask for gigabytes.
    spng_set_image_limits(png, largestSide, largestSide);
    spng_set_chunk_limits(png, 16u << 20, 64u << 20);
    if (int status = spng_set_png_buffer(png, file.data(), file.size())) return damaged(status);
    spng_ihdr header{};
    if (int status = spng_get_ihdr(png, &header)) {
        if (status == SPNG_EWIDTH || status == SPNG_EHEIGHT || status == SPNG_EUSER_WIDTH ||
            status == SPNG_EUSER_HEIGHT) {
            return failed("is larger than can be read (" + std::to_string(largestSide) + " pixels on a side)");
        }
        return damaged(status);
    }
    // The decoder's own limits hold for the sides; the total number of pixels is tested here,
    // before the buffer is allocated.
    if (tooLarge(header.width, header.height)) return failed(sizeProblem(header.width, header.height));
    std::size_t size = 0;
    if (int status = spng_decoded_image_size(png, SPNG_FMT_RGBA8, &size)) return damaged(status);
    ReadPicture read;
    read.picture.width = header.width;
    read.picture.height = header.height;
    read.picture.rgba.resize(size);
    // SPNG_DECODE_TRNS turns a tRNS chunk into alpha; without it, pixels made see-through that way
    // would come out opaque.
    if (int status = spng_decode_image(png, read.picture.rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS)) {
        return damaged(status);
    }
    return read;
}

struct TurboFree {
    void operator()(void* handle) const { tjDestroy(handle); }
};

// Adobe's CMYK, as Photoshop stores it in a JPEG file: each ink inverted.
void cmykToRgba(const std::vector<std::uint8_t>& cmyk, RgbaPicture* picture)
{
    for (std::size_t i = 0; i < picture->width * picture->height; ++i) {
        const unsigned black = cmyk[i * 4 + 3];
        // Inverted, 255 means no ink, so each value acts as a light level, scaled by black. Adding
        // 127 rounds to the nearest: 200 with black 130 gives 26127 / 255 = 102, where plain
        // division would give 101.
        for (int c = 0; c < 3; ++c) {
            picture->rgba[i * 4 + c] = static_cast<std::uint8_t>((cmyk[i * 4 + c] * black + 127) / 255);
        }
        picture->rgba[i * 4 + 3] = 255;
    }
}

ReadPicture decodeJpeg(const std::vector<std::uint8_t>& file)
{
    std::unique_ptr<void, TurboFree> context(tjInitDecompress());
    if (!context) return failed("cannot be read: no memory for the JPEG decoder");
    tjhandle jpeg = context.get();
    // The message is fetched from the handle when this is called, so call it before another
    // operation on the same handle.
    auto damaged = [&] { return failed(std::string("is a damaged JPEG file: ") + tjGetErrorStr2(jpeg)); };
    if (file.size() > ULONG_MAX) return failed("is too large a JPEG file");
    const auto* bytes = file.data();
    const auto length = static_cast<unsigned long>(file.size());
    int width = 0, height = 0, subsampling = 0, colourSpace = 0;
    if (tjDecompressHeader3(jpeg, bytes, length, &width, &height, &subsampling, &colourSpace) != 0) return damaged();
    // This must come before tooLarge, whose parameters are unsigned: a negative side would turn
    // into a huge one.
    if (width <= 0 || height <= 0) return failed("is a JPEG file without pixels");
    if (tooLarge(width, height)) return failed(sizeProblem(width, height));

    ReadPicture read;
    RgbaPicture& picture = read.picture;
    picture.width = static_cast<std::size_t>(width);
    picture.height = static_cast<std::size_t>(height);
    picture.rgba.resize(picture.width * picture.height * 4);
    // Both ink colour spaces are decoded to CMYK in a buffer of their own, four bytes a pixel like
    // RGBA, and converted afterwards. For other pictures that buffer stays empty and the decoder
    // writes straight into the picture.
    const bool inks = colourSpace == TJCS_CMYK || colourSpace == TJCS_YCCK;
    std::vector<std::uint8_t> cmyk(inks ? picture.rgba.size() : 0);
    std::uint8_t* out = inks ? cmyk.data() : picture.rgba.data();
    // A damage the decoder can step over (a file cut short, stray bytes) is a
    // warning: the rest of the picture is grey or as decoded, and the picture
    // is used, as viewers show it.
    if (tjDecompress2(jpeg, bytes, length, out, width, 0, height, inks ? TJPF_CMYK : TJPF_RGBA, TJFLAG_ACCURATEDCT) !=
        0) {
        if (tjGetErrorCode(jpeg) != TJERR_WARNING) return damaged();
        read.warning = std::string("is a damaged JPEG file, read all the same: ") + tjGetErrorStr2(jpeg);
    }
    if (inks) cmykToRgba(cmyk, &picture);
    // Comes last, since the turn moves finished RGBA pixels and may swap width and height. The
    // orientation is read from the file's bytes, not from the decoder.
    picture = turnUpright(picture, exifOrientation(file));
    return read;
}

std::uint16_t big16(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] << 8 | at[1]); }

// The orientation tag of a TIFF block (the body of an Exif segment).
int tiffOrientation(const std::uint8_t* tiff, std::size_t length)
{
    // The 8-byte header must be there for read32(4), and it also keeps length - 2 below from
    // wrapping round.
    if (length < 8) return 1;
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 1;
    auto read16 = [&](std::size_t at) -> std::uint32_t {
        return little ? tiff[at] | tiff[at + 1] << 8 : tiff[at] << 8 | tiff[at + 1];
    };
    auto read32 = [&](std::size_t at) -> std::uint32_t {
        return little ? read16(at) | read16(at + 2) << 16 : read16(at) << 16 | read16(at + 2);
    };
    const std::uint32_t directory = read32(4);
    // Leaves room for the two-byte entry count; the entries themselves are checked one by one in
    // the loop.
    if (directory > length - 2) return 1;
    const std::uint32_t entries = read16(directory);
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + std::size_t{i} * 12;
        if (entry + 12 > length) return 1;
        // Tag 0x0112, one SHORT, its value in the entry itself.
        if (read16(entry) == 0x0112 && read16(entry + 2) == 3) {
            // A SHORT fills the first two bytes of the four-byte value field in either byte order,
            // so two bytes are read, not four.
            const std::uint32_t value = read16(entry + 8);
            return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
        }
    }
    return 1;
}

}  // namespace

int exifOrientation(const std::vector<std::uint8_t>& file)
{
    if (file.size() < 4 || file[0] != 0xFF || file[1] != 0xD8) return 1;
    // The segments before the picture's data: FF, a marker, a big-endian
    // length that counts itself.
    for (std::size_t at = 2; at + 4 <= file.size();) {
        if (file[at] != 0xFF) return 1;
        const std::uint8_t marker = file[at + 1];
        if (marker == 0xFF) {
            ++at;  // padding
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return 1;  // the scan, or the end: no Exif before it
        const std::size_t length = big16(file.data() + at + 2);
        if (length < 2 || at + 2 + length > file.size()) return 1;
        const std::uint8_t* body = file.data() + at + 4;
        // The 8 is the length's own two bytes plus the six of the Exif mark, so the TIFF block has
        // length - 8 bytes. An E1 segment without that mark is stepped over like other segments.
        if (marker == 0xE1 && length >= 8 && std::memcmp(body, "Exif\0\0", 6) == 0) {
            return tiffOrientation(body + 6, length - 8);
        }
        // The length leaves out the two marker bytes: a segment at 2 with length 16 ends at 20,
        // where the next begins.
        at += 2 + length;
    }
    return 1;
}

// Walks the turned picture and fetches the stored pixel for each place. With orientation 6 and a
// stored picture 3 wide and 2 high, the result is 2 x 3, and its top left pixel comes from (0, 1),
// the stored bottom left. Orientation 1 and values out of range give a plain copy.
RgbaPicture turnUpright(const RgbaPicture& picture, int orientation)
{
    if (orientation < 2 || orientation > 8) return picture;
    const std::size_t w = picture.width, h = picture.height;
    const bool across = orientation >= 5;  // turned a quarter: width and height change places
    RgbaPicture turned{across ? h : w, across ? w : h, std::vector<std::uint8_t>(picture.rgba.size())};
    for (std::size_t y = 0; y < turned.height; ++y) {
        for (std::size_t x = 0; x < turned.width; ++x) {
            // The stored pixel that is seen at (x, y).
            std::size_t sx = x, sy = y;
            switch (orientation) {
            case 2: sx = w - 1 - x; break;
            case 3: sx = w - 1 - x; sy = h - 1 - y; break;
            case 4: sy = h - 1 - y; break;
            case 5: sx = y; sy = x; break;
            case 6: sx = y; sy = h - 1 - x; break;
            case 7: sx = w - 1 - y; sy = h - 1 - x; break;
            case 8: sx = w - 1 - y; sy = x; break;
            }
            std::memcpy(turned.rgba.data() + (y * turned.width + x) * 4, picture.rgba.data() + (sy * w + sx) * 4, 4);
        }
    }
    return turned;
}

ReadPicture decodePicture(const std::vector<std::uint8_t>& file)
{
    const PictureKind kind = pictureKindOf(file.data(), file.size());
    switch (kind) {
    case PictureKind::png: return decodePng(file);
    case PictureKind::jpeg: return decodeJpeg(file);
    case PictureKind::pcx:
    case PictureKind::gif:
    case PictureKind::bmp:
        return failed(std::string("is a ") + pictureKindName(kind) + " picture; PNG and JPEG pictures are read");
    case PictureKind::unknown: break;
    }
    return failed(file.empty() ? "is empty" : "is neither a PNG nor a JPEG picture");
}

ReadPicture readPicture(const std::filesystem::path& path)
{
    // A stream of the path itself: on Windows, its UTF-16 name.
    std::error_code failure;
    // With an error code, is_directory does not throw; a path that cannot be examined goes on to
    // the opening below, which reports the problem.
    if (std::filesystem::is_directory(path, failure)) return failed("is a folder, not a picture");
    // Cleared so that an error left by an earlier call is not reported as this one's.
    errno = 0;
    std::ifstream stream(path, std::ios::binary);
    if (!stream) return failed(std::string("cannot be opened: ") + std::strerror(errno != 0 ? errno : ENOENT));
    std::vector<std::uint8_t> file;
    char chunk[65536];
    // The last, shorter chunk makes read fail yet still delivers bytes, so gcount is asked too;
    // the break below then ends the loop.
    while (stream.read(chunk, sizeof chunk) || stream.gcount() > 0) {
        const auto got = static_cast<std::size_t>(stream.gcount());
        // Tested before the bytes are added, so the buffer never holds more than the limit.
        if (file.size() + got > largestFile) {
            return failed("is larger than any picture read here (" + std::to_string(largestFile >> 20) + " MB)");
        }
        file.insert(file.end(), chunk, chunk + got);
        if (!stream) break;
    }
    if (stream.bad()) return failed(std::string("cannot be read: ") + std::strerror(errno != 0 ? errno : EIO));
    return decodePicture(file);
}

}  // namespace own_pictures
