#include "display/window_services.h"

#include "display/fixed_width.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstring>

void clearFrame(std::uint8_t* frame) { std::memset(frame, 0, frameBytes); }

namespace {

// The window services address a buffer with 16-bit offsets, as the program
// did inside one segment: a row that runs past offset 65,535 goes on at 0,
// and the rows advance by 320 in the same arithmetic. Only offsets below
// 64,000 lie inside a FrameBuffer; the rest are skipped. Calls store(offset,
// count) for each stretch of the window inside the buffer.
template <typename Store>
void eachWindowStretch(std::int16_t x, std::int16_t y, std::uint16_t width, std::uint16_t height, Store store)
{
    constexpr std::uint32_t segmentBytes = 65536;
    // Row r + 1024 starts where row r did (1024 * 320 is a multiple of
    // 65,536): storing the same bytes again would change nothing.
    constexpr std::uint16_t distinctRows = 1024;

    std::uint32_t rowBytes = width & ~1u;
    std::uint16_t rowStart = low16(std::int32_t{y} * screenWidth + x);
    std::uint16_t rows = std::min(height, distinctRows);
    for (std::uint16_t row = 0; row < rows; ++row) {
        std::uint32_t end = rowStart + rowBytes;
        std::uint32_t endInFrame = std::min<std::uint32_t>(end, frameBytes);
        if (rowStart < endInFrame) store(rowStart, endInFrame - rowStart);
        if (end > segmentBytes) store(0u, std::min<std::uint32_t>(end - segmentBytes, frameBytes));
        rowStart = low16(rowStart + screenWidth);
    }
}

}  // namespace

// A height of 0 does nothing here, where a loop that counts rows down would
// have taken it as 65,536 rows; the same holds for clearWindow.
void putWindow(std::int16_t x, std::int16_t y, std::uint16_t width, std::uint16_t height,
               const std::uint8_t* source)
{
    std::uint8_t* display = platform::displayMemory();
    eachWindowStretch(x, y, width, height, [&](std::uint32_t offset, std::uint32_t count) {
        std::memmove(display + offset, source + offset, count);
    });
}

void clearWindow(std::int16_t x, std::int16_t y, std::uint16_t width, std::uint16_t height,
                 std::uint8_t* destination)
{
    eachWindowStretch(x, y, width, height,
                      [&](std::uint32_t offset, std::uint32_t count) { std::memset(destination + offset, 0, count); });
}
