#include "display/frame_buffer.h"

#include "platform/platform.h"

#include <cstring>

std::uint8_t* screen = nullptr;
std::uint8_t* workBuffer = nullptr;
std::uint8_t* backgroundBuffer = nullptr;

void setGraphicsMode() { platform::setVideoMode(platform::graphicsMode); }

void setTextMode() { platform::setVideoMode(platform::textMode); }

void setVideoMode(std::uint16_t mode) { platform::setVideoMode(static_cast<std::uint8_t>(mode & 0xFF)); }

void setPalette(const Palette& palette) { platform::setColourRegisters(0, 256, palette.data()); }

// Copying downwards when the source lies below the destination, upwards
// otherwise, gives exactly what memmove gives.
void copyBytes(const void* source, void* destination, std::uint16_t count)
{
    std::memmove(destination, source, count);
}

void fillFrame(std::uint8_t* frame, std::uint8_t value) { std::memset(frame, value, frameBytes); }

void clearFrame(std::uint8_t* frame) { std::memset(frame, 0, frameBytes); }

void cutRectangle(std::int16_t x, std::int16_t y, const std::uint8_t* source, std::uint8_t* destination,
                  std::uint16_t width, std::uint16_t height)
{
    for (std::uint16_t i = 0; i < height; ++i) {
        for (std::uint16_t j = 0; j < width; ++j) {
            std::int32_t offset = (y + i) * screenWidth + x + j;
            if (offset >= 0 && offset < frameBytes) destination[i * width + j] = source[offset];
        }
    }
}

void putWindow(std::int16_t x, std::int16_t y, std::uint16_t width, std::uint16_t height,
               const std::uint8_t* source)
{
    std::uint8_t* display = platform::displayMemory();
    std::uint16_t start = static_cast<std::uint16_t>(y * screenWidth + x);
    std::uint16_t evenWidth = width & ~1u;
    for (std::uint16_t row = 0; row < height; ++row) {
        std::uint32_t offset = start + row * screenWidth;
        if (offset + evenWidth <= frameBytes) std::memcpy(display + offset, source + offset, evenWidth);
    }
}

void clearWindow(std::int16_t x, std::int16_t y, std::uint16_t width, std::uint16_t height,
                 std::uint8_t* destination)
{
    std::uint16_t start = static_cast<std::uint16_t>(y * screenWidth + x);
    std::uint16_t evenWidth = width & ~1u;
    for (std::uint16_t row = 0; row < height; ++row) {
        std::uint32_t offset = start + row * screenWidth;
        if (offset + evenWidth <= frameBytes) std::memset(destination + offset, 0, evenWidth);
    }
}
