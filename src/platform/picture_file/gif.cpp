#include "platform/picture_file/gif.h"

#include "platform/colour_registers.h"
#include "platform/frame_time.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <optional>

namespace picture_file {

namespace {

void putWord(std::vector<std::uint8_t>* out, std::size_t value)
{
    out->push_back(static_cast<std::uint8_t>(value));
    out->push_back(static_cast<std::uint8_t>(value >> 8));
}

void putTable(std::vector<std::uint8_t>* out, const Palette& registers)
{
    for (std::uint8_t component : registers) out->push_back(platform::expandComponent(component));
}

// The logical screen, with its global table when there is one, and the
// application extension that makes viewers loop for ever.
void putHeader(GifWriter* gif, const Palette* globalTable)
{
    std::vector<std::uint8_t>* out = &gif->out;
    static constexpr std::uint8_t signature[] = {'G', 'I', 'F', '8', '9', 'a'};
    out->insert(out->end(), std::begin(signature), std::end(signature));
    putWord(out, frameWidth * gif->scale.across);
    putWord(out, frameHeight * gif->scale.down);
    // A table of 256 entries of 8-bit colours; background 0, square pixels.
    out->insert(out->end(), {static_cast<std::uint8_t>(globalTable ? 0xF7 : 0x70), 0, 0});
    if (globalTable) putTable(out, *globalTable);
    static constexpr std::uint8_t loopForEver[] = {0x21, 0xFF, 11,  'N', 'E', 'T', 'S', 'C', 'A',
                                                   'P',  'E',  '2', '.', '0', 3,   1,   0,   0,   0};
    out->insert(out->end(), std::begin(loopForEver), std::end(loopForEver));
}

// How long the image stays, and the index it leaves see-through; it is kept
// under the next one.
void putControl(std::vector<std::uint8_t>* out, std::uint64_t hundredths, std::optional<std::uint8_t> transparent)
{
    constexpr std::uint8_t keepUnder = 1 << 2;
    out->insert(out->end(), {0x21, 0xF9, 4, static_cast<std::uint8_t>(keepUnder | (transparent ? 1 : 0))});
    putWord(out, static_cast<std::size_t>(hundredths));
    out->insert(out->end(), {transparent.value_or(0), 0});
}

struct Area {
    std::size_t x = 0;
    std::size_t y = 0;
    std::size_t width = frameWidth;
    std::size_t height = frameHeight;
};

void putImageStart(GifWriter* gif, const Area& area, const Palette* localTable)
{
    std::vector<std::uint8_t>* out = &gif->out;
    out->push_back(0x2C);
    const PixelScale scale = gif->scale;
    for (std::size_t value : {area.x * scale.across, area.y * scale.down, area.width * scale.across, area.height * scale.down}) {
        putWord(out, value);
    }
    out->push_back(localTable ? 0x87 : 0);
    if (localTable) putTable(out, *localTable);
}

// The smallest rectangle that holds every pixel that differs; one pixel at
// the corner when none does (a frame must have a pixel). Whole rows are
// compared first; within the rows that changed, only the columns outside
// the rectangle found so far are looked at.
Area changedArea(const std::uint8_t* before, const std::uint8_t* after)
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
std::optional<std::uint8_t> freeIndex(const std::uint8_t* before, const std::uint8_t* after, const Area& area)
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

// GIF's LZW: for pixels of k bits, clear 2^k, end 2^k + 1 and the strings
// after it, in codes of k + 1 to 12 bits, the first bit lowest. An image
// whose indices are all small takes a small k, whatever its colour table.
// No string gets code 4095: a decoder may or may not take it as a string of
// its own once its table is full, and none then reads it wrongly.
constexpr unsigned lastString = 4094;
constexpr std::size_t slots = 8192;  // twice the most strings: short searches

// Once the table is full its codes are weighed over stretches of at least
// this many pixels: a stretch that costs more bits a pixel than the table
// gave from its clear until full clears it, one that costs less keeps it.
// (Tried on the demo's frames from 8 to 2,048: the shorter, the better, to
// 16, and little between.)
constexpr std::uint64_t stretchPixels = 16;

struct LzwEncoder {
    LzwTable* table;
    unsigned clearCode = 256;
    std::uint64_t bits = 0;  // not yet in codeBytes, the first lowest
    unsigned bitCount = 0;
    unsigned codeWidth = 9;
    unsigned next = 258;
    int string = -1;  // the string being matched; none before the first pixel
    // Since the table was last cleared; and, once full, since the stretch began.
    std::uint64_t pixels = 0;
    std::uint64_t codeBits = 0;
    double fullRate = 0;  // bits a pixel from the clear until full
    std::uint64_t stretchPixelsFrom = 0;
    std::uint64_t stretchBitsFrom = 0;
};

void putCode(LzwEncoder* lzw, unsigned code)
{
    lzw->bits |= static_cast<std::uint64_t>(code) << lzw->bitCount;
    lzw->bitCount += lzw->codeWidth;
    lzw->codeBits += lzw->codeWidth;
    for (; lzw->bitCount >= 8; lzw->bitCount -= 8, lzw->bits >>= 8) lzw->table->codeBytes.push_back(static_cast<std::uint8_t>(lzw->bits));
}

void clearTable(LzwEncoder* lzw)
{
    LzwTable* table = lzw->table;
    for (std::uint16_t slot : table->filled) table->keys[slot] = 0;
    table->filled.clear();
    const unsigned pixelBits = static_cast<unsigned>(std::countr_zero(lzw->clearCode));
    lzw->codeWidth = pixelBits + 1;
    lzw->next = lzw->clearCode + 2;
    lzw->pixels = 0;
    lzw->codeBits = 0;
}

void startLzw(LzwEncoder* lzw, LzwTable* table, unsigned pixelBits)
{
    *lzw = LzwEncoder{table, 1U << pixelBits};
    if (table->keys.empty()) {
        table->keys.assign(slots, 0);
        table->codes.assign(slots, 0);
        table->filled.reserve(lastString);
    }
    table->codeBytes.clear();
    clearTable(lzw);
    putCode(lzw, lzw->clearCode);
}

// The slot of the string `key` (string code << 8 | pixel), or the free slot
// where it would go.
std::size_t slotOf(const LzwTable& table, std::uint32_t key)
{
    std::size_t slot = (key * 2654435761U) >> 19;
    while (table.keys[slot] != 0 && table.keys[slot] != key + 1) slot = (slot + 1) & (slots - 1);
    return slot;
}

// The string being matched ends: its code, the width of the codes after it
// as the decoder will read them.
void putString(LzwEncoder* lzw)
{
    putCode(lzw, static_cast<unsigned>(lzw->string));
    if (lzw->next >= (1U << lzw->codeWidth) && lzw->codeWidth < 12) ++lzw->codeWidth;
}

// The string ended before `pixel`, which did not go on with it: it is added
// to the table at `slot` while there is room; once full, the table is kept
// until a stretch of codes costs more than a new table's.
void endString(LzwEncoder* lzw, std::uint32_t key, std::size_t slot, std::uint8_t pixel)
{
    putString(lzw);
    LzwTable* table = lzw->table;
    if (lzw->next <= lastString) {
        table->keys[slot] = key + 1;
        table->codes[slot] = static_cast<std::uint16_t>(lzw->next++);
        table->filled.push_back(static_cast<std::uint16_t>(slot));
        if (lzw->next > lastString) {
            lzw->fullRate = static_cast<double>(lzw->codeBits) / static_cast<double>(lzw->pixels);
            lzw->stretchPixelsFrom = lzw->pixels;
            lzw->stretchBitsFrom = lzw->codeBits;
        }
    } else if (lzw->pixels - lzw->stretchPixelsFrom >= stretchPixels) {
        const double rate = static_cast<double>(lzw->codeBits - lzw->stretchBitsFrom) /
                            static_cast<double>(lzw->pixels - lzw->stretchPixelsFrom);
        if (rate > lzw->fullRate) {
            putCode(lzw, lzw->clearCode);
            clearTable(lzw);
            lzw->pixels = 1;
        } else {
            lzw->stretchPixelsFrom = lzw->pixels;
            lzw->stretchBitsFrom = lzw->codeBits;
        }
    }
    lzw->string = pixel;
}

// A pixel in its own colour.
inline void takePixel(LzwEncoder* lzw, std::uint8_t pixel)
{
    ++lzw->pixels;
    if (lzw->string < 0) {
        lzw->string = pixel;
        return;
    }
    const std::uint32_t key = static_cast<std::uint32_t>(lzw->string) << 8 | pixel;
    const std::size_t slot = slotOf(*lzw->table, key);
    if (lzw->table->keys[slot] != 0) {
        lzw->string = lzw->table->codes[slot];
        return;
    }
    endString(lzw, key, slot, pixel);
}

// A pixel that shows the same as `transparent` or as `own`: written as
// whichever goes on with the string being matched, `transparent` when both
// or neither do.
inline void takeEither(LzwEncoder* lzw, std::uint8_t transparent, std::uint8_t own)
{
    ++lzw->pixels;
    if (lzw->string < 0) {
        lzw->string = transparent;
        return;
    }
    const LzwTable& table = *lzw->table;
    const std::uint32_t prefix = static_cast<std::uint32_t>(lzw->string) << 8;
    const std::size_t slot = slotOf(table, prefix | transparent);
    if (table.keys[slot] != 0) {
        lzw->string = table.codes[slot];
        return;
    }
    const std::size_t ownSlot = slotOf(table, prefix | own);
    if (table.keys[ownSlot] != 0) {
        lzw->string = table.codes[ownSlot];
        return;
    }
    endString(lzw, prefix | transparent, slot, transparent);
}

// The last string, the end code, and the codes in sub-blocks of at most 255
// bytes each after its length, then the empty one that ends the image.
void finishLzw(LzwEncoder* lzw, std::vector<std::uint8_t>* out)
{
    if (lzw->string >= 0) putString(lzw);
    putCode(lzw, lzw->clearCode + 1);
    std::vector<std::uint8_t>& bytes = lzw->table->codeBytes;
    if (lzw->bitCount > 0) bytes.push_back(static_cast<std::uint8_t>(lzw->bits));
    out->push_back(static_cast<std::uint8_t>(std::countr_zero(lzw->clearCode)));
    for (std::size_t at = 0; at < bytes.size(); at += 255) {
        const std::size_t length = std::min<std::size_t>(255, bytes.size() - at);
        out->push_back(static_cast<std::uint8_t>(length));
        out->insert(out->end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
    out->push_back(0);
}

// The area of `pixels`, each pixel and row repeated as the scale says. Over
// `canvas` (when given), a pixel that is the same there is written as
// `transparent` or as itself, whichever is the shorter.
void putPixels(GifWriter* gif, const std::uint8_t* pixels, const Area& area, const std::uint8_t* canvas,
               std::uint8_t transparent)
{
    const PixelScale scale = gif->scale;
    unsigned indexBits = canvas ? transparent : 0;  // every index used, OR-ed
    for (std::size_t y = area.y; y < area.y + area.height; ++y) {
        const std::uint8_t* row = pixels + y * frameWidth + area.x;
        indexBits |= *std::max_element(row, row + area.width);
    }
    LzwEncoder lzw;
    startLzw(&lzw, &gif->strings, std::max(2U, static_cast<unsigned>(std::bit_width(indexBits))));
    for (std::size_t y = area.y; y < area.y + area.height; ++y) {
        const std::uint8_t* is = pixels + y * frameWidth + area.x;
        const std::uint8_t* was = canvas ? canvas + y * frameWidth + area.x : nullptr;
        for (std::size_t copy = 0; copy < scale.down; ++copy) {
            for (std::size_t x = 0; x < area.width; ++x) {
                const std::uint8_t own = is[x];
                if (was && was[x] == own) {
                    for (std::size_t i = 0; i < scale.across; ++i) takeEither(&lzw, transparent, own);
                } else {
                    for (std::size_t i = 0; i < scale.across; ++i) takePixel(&lzw, own);
                }
            }
        }
    }
    finishLzw(&lzw, &gif->out);
}

// GIF counts an image's time in 16 bits.
constexpr std::uint64_t longestDelay = 65535;

// The frame held, over what the images written left: the whole of it under
// a palette of its own, otherwise only what changed. Longer than one image
// can say, the first pixel again, in the table it has, for the rest.
void putHeldFrame(GifWriter* gif)
{
    if (gif->images == 0) {
        gif->globalRegisters = gif->heldRegisters;
        putHeader(gif, &gif->globalRegisters);
    }
    Area area;
    std::optional<std::uint8_t> transparent;
    if (gif->images > 0 && gif->heldRegisters == gif->canvasRegisters) {
        area = changedArea(gif->canvas.data(), gif->held.data());
        transparent = freeIndex(gif->canvas.data(), gif->held.data(), area);
    }
    const Palette* localTable = gif->heldRegisters != gif->globalRegisters ? &gif->heldRegisters : nullptr;
    std::uint64_t hundredths = platform::frameStart(gif->frames) - platform::frameStart(gif->heldFrom);
    for (bool first = true; first || hundredths > 0; first = false) {
        const std::uint64_t delay = std::min(hundredths, longestDelay);
        putControl(&gif->out, delay, transparent);
        putImageStart(gif, area, localTable);
        putPixels(gif, gif->held.data(), area, transparent ? gif->canvas.data() : nullptr, transparent.value_or(0));
        hundredths -= delay;
        area = {0, 0, 1, 1};
        transparent.reset();
        ++gif->images;
    }
    std::swap(gif->canvas, gif->held);
    gif->canvasRegisters = gif->heldRegisters;
}

}  // namespace

void startGif(GifWriter* gif, PixelScale scale)
{
    *gif = GifWriter{};
    gif->scale = scale;
}

void addGifFrame(GifWriter* gif, const std::uint8_t* pixels, const Palette& registers)
{
    if (!gif->held.empty() && registers == gif->heldRegisters &&
        std::equal(pixels, pixels + frameWidth * frameHeight, gif->held.begin())) {
        ++gif->frames;
        return;
    }
    if (!gif->held.empty()) putHeldFrame(gif);
    gif->held.assign(pixels, pixels + frameWidth * frameHeight);
    gif->heldRegisters = registers;
    gif->heldFrom = gif->frames++;
}

bool takeBackGifFrame(GifWriter* gif)
{
    if (gif->held.empty() || gif->frames - gif->heldFrom < 2) return false;
    --gif->frames;
    return true;
}

void finishGif(GifWriter* gif)
{
    if (!gif->held.empty()) putHeldFrame(gif);
    gif->held.clear();
    if (gif->images == 0) putHeader(gif, nullptr);
    gif->out.push_back(0x3B);
}

}  // namespace picture_file
