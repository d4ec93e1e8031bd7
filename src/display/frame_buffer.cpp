#include "display/frame_buffer.h"

#include "platform/platform.h"

#include <cstring>

std::uint8_t* screen = nullptr;
std::uint8_t* workBuffer = nullptr;
std::uint8_t* backgroundBuffer = nullptr;

void setGraphicsMode() { platform::setVideoMode(platform::graphicsMode); }

void setTextMode() { platform::setVideoMode(platform::textMode); }

void setVideoMode(std::uint16_t mode) { platform::setVideoMode(static_cast<std::uint8_t>(mode)); }

void setPalette(const Palette& palette) { platform::setColourRegisters(0, 256, palette.data()); }

// Copying downwards when the source lies below the destination, upwards
// otherwise, gives exactly what memmove gives.
void copyBytes(const void* source, void* destination, std::uint16_t count)
{
    std::memmove(destination, source, count);
}

void fillFrame(std::uint8_t* frame, std::uint8_t value) { std::memset(frame, value, frameBytes); }

// Bytes of the rectangle that lie outside the source are not read, and their
// places in the bitmap are left as they were.
void cutRectangle(std::int16_t x, std::int16_t y, const std::uint8_t* source, std::uint8_t* destination,
                  std::uint16_t width, std::uint16_t height)
{
    for (std::uint16_t i = 0; i < height; ++i) {
        std::int32_t rowOffset = (std::int32_t{y} + i) * screenWidth + x;
        std::uint8_t* row = destination + std::size_t{i} * width;
        for (std::uint16_t j = 0; j < width; ++j) {
            std::int32_t offset = rowOffset + j;
            if (offset >= 0 && offset < frameBytes) row[j] = source[offset];
        }
    }
}
