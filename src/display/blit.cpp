#include "display/blit.h"

#include "display/fixed_width.h"
#include "display/frame_buffer.h"

#include <algorithm>
#include <cstring>

ClipWindow clipWindow = {0, 319, 0, 199};

namespace {

// Stores count bytes of one bitmap row at byte offset of the frame. Bytes
// that would land before or after the frame are neither stored nor read.
void storeRow(std::uint8_t* frame, std::int32_t offset, const std::uint8_t* row, std::int32_t count,
              bool transparent)
{
    std::int32_t first = std::max<std::int32_t>(0, -offset);
    std::int32_t end = std::min<std::int32_t>(count, std::int32_t{frameBytes} - offset);
    if (first >= end) return;
    if (!transparent) {
        std::memcpy(frame + offset + first, row + first, static_cast<std::size_t>(end - first));
        return;
    }
    for (std::int32_t k = first; k < end; ++k) {
        if (row[k] != 0) frame[offset + k] = row[k];
    }
}

// rows rows of columns bytes each; the bitmap row starts at sourceIndex and
// advances by width, the frame row at offset and advances by 320.
void storeRows(std::uint8_t* frame, std::int32_t offset, const std::uint8_t* source, std::int32_t sourceIndex,
               std::int16_t width, std::int32_t rows, std::int32_t columns, bool transparent)
{
    if (columns <= 0) return;
    for (std::int32_t r = 0; r < rows; ++r) {
        storeRow(frame, offset, source + sourceIndex, columns, transparent);
        sourceIndex += width;
        offset += screenWidth;
    }
}

void blitClipped(std::int16_t x, std::int16_t y, std::uint8_t* destination, const std::uint8_t* source,
                 std::int16_t width, std::int16_t height, bool transparent)
{
    if (width < 0 || height < 0) return;
    const ClipWindow& window = clipWindow;

    if (x > window.xMax || wrap16(x + width) < window.xMin || y > window.yMax ||
        wrap16(y + height) < window.yMin) {
        return;
    }

    // All four from the x and y passed in. With a size that is not negative,
    // a bitmap that passed the tests gives 0 <= skip and end <= size, so the
    // bitmap is only ever read inside.
    std::int16_t skipLeft = x < window.xMin ? wrap16(window.xMin - x) : std::int16_t{0};
    std::int16_t endColumn = wrap16(x + width) > window.xMax ? wrap16(window.xMax + 1 - x) : width;
    std::int16_t skipTop = y < window.yMin ? wrap16(window.yMin - y) : std::int16_t{0};
    std::int16_t endRow = wrap16(y + height) > window.yMax ? wrap16(window.yMax + 1 - y) : height;

    if (x < window.xMin) x = window.xMin;
    if (y < window.yMin) y = window.yMin;

    storeRows(destination, std::int32_t{y} * screenWidth + x, source, std::int32_t{skipTop} * width + skipLeft,
              width, endRow - skipTop, endColumn - skipLeft, transparent);
}

void blitUnclipped(std::int16_t x, std::int16_t y, std::uint8_t* destination, const std::uint8_t* source,
                   std::int16_t width, std::int16_t height, bool transparent)
{
    if (width < 0 || height < 0) return;
    storeRows(destination, std::int32_t{y} * screenWidth + x, source, 0, width, height, width, transparent);
}

}  // namespace

void blitClippedTransparent(std::int16_t x, std::int16_t y, std::uint8_t* destination, const std::uint8_t* source,
                            std::int16_t width, std::int16_t height)
{
    blitClipped(x, y, destination, source, width, height, true);
}

void blitClippedOpaque(std::int16_t x, std::int16_t y, std::uint8_t* destination, const std::uint8_t* source,
                       std::int16_t width, std::int16_t height)
{
    blitClipped(x, y, destination, source, width, height, false);
}

void blitTransparent(std::int16_t x, std::int16_t y, std::uint8_t* destination, const std::uint8_t* source,
                     std::int16_t width, std::int16_t height)
{
    blitUnclipped(x, y, destination, source, width, height, true);
}

void blitOpaque(std::int16_t x, std::int16_t y, std::uint8_t* destination, const std::uint8_t* source,
                std::int16_t width, std::int16_t height)
{
    blitUnclipped(x, y, destination, source, width, height, false);
}
