#include "image/pcx.h"

#include "platform/platform.h"

#include <cerrno>
#include <cstring>

PcxImage loadedPicture{};
std::FILE* pictureHandle = nullptr;

namespace {

std::uint8_t readBuffer[pcxReadChunk];
std::uint16_t bufferPosition = 0;
std::uint16_t bufferFill = 0;
// The decoder's current byte and run counter outlive a decode; nothing reads
// them before a decode has set them again.
std::uint8_t currentByte = 0;
std::uint8_t runCounter = 0;

// Why the last loadPcx failed, for loadPicture's message.
enum class PcxFailure { none, cannotOpen, cannotRead, endsEarly };
PcxFailure lastFailure = PcxFailure::none;
int lastError = 0;
// Whether the last palette read came up short, which loadPicture reports.
bool paletteShort = false;

// The next byte of the pixel stream, reading a new chunk when the buffer is
// used up. False when the read yields nothing: the end of the file (or a
// read error).
bool nextStreamByte(std::FILE* handle, std::uint8_t* byte)
{
    if (bufferPosition == bufferFill) {
        bufferFill = static_cast<std::uint16_t>(std::fread(readBuffer, 1, pcxReadChunk, handle));
        bufferPosition = 0;
        if (bufferFill == 0) {
            lastError = std::ferror(handle) ? errno : 0;
            lastFailure = lastError != 0 ? PcxFailure::cannotRead : PcxFailure::endsEarly;
            return false;
        }
    }
    *byte = readBuffer[bufferPosition++];
    return true;
}

}  // namespace

std::int16_t loadPcx(std::FILE** handleSlot, const char* path, PcxImage* image)
{
    lastFailure = PcxFailure::none;
    *handleSlot = std::fopen(path, "rb");
    if (!*handleSlot) {
        lastError = errno;
        lastFailure = PcxFailure::cannotOpen;
        return -1;
    }
    std::FILE* handle = *handleSlot;
    // A short header is not noticed here: the decode that follows finds the
    // end of the file.
    std::fseek(handle, 0, SEEK_SET);
    (void)std::fread(&image->header, 1, pcxHeaderBytes, handle);
    if (!decodePcxPixels(handle, image)) {
        std::fclose(handle);
        *handleSlot = nullptr;
        return -1;
    }
    readPcxPalette(handle, image);
    std::fclose(handle);
    *handleSlot = nullptr;
    return 0;
}

bool decodePcxPixels(std::FILE* handle, PcxImage* image)
{
    image->pixels = static_cast<std::uint8_t*>(platform::allocate(frameBytes));
    bufferPosition = 0;
    bufferFill = 0;
    bool inRun = false;
    for (std::uint32_t written = 0; written < frameBytes; ++written) {
        if (!inRun) {
            std::uint8_t byte;
            if (!nextStreamByte(handle, &byte)) return false;
            if (byte >= pcxRunMarker) {
                // The marker's pixel is written below; the counter keeps
                // the rest, and a count of 0 wraps round to 256 pixels.
                runCounter = byte & 0x3F;
                if (!nextStreamByte(handle, &currentByte)) return false;
                --runCounter;
                inRun = runCounter != 0;
            } else {
                currentByte = byte;
            }
        } else {
            --runCounter;
            inRun = runCounter != 0;
        }
        image->pixels[written] = currentByte;
    }
    return true;
}

void readPcxPalette(std::FILE* handle, PcxImage* image)
{
    // The seek is not checked, and a short read fails nothing: it leaves the
    // entries it did not reach as they were, and all 768 are converted.
    std::fseek(handle, -static_cast<long>(pcxPaletteBytes), SEEK_END);
    paletteShort = std::fread(image->palette.data(), 1, pcxPaletteBytes, handle) < pcxPaletteBytes;
    for (std::uint8_t& component : image->palette) component >>= 2;
}

void loadPicture(const char* path, std::uint8_t* target, std::int16_t paletteFlag)
{
    if (loadPcx(&pictureHandle, path, &loadedPicture) != 0) {
        switch (lastFailure) {
        case PcxFailure::cannotOpen:
            std::fprintf(stderr, "spritedemo: \"%s\" cannot be opened: %s\n", path, std::strerror(lastError));
            break;
        case PcxFailure::cannotRead:
            std::fprintf(stderr, "spritedemo: \"%s\" cannot be read: %s\n", path, std::strerror(lastError));
            break;
        default:
            std::fprintf(stderr, "spritedemo: \"%s\" ends before the picture is complete\n", path);
            break;
        }
        return;
    }
    if (paletteShort) std::fprintf(stderr, "spritedemo: \"%s\" ends before its palette is complete\n", path);
    if (paletteFlag == 1) setPalette(loadedPicture.palette);
    copyBytes(loadedPicture.pixels, target, frameBytes);
}
