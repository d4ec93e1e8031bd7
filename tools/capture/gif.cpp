#include "gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace capture {

using picture_file::frameHeight;
using picture_file::frameWidth;

namespace {

// giflib's output: the bytes go on the end of the encoder's `out`. An
// encoder being abandoned (UserData null) keeps nothing.
int takeBytes(GifFileType* file, const GifByteType* bytes, int length)
{
    if (auto* gif = static_cast<GifEncoder*>(file->UserData)) gif->out.insert(gif->out.end(), bytes, bytes + length);
    return length;
}

void check(GifFileType* file, int status)
{
    if (status == GIF_ERROR) throw std::runtime_error(std::string("GIF: ") + GifErrorString(file->Error));
}

// The encoder for the calls that follow, with its output pointed at this
// record wherever the record now is.
GifFileType* encoderOf(GifEncoder* gif)
{
    gif->file->UserData = gif;
    return gif->file.get();
}

struct ColourMapFree {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

std::unique_ptr<ColorMapObject, ColourMapFree> colourMap(const picture_file::Palette& palette)
{
    GifColorType colours[256];
    for (std::size_t i = 0; i < 256; ++i) colours[i] = {palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]};
    std::unique_ptr<ColorMapObject, ColourMapFree> map(GifMakeMapObject(256, colours));
    if (!map) throw std::runtime_error("GIF: no memory for a colour table");
    return map;
}

// The logical screen, with the global table when there is one, and the
// application extension that makes viewers loop for ever.
void putHeader(GifEncoder* gif, const ColorMapObject* globalTable)
{
    GifFileType* file = encoderOf(gif);
    EGifSetGifVersion(file, true);
    check(file, EGifPutScreenDesc(file, static_cast<int>(frameWidth * gif->scale.across),
                                  static_cast<int>(frameHeight * gif->scale.down), 8, 0, globalTable));
    static constexpr GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static constexpr GifByteType loopForEver[] = {1, 0, 0};  // sub-block 1: loop count 0
    check(file, EGifPutExtensionLeader(file, APPLICATION_EXT_FUNC_CODE));
    check(file, EGifPutExtensionBlock(file, sizeof application, application));
    check(file, EGifPutExtensionBlock(file, sizeof loopForEver, loopForEver));
    check(file, EGifPutExtensionTrailer(file));
}

struct Rectangle {
    std::size_t x = 0;
    std::size_t y = 0;
    std::size_t width = frameWidth;
    std::size_t height = frameHeight;
};

// The smallest rectangle that holds every pixel that differs; one pixel at
// the corner when none does (a frame must have a pixel). Whole rows are
// compared first; within the rows that changed, only the columns outside
// the rectangle found so far are looked at.
Rectangle changedArea(const std::uint8_t* before, const std::uint8_t* after)
{
    auto same = [&](std::size_t y) { return std::memcmp(before + y * frameWidth, after + y * frameWidth, frameWidth) == 0; };
    std::size_t top = 0;
    while (top < frameHeight && same(top)) ++top;
    if (top == frameHeight) return {0, 0, 1, 1};
    std::size_t bottom = frameHeight - 1;
    while (same(bottom)) --bottom;
    std::size_t left = frameWidth, right = 0;
    for (std::size_t y = top; y <= bottom; ++y) {
        const std::uint8_t* was = before + y * frameWidth;
        const std::uint8_t* is = after + y * frameWidth;
        std::size_t x = 0;
        while (x < left && was[x] == is[x]) ++x;
        left = std::min(left, x);
        std::size_t last = frameWidth - 1;
        while (last > right && was[last] == is[last]) --last;
        right = std::max(right, last);
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

void GifFileCloser::operator()(GifFileType* file) const
{
    file->UserData = nullptr;
    EGifCloseFile(file, nullptr);
}

void startGif(GifEncoder* gif, picture_file::PixelScale scale)
{
    *gif = GifEncoder{};
    gif->scale = scale;
    int error = 0;
    gif->file.reset(EGifOpen(nullptr, takeBytes, &error));
    if (!gif->file) throw std::runtime_error(std::string("GIF: ") + GifErrorString(error));
}

void addGifFrame(GifEncoder* gif, const std::uint8_t* pixels, const picture_file::Palette& registers)
{
    picture_file::Palette palette = picture_file::widenPalette(registers);
    if (gif->frames == 0) {
        gif->globalPalette = palette;
        putHeader(gif, colourMap(palette).get());
    }
    // Over the frame before only while the colours on the canvas stay as
    // they are; a new palette repaints everything.
    Rectangle area;
    if (gif->frames > 0 && palette == gif->lastPalette) area = changedArea(gif->lastPixels.data(), pixels);
    bool ownTable = palette != gif->globalPalette;

    GifFileType* file = encoderOf(gif);
    // Keep the frame under the next one, and hold it.
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = gifFrameDelay;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType controlBytes[4];
    std::size_t controlSize = EGifGCBToExtension(&control, controlBytes);
    check(file, EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(controlSize), controlBytes));

    auto localTable = ownTable ? colourMap(palette) : nullptr;
    // giflib 5.2 drops the local table of the image before, without freeing
    // it, when this one has none: free it here, and leave it no pointer to it.
    if (!localTable && file->Image.ColorMap) {
        GifFreeMapObject(file->Image.ColorMap);
        file->Image.ColorMap = nullptr;
    }
    check(file, EGifPutImageDesc(file, static_cast<int>(area.x * gif->scale.across),
                                 static_cast<int>(area.y * gif->scale.down),
                                 static_cast<int>(area.width * gif->scale.across),
                                 static_cast<int>(area.height * gif->scale.down), false, localTable.get()));
    gif->lastPixels.assign(pixels, pixels + frameWidth * frameHeight);
    if (gif->scale == picture_file::PixelScale(1)) {
        // Straight from the frame's rows, in the copy kept of it: giflib
        // masks the indices it is given in place (to the same values here).
        for (std::size_t y = area.y; y < area.y + area.height; ++y) {
            check(file, EGifPutLine(file, gif->lastPixels.data() + y * frameWidth + area.x, static_cast<int>(area.width)));
        }
    } else {
        std::vector<std::uint8_t> indices =
            picture_file::scaleRegion(pixels, frameWidth, area.x, area.y, area.width, area.height, gif->scale);
        check(file, EGifPutLine(file, indices.data(), static_cast<int>(indices.size())));
    }
    gif->lastPalette = palette;
    ++gif->frames;
}

void finishGif(GifEncoder* gif)
{
    if (gif->frames == 0) putHeader(gif, nullptr);
    GifFileType* file = encoderOf(gif);
    gif->file.release();
    // Writes the trailer and frees the encoder, whatever it answers.
    int error = 0;
    if (EGifCloseFile(file, &error) == GIF_ERROR) throw std::runtime_error(std::string("GIF: ") + GifErrorString(error));
}

}  // namespace capture
