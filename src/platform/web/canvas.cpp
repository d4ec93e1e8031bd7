#include "platform/web/canvas.h"

#include <cstring>

namespace web {

namespace {

constexpr Rows allRows{0, pictureHeight};

// Each colour as the four bytes it takes in the canvas, stored whole: the
// first frames run before the browser has fully compiled the program,
// where every instruction counts.
void convertRows(const std::uint8_t* pixels, const Palette* registers, Rows rows, CanvasPixels* canvas)
{
    std::array<std::uint32_t, 256> colours;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const std::uint8_t rgba[4] = {platform::expandComponent((*registers)[i * 3]),
                                      platform::expandComponent((*registers)[i * 3 + 1]),
                                      platform::expandComponent((*registers)[i * 3 + 2]), 255};
        std::memcpy(&colours[i], rgba, 4);
    }
    // Through plain pointers: built for size, std::array's operator[] is a
    // call a pixel.
    const std::uint32_t* colour = colours.data();
    const std::size_t end = std::size_t(rows.end) * pictureWidth;
    std::uint8_t* out = canvas->data() + std::size_t(rows.first) * pictureWidth * 4;
    for (std::size_t i = std::size_t(rows.first) * pictureWidth; i < end; ++i, out += 4) std::memcpy(out, colour + pixels[i], 4);
}

// Eight bytes at a time: WebAssembly's memcmp takes one.
static_assert(pictureWidth % 8 == 0);
bool sameRow(const std::uint8_t* a, const std::uint8_t* b)
{
    std::uint64_t differ = 0;
    for (std::size_t i = 0; i < std::size_t{pictureWidth}; i += 8) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        differ |= x ^ y;
    }
    return differ == 0;
}

}  // namespace

void convertFrame(const std::uint8_t* pixels, const Palette* registers, CanvasPixels* canvas)
{
    convertRows(pixels, registers, allRows, canvas);
}

Rows changedRows(const std::uint8_t* before, const std::uint8_t* after)
{
    auto same = [&](int y) { return sameRow(before + std::size_t(y) * pictureWidth, after + std::size_t(y) * pictureWidth); };
    int first = 0;
    while (first < pictureHeight && same(first)) ++first;
    if (first == pictureHeight) return {};
    int end = pictureHeight;
    while (same(end - 1)) --end;
    return {first, end};
}

Rows updateCanvas(const std::uint8_t* pixels, const Palette* registers, const platform::ShownPicture* shown,
                  bool current, CanvasPixels* canvas)
{
    Rows rows = current && shown->dac == *registers ? changedRows(shown->pixels.data(), pixels) : allRows;
    if (!noRows(rows)) convertRows(pixels, registers, rows, canvas);
    return rows;
}

}  // namespace web
