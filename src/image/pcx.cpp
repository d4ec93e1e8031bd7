#include "image/pcx.h"

#include "platform/platform.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <string>

PcxImage loadedPicture{};
std::FILE* pictureHandle = nullptr;

namespace {

std::uint8_t readBuffer[pcxReadChunk];
std::uint16_t bufferPosition = 0;
std::uint16_t bufferFill = 0;
// The decoder's current byte and run counter stay at module level, where the
// program keeps them: they outlive a decode, and nothing reads them before a
// decode has set them again.
std::uint8_t currentByte = 0;
std::uint8_t runCounter = 0;

// Reads the next chunk of the pixel stream when the buffer is used up. False
// when the read yields nothing: the end of the file (or a read error).
bool fillReadBuffer(std::FILE* handle)
{
    if (bufferPosition == bufferFill) {
        bufferFill = static_cast<std::uint16_t>(std::fread(readBuffer, 1, pcxReadChunk, handle));
        bufferPosition = 0;
        if (bufferFill == 0) return false;
    }
    return true;
}

// Why the pixel stream gave out, asked at once after the read that found
// nothing: a read error with its errno, or else the end of the file.
PcxResult streamEnded(std::FILE* handle)
{
    const int error = std::ferror(handle) ? errno : 0;
    return {error != 0 ? PcxFailure::cannotRead : PcxFailure::endsEarly, error};
}

// Where the stretch of literals that goes on at readBuffer[from] ends: at
// the first run marker before limit, or at limit. Eight bytes are looked at
// a time: a byte is a marker when its top two bits are set.
std::uint32_t literalsEnd(std::uint32_t from, std::uint32_t limit)
{
    static_assert(pcxRunMarker == 0xC0 && std::endian::native == std::endian::little);
    while (from + 8 <= limit) {
        std::uint64_t word;
        std::memcpy(&word, readBuffer + from, sizeof word);
        const std::uint64_t markers = word & (word << 1) & 0x8080808080808080u;
        if (markers != 0) return from + static_cast<std::uint32_t>(std::countr_zero(markers) / 8);
        from += 8;
    }
    while (from < limit && readBuffer[from] < pcxRunMarker) ++from;
    return from;
}

// The next byte of the pixel stream.
bool nextStreamByte(std::FILE* handle, std::uint8_t* byte)
{
    if (!fillReadBuffer(handle)) return false;
    *byte = readBuffer[bufferPosition++];
    return true;
}

}  // namespace

PcxResult readPcx(std::FILE** handleSlot, const char* path, PcxImage* image)
{
    *handleSlot = std::fopen(path, "rb");
    if (!*handleSlot) return {PcxFailure::cannotOpen, errno};
    std::FILE* handle = *handleSlot;
    // A short header is not noticed here: the decode that follows finds the
    // end of the file.
    std::fseek(handle, 0, SEEK_SET);
    [[maybe_unused]] const std::size_t headerBytes = std::fread(&image->header, 1, pcxHeaderBytes, handle);
    PcxResult result = decodePcxPixels(handle, image);
    if (result.failure == PcxFailure::none) result.paletteShort = !readPcxPalette(handle, image);
    std::fclose(handle);
    *handleSlot = nullptr;
    return result;
}

std::int16_t loadPcx(std::FILE** handleSlot, const char* path, PcxImage* image)
{
    return readPcx(handleSlot, path, image).failure == PcxFailure::none ? 0 : -1;
}

// A run or a stretch of literals at a time rather than a pixel at a time:
// each run is one fill, and the literals that stand together in the buffer
// one copy. Bytes are taken and chunks read exactly where the pixel-by-pixel
// loop would take and read them, and the run counter and the current byte
// are left as it would leave them (a run cut at the 64,000th pixel keeps the
// count it had left).
PcxResult decodePcxPixels(std::FILE* handle, PcxImage* image)
{
    image->pixels = static_cast<std::uint8_t*>(platform::allocate(frameBytes));
    bufferPosition = 0;
    bufferFill = 0;
    std::uint32_t written = 0;
    while (written < frameBytes) {
        if (!fillReadBuffer(handle)) return streamEnded(handle);
        const std::uint8_t byte = readBuffer[bufferPosition];
        if (byte < pcxRunMarker) {
            const std::uint32_t limit = std::min<std::uint32_t>(bufferFill, bufferPosition + (frameBytes - written));
            const std::uint32_t end = literalsEnd(bufferPosition + 1, limit);
            std::memcpy(image->pixels + written, readBuffer + bufferPosition, end - bufferPosition);
            written += end - bufferPosition;
            bufferPosition = static_cast<std::uint16_t>(end);
            currentByte = readBuffer[end - 1];
            continue;
        }
        ++bufferPosition;
        // A count of 0 is a run of 256 pixels.
        runCounter = byte & 0x3F;
        if (!nextStreamByte(handle, &currentByte)) return streamEnded(handle);
        const std::uint32_t length = runCounter == 0 ? 256 : runCounter;
        const std::uint32_t count = std::min(length, frameBytes - written);
        std::memset(image->pixels + written, currentByte, count);
        written += count;
        runCounter = static_cast<std::uint8_t>(runCounter - count);
    }
    return {};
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
    const PcxResult result = readPcx(&pictureHandle, path, &loadedPicture);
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
        return;
    }
    if (result.paletteShort) reportPicture(path, "ends before its palette is complete", nullptr);
    if (paletteFlag == 1) setPalette(loadedPicture.palette);
    copyBytes(loadedPicture.pixels, target, frameBytes);
}
