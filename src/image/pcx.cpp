#include "image/pcx.h"

#include "image/pcx_expected.h"

#include "platform/platform.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <string>

PcxImage loadedPicture{};

namespace {

std::uint8_t readBuffer[pcxReadChunk];

// Why the pixel stream gave out, asked at once after the read that found
// nothing: a read error with its errno, or else the end of the file.
PcxResult streamEnded(std::FILE* handle)
{
    const int error = std::ferror(handle) ? errno : 0;
    return {error != 0 ? PcxFailure::cannotRead : PcxFailure::endsEarly, error};
}

// Where the stretch of literals that goes on at readBuffer[from] ends: at
// the first run marker before limit, or at limit. Eight bytes are looked at
// a time, up to the end of the buffer (what lies past the fill is stale and
// only ever ignored): a byte is a marker when its top two bits are set.
std::uint32_t literalsEnd(std::uint32_t from, std::uint32_t limit)
{
    static_assert(pcxRunMarker == 0xC0 && std::endian::native == std::endian::little);
    while (from < limit && from + 8 <= pcxReadChunk) {
        std::uint64_t word;
        std::memcpy(&word, readBuffer + from, sizeof word);
        const std::uint64_t markers = word & (word << 1) & 0x8080808080808080u;
        if (markers != 0) return std::min(limit, from + static_cast<std::uint32_t>(std::countr_zero(markers) / 8));
        from += 8;
    }
    if (from >= limit) return limit;
    while (from < limit && readBuffer[from] < pcxRunMarker) ++from;
    return from;
}

// Short runs and stretches are stored as whole blocks of these many bytes,
// reaching past their last pixel where the pixel area (and, for literals, the
// read buffer) has room: what lands past it is overwritten by the pixels that
// follow, or cleared again if the decode fails.
constexpr std::uint32_t runBlock = 64;
constexpr std::uint32_t literalBlock = 16;

// One decode of the pixel stream into pixels, with the read buffer's position
// and fill. A run's value and count are taken from the stream as it is met
// and used up by it, so nothing of a run carries over into the next picture.
struct Decode {
    std::FILE* handle;
    std::uint8_t* pixels;
    std::uint32_t position = 0;
    std::uint32_t fill = 0;
    std::uint32_t written = 0;

    // Reads the next chunk of the stream when the buffer is used up. False
    // when the read yields nothing: the end of the file (or a read error).
    bool refill()
    {
        if (position == fill) {
            fill = static_cast<std::uint32_t>(std::fread(readBuffer, 1, pcxReadChunk, handle));
            position = 0;
        }
        return fill != 0;
    }

    // A stretch of literals, as far as the buffer holds it and the picture
    // wants it, in one copy.
    void literals()
    {
        const std::uint32_t limit = std::min(fill, position + (frameBytes - written));
        const std::uint32_t end = literalsEnd(position + 1, limit);
        const std::uint32_t count = end - position;
        if (count <= literalBlock && written + literalBlock <= frameBytes && position + literalBlock <= pcxReadChunk) {
            std::memcpy(pixels + written, readBuffer + position, literalBlock);
        } else {
            std::memcpy(pixels + written, readBuffer + position, count);
        }
        written += count;
        position = end;
    }

    // A run of value, cut at the 64,000th pixel. A repeat count of 0 is a run
    // of 256 pixels.
    void run(std::uint8_t value, std::uint8_t repeat)
    {
        const std::uint32_t length = repeat == 0 ? 256 : repeat;
        const std::uint32_t count = std::min(length, frameBytes - written);
        if (count <= runBlock && written + runBlock <= frameBytes) {
            using Block = std::uint8_t __attribute__((vector_size(16)));
            const Block block = Block{} + value;
            for (std::uint32_t at = 0; at < runBlock; at += sizeof block) {
                std::memcpy(pixels + written + at, &block, sizeof block);
            }
        } else {
            std::memset(pixels + written, value, count);
        }
        written += count;
    }

    // The whole stream; false when it ends before the last pixel.
    bool all()
    {
        while (written < frameBytes) {
            if (!refill()) return false;
            const std::uint8_t byte = readBuffer[position];
            if (byte < pcxRunMarker) {
                literals();
                continue;
            }
            ++position;
            if (!refill()) return false;
            run(readBuffer[position++], byte & 0x3F);
        }
        return true;
    }
};

// The file at path into image, its handle held in handleSlot while it is
// open and null again after. Fails when the file cannot be opened or read,
// or ends before 64,000 pixels are decoded.
PcxResult readPcx(std::FILE** handleSlot, const char* path, PcxImage* image)
{
    *handleSlot = std::fopen(path, "rb");
    if (!*handleSlot) return {PcxFailure::cannotOpen, errno};
    std::FILE* handle = *handleSlot;
    // A short header is not noticed here: the decode that follows finds the
    // end of the file.
    std::fseek(handle, 0, SEEK_SET);
    const std::size_t headerBytes = std::fread(&image->header, 1, pcxHeaderBytes, handle);
    PcxResult result = decodePcxPixels(handle, image);
    result.headerBytes = headerBytes;
    if (result.failure == PcxFailure::none) result.paletteShort = !readPcxPalette(handle, image);
    std::fclose(handle);
    *handleSlot = nullptr;
    return result;
}

}  // namespace

std::int16_t loadPcx(std::FILE** handleSlot, const char* path, PcxImage* image)
{
    return readPcx(handleSlot, path, image).failure == PcxFailure::none ? 0 : -1;
}

// A run or a stretch of literals at a time rather than a pixel at a time:
// each run is one fill, and the literals that stand together in the buffer
// one copy, short ones as whole blocks. Bytes are taken and chunks read
// exactly where the pixel-by-pixel loop would take and read them.
PcxResult decodePcxPixels(std::FILE* handle, PcxImage* image)
{
    image->pixels = static_cast<std::uint8_t*>(platform::allocate(frameBytes));
    Decode decode{handle, image->pixels};
    const bool complete = decode.all();
    if (complete) return {};
    // A decode that fails leaves the area past its last pixel as the heap gave
    // it, zeroed, whatever the blocks stored there.
    std::memset(image->pixels + decode.written, 0, frameBytes - decode.written);
    return streamEnded(handle);
}

bool readPcxPalette(std::FILE* handle, PcxImage* image)
{
    // The seek is not checked, and a short read fails nothing: it leaves the
    // entries it did not reach as they were, and all 768 are converted.
    std::fseek(handle, -static_cast<long>(pcxPaletteBytes), SEEK_END);
    const bool complete = std::fread(image->palette.data(), 1, pcxPaletteBytes, handle) == pcxPaletteBytes;
    for (std::uint8_t& component : image->palette) component >>= 2;
    return complete;
}

namespace {

// One line naming the file and what is wrong with it.
void reportPicture(const char* path, const char* what, const char* reason)
{
    std::string text = std::string("\"") + path + "\" " + what;
    if (reason) text += std::string(": ") + reason;
    platform::reportProblem(text.c_str());
}

}  // namespace

void loadPicture(const char* path, std::uint8_t* target, std::int16_t paletteFlag)
{
    std::FILE* handle = nullptr;
    const PcxResult result = readPcx(&handle, path, &loadedPicture);
    // After the loader's own line, so that the window's notice shows this one.
    const std::string unexpected =
        unexpectedPicture(reinterpret_cast<const std::uint8_t*>(&loadedPicture.header), result.headerBytes);
    if (result.failure != PcxFailure::none) {
        switch (result.failure) {
        case PcxFailure::cannotOpen:
            reportPicture(path, "cannot be opened", std::strerror(result.error));
            break;
        case PcxFailure::cannotRead:
            reportPicture(path, "cannot be read", std::strerror(result.error));
            break;
        default:
            reportPicture(path, "ends before the picture is complete", nullptr);
            break;
        }
        if (!unexpected.empty()) reportPicture(path, unexpected.c_str(), nullptr);
        return;
    }
    if (result.paletteShort) reportPicture(path, "ends before its palette is complete", nullptr);
    if (!unexpected.empty()) reportPicture(path, unexpected.c_str(), nullptr);
    if (paletteFlag == 1) setPalette(loadedPicture.palette);
    copyBytes(loadedPicture.pixels, target, frameBytes);
}
