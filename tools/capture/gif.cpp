#include "gif.h"

#include <algorithm>

namespace capture {

namespace {

constexpr std::uint32_t clearCode = 256;
constexpr std::uint32_t endCode = 257;
constexpr std::uint32_t firstFreeCode = 258;
constexpr std::uint32_t codeLimit = 4096;  // codes are at most 12 bits
constexpr unsigned firstWidth = 9;

// Codes packed least significant bit first, cut into sub-blocks.
struct BitWriter {
    std::vector<std::uint8_t> bytes;
    std::uint32_t pending = 0;
    unsigned pendingBits = 0;
};

void putCode(BitWriter* w, std::uint32_t code, unsigned width)
{
    w->pending |= code << w->pendingBits;
    w->pendingBits += width;
    while (w->pendingBits >= 8) {
        w->bytes.push_back(static_cast<std::uint8_t>(w->pending));
        w->pending >>= 8;
        w->pendingBits -= 8;
    }
}

// The string table: (prefix code, next index) -> code, open addressing.
// It never holds more than 3838 entries, under half of its slots.
struct StringTable {
    static constexpr std::size_t slots = 8192;
    std::vector<std::int32_t> keys = std::vector<std::int32_t>(slots, -1);
    std::vector<std::uint16_t> codes = std::vector<std::uint16_t>(slots);
};

void clearTable(StringTable* table) { std::fill(table->keys.begin(), table->keys.end(), -1); }

std::size_t slotOf(const StringTable& table, std::int32_t key)
{
    std::size_t slot = (static_cast<std::uint32_t>(key) * 2654435761u) >> 19;  // top 13 bits
    while (table.keys[slot] != -1 && table.keys[slot] != key) slot = (slot + 1) % StringTable::slots;
    return slot;
}

void putLittle16(std::vector<std::uint8_t>* out, std::size_t value)
{
    out->push_back(static_cast<std::uint8_t>(value & 0xFF));
    out->push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void putHeader(GifEncoder* gif, bool withGlobalTable)
{
    static constexpr std::uint8_t signature[] = {'G', 'I', 'F', '8', '9', 'a'};
    gif->out.insert(gif->out.end(), std::begin(signature), std::end(signature));
    putLittle16(&gif->out, frameWidth * gif->scale);
    putLittle16(&gif->out, frameHeight * gif->scale);
    // Global table of 2^(7+1) entries, 8 bits of colour resolution.
    gif->out.push_back(withGlobalTable ? 0xF7 : 0x70);
    gif->out.push_back(0);  // background colour
    gif->out.push_back(0);  // no aspect ratio given
    if (withGlobalTable) gif->out.insert(gif->out.end(), gif->globalPalette.begin(), gif->globalPalette.end());
    // Loop for ever.
    static constexpr std::uint8_t loop[] = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E',
                                            '2',  '.',  '0',  0x03, 0x01, 0x00, 0x00, 0x00};
    gif->out.insert(gif->out.end(), std::begin(loop), std::end(loop));
}

struct Rectangle {
    std::size_t x = 0;
    std::size_t y = 0;
    std::size_t width = frameWidth;
    std::size_t height = frameHeight;
};

// The smallest rectangle that holds every pixel that differs; one pixel at
// the corner when none does (a frame must have a pixel).
Rectangle changedArea(const std::vector<std::uint8_t>& before, const std::uint8_t* after)
{
    std::size_t left = frameWidth, right = 0, top = frameHeight, bottom = 0;
    for (std::size_t y = 0; y < frameHeight; ++y) {
        for (std::size_t x = 0; x < frameWidth; ++x) {
            std::size_t at = y * frameWidth + x;
            if (before[at] == after[at]) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (left > right) return {0, 0, 1, 1};
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

std::vector<std::uint8_t> lzwBlocks(const std::vector<std::uint8_t>& indices)
{
    BitWriter bits;
    StringTable table;
    std::uint32_t nextCode = firstFreeCode;
    unsigned width = firstWidth;
    putCode(&bits, clearCode, width);

    // After each code the decoder grows its table by one entry, one step
    // behind this one; the width follows the decoder's count.
    auto putData = [&](std::uint32_t code) {
        putCode(&bits, code, width);
        if (nextCode >= (1u << width) && width < 12) ++width;
    };

    if (!indices.empty()) {
        std::uint32_t prefix = indices[0];
        for (std::size_t i = 1; i < indices.size(); ++i) {
            std::int32_t key = static_cast<std::int32_t>((prefix << 8) | indices[i]);
            std::size_t slot = slotOf(table, key);
            if (table.keys[slot] == key) {
                prefix = table.codes[slot];
                continue;
            }
            putData(prefix);
            table.keys[slot] = key;
            table.codes[slot] = static_cast<std::uint16_t>(nextCode++);
            if (nextCode == codeLimit) {
                putCode(&bits, clearCode, width);
                clearTable(&table);
                nextCode = firstFreeCode;
                width = firstWidth;
            }
            prefix = indices[i];
        }
        putData(prefix);
    }
    putCode(&bits, endCode, width);
    if (bits.pendingBits > 0) bits.bytes.push_back(static_cast<std::uint8_t>(bits.pending));

    std::vector<std::uint8_t> blocks;
    blocks.reserve(bits.bytes.size() + bits.bytes.size() / 255 + 2);
    for (std::size_t at = 0; at < bits.bytes.size(); at += 255) {
        std::size_t length = std::min<std::size_t>(255, bits.bytes.size() - at);
        blocks.push_back(static_cast<std::uint8_t>(length));
        blocks.insert(blocks.end(), bits.bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      bits.bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
    blocks.push_back(0);
    return blocks;
}

void startGif(GifEncoder* gif, std::size_t scale)
{
    *gif = GifEncoder{};
    gif->scale = scale;
}

void addGifFrame(GifEncoder* gif, const std::uint8_t* pixels, const Palette& registers)
{
    Palette palette = widenPalette(registers);
    if (gif->frames == 0) {
        gif->globalPalette = palette;
        putHeader(gif, true);
    }
    // Over the frame before only while the colours on the canvas stay as
    // they are; a new palette repaints everything.
    Rectangle area;
    if (gif->frames > 0 && palette == gif->lastPalette) area = changedArea(gif->lastPixels, pixels);
    bool ownTable = palette != gif->globalPalette;

    // Graphic control: keep the frame under the next one, hold it.
    static constexpr std::uint8_t control[] = {0x21, 0xF9, 0x04, 0x04};
    gif->out.insert(gif->out.end(), std::begin(control), std::end(control));
    putLittle16(&gif->out, gifFrameDelay);
    gif->out.push_back(0);  // no transparent colour
    gif->out.push_back(0);

    gif->out.push_back(0x2C);
    putLittle16(&gif->out, area.x * gif->scale);
    putLittle16(&gif->out, area.y * gif->scale);
    putLittle16(&gif->out, area.width * gif->scale);
    putLittle16(&gif->out, area.height * gif->scale);
    gif->out.push_back(ownTable ? 0x87 : 0x00);
    if (ownTable) gif->out.insert(gif->out.end(), palette.begin(), palette.end());
    gif->out.push_back(8);  // LZW code size
    std::vector<std::uint8_t> data = lzwBlocks(
        scaleRegion(pixels, frameWidth, area.x, area.y, area.width, area.height, gif->scale));
    gif->out.insert(gif->out.end(), data.begin(), data.end());

    gif->lastPixels.assign(pixels, pixels + frameWidth * frameHeight);
    gif->lastPalette = palette;
    ++gif->frames;
}

void finishGif(GifEncoder* gif)
{
    if (gif->frames == 0) putHeader(gif, false);
    gif->out.push_back(0x3B);
}

}  // namespace capture
