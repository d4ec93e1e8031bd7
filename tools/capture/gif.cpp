#include "gif.h"

#include <gif_lib.h>

#include "platform/frame_time.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

namespace capture {

// The strings giflib's encoder has in its table as it goes through an
// image (8-bit codes: clear 256, end 257, the first string 258; the table
// starts again once it holds 4,095), so that a pixel that may be written
// either transparent or in its own colour can lengthen the string that the
// encoder is matching. Either way the image shows the same.
struct LzwStrings {
    static constexpr std::size_t slots = 8192;  // twice the most strings
    std::array<std::uint32_t, slots> keys{};    // string << 8 | pixel, plus 1; 0 is free
    std::array<std::uint16_t, slots> codes{};
    std::uint16_t next = 258;
    int string = -1;  // the string being matched; none before the first pixel
};

void LzwStringsFree::operator()(LzwStrings* strings) const { delete strings; }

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

// An index that none of the pixels that changed takes, to stand for those
// that did not; none when every pixel changed or the change uses all 256.
std::optional<std::uint8_t> freeIndex(const std::uint8_t* before, const std::uint8_t* after, const Rectangle& area)
{
    bool used[256] = {};
    bool anySame = false;
    for (std::size_t y = area.y; y < area.y + area.height; ++y) {
        const std::uint8_t* was = before + y * frameWidth;
        const std::uint8_t* is = after + y * frameWidth;
        for (std::size_t x = area.x; x < area.x + area.width; ++x) {
            bool same = was[x] == is[x];
            used[is[x]] |= !same;
            anySame |= same;
        }
    }
    if (!anySame) return std::nullopt;
    for (std::size_t index = 0; index < 256; ++index) {
        if (!used[index]) return static_cast<std::uint8_t>(index);
    }
    return std::nullopt;
}

void putControl(GifFileType* file, std::uint64_t hundredths, std::optional<std::uint8_t> transparent)
{
    // Keep the image under the next one, and hold it.
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = static_cast<int>(hundredths);
    control.TransparentColor = transparent ? *transparent : NO_TRANSPARENT_COLOR;
    GifByteType controlBytes[4];
    std::size_t controlSize = EGifGCBToExtension(&control, controlBytes);
    check(file, EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(controlSize), controlBytes));
}

std::size_t slotOf(const LzwStrings& strings, std::uint32_t key)
{
    std::size_t slot = ((key >> 12) ^ key) & (LzwStrings::slots - 1);
    while (strings.keys[slot] != 0 && strings.keys[slot] != key + 1) slot = (slot + 1) & (LzwStrings::slots - 1);
    return slot;
}

bool extends(const LzwStrings& strings, std::uint8_t pixel)
{
    if (strings.string < 0) return false;
    return strings.keys[slotOf(strings, static_cast<std::uint32_t>(strings.string) << 8 | pixel)] != 0;
}

// The encoder takes the pixel: the string goes on, or a new one is added and
// the pixel starts the next.
void take(LzwStrings* strings, std::uint8_t pixel)
{
    if (strings->string < 0) {
        strings->string = pixel;
        return;
    }
    std::uint32_t key = static_cast<std::uint32_t>(strings->string) << 8 | pixel;
    std::size_t slot = slotOf(*strings, key);
    if (strings->keys[slot] != 0) {
        strings->string = strings->codes[slot];
        return;
    }
    strings->string = pixel;
    if (strings->next >= 4095) {
        strings->keys.fill(0);
        strings->next = 258;
    } else {
        strings->keys[slot] = key + 1;
        strings->codes[slot] = strings->next++;
    }
}

// The rectangle of `pixels`, each row scaled and repeated. Over `canvas`
// (when given), a pixel that is the same there is written as `transparent`
// or as itself, whichever goes on with the string being matched.
void putPixels(GifEncoder* gif, GifFileType* file, const std::uint8_t* pixels, const Rectangle& area,
               const std::uint8_t* canvas, std::uint8_t transparent)
{
    const picture_file::PixelScale scale = gif->scale;
    const std::size_t width = area.width * scale.across;
    std::vector<std::uint8_t>& row = gif->row;
    row.resize(width);
    if (canvas && !gif->strings) gif->strings.reset(new LzwStrings());
    if (canvas) *gif->strings = LzwStrings{};
    for (std::size_t y = area.y; y < area.y + area.height; ++y) {
        const std::uint8_t* is = pixels + y * frameWidth + area.x;
        const std::uint8_t* was = canvas ? canvas + y * frameWidth + area.x : nullptr;
        for (std::size_t copy = 0; copy < scale.down; ++copy) {
            if (!was) {
                if (copy == 0) picture_file::scaleRow(is, area.width, scale.across, row.data());
            } else {
                LzwStrings* strings = gif->strings.get();
                for (std::size_t x = 0; x < width; ++x) {
                    std::size_t at = x / scale.across;
                    std::uint8_t pixel = is[at];
                    if (was[at] == pixel && (extends(*strings, transparent) || !extends(*strings, pixel))) {
                        pixel = transparent;
                    }
                    take(strings, pixel);
                    row[x] = pixel;
                }
            }
            // giflib masks the indices it is given in place (to the same
            // values here).
            check(file, EGifPutLine(file, row.data(), static_cast<int>(width)));
        }
    }
}

// GIF counts an image's time in 16 bits.
constexpr std::uint64_t longestDelay = 65535;

// The frame held, over what the images written left: the whole of it under
// a palette of its own, otherwise only what changed.
void putHeldFrame(GifEncoder* gif)
{
    const picture_file::Palette& palette = gif->heldPalette;
    const std::uint8_t* pixels = gif->heldPixels.data();
    if (gif->images == 0) {
        gif->globalPalette = palette;
        putHeader(gif, colourMap(palette).get());
    }
    Rectangle area;
    std::optional<std::uint8_t> transparent;
    bool over = gif->images > 0 && palette == gif->canvasPalette;
    if (over) {
        area = changedArea(gif->canvas.data(), pixels);
        transparent = freeIndex(gif->canvas.data(), pixels, area);
    }
    GifFileType* file = encoderOf(gif);
    std::uint64_t hundredths = gif->heldHundredths;
    putControl(file, std::min(hundredths, longestDelay), transparent);
    auto localTable = palette != gif->globalPalette ? colourMap(palette) : nullptr;
    // giflib 5.2 drops the local table of the image before, without freeing
    // it, when this one has none: free it here, and leave it no pointer to it.
    auto dropLocalTable = [file] {
        if (!file->Image.ColorMap) return;
        GifFreeMapObject(file->Image.ColorMap);
        file->Image.ColorMap = nullptr;
    };
    if (!localTable) dropLocalTable();
    auto putImage = [&](const Rectangle& at, const ColorMapObject* table) {
        check(file, EGifPutImageDesc(file, static_cast<int>(at.x * gif->scale.across),
                                     static_cast<int>(at.y * gif->scale.down),
                                     static_cast<int>(at.width * gif->scale.across),
                                     static_cast<int>(at.height * gif->scale.down), false, table));
    };
    putImage(area, localTable.get());
    putPixels(gif, file, pixels, area, transparent ? gif->canvas.data() : nullptr, transparent.value_or(0));
    gif->canvas = gif->heldPixels;
    gif->canvasPalette = palette;
    ++gif->images;
    // Longer than one image can say: the first pixel again, in the table
    // it already has, for the rest.
    for (hundredths -= std::min(hundredths, longestDelay); hundredths > 0;
         hundredths -= std::min(hundredths, longestDelay)) {
        putControl(file, std::min(hundredths, longestDelay), std::nullopt);
        dropLocalTable();
        Rectangle corner{0, 0, 1, 1};
        putImage(corner, localTable.get());
        putPixels(gif, file, pixels, corner, nullptr, 0);
        ++gif->images;
    }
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
    std::uint64_t hundredths = platform::frameHundredths(gif->frames++);
    if (gif->held && palette == gif->heldPalette &&
        std::equal(pixels, pixels + frameWidth * frameHeight, gif->heldPixels.begin())) {
        gif->heldHundredths += hundredths;
        return;
    }
    if (gif->held) putHeldFrame(gif);
    gif->held = true;
    gif->heldPalette = palette;
    gif->heldPixels.assign(pixels, pixels + frameWidth * frameHeight);
    gif->heldHundredths = hundredths;
}

void finishGif(GifEncoder* gif)
{
    if (gif->held) putHeldFrame(gif);
    gif->held = false;
    if (gif->images == 0) putHeader(gif, nullptr);
    GifFileType* file = encoderOf(gif);
    gif->file.release();
    // Writes the trailer and frees the encoder, whatever it answers.
    int error = 0;
    if (EGifCloseFile(file, &error) == GIF_ERROR) throw std::runtime_error(std::string("GIF: ") + GifErrorString(error));
}

}  // namespace capture
