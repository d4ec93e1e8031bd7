#include "platform/web/frame_gif.h"

#include "platform/frame_time.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace web {

namespace {

using platform::Palette;
using platform::pictureBytes;
constexpr std::size_t width = platform::pictureWidth;
constexpr std::size_t height = platform::pictureHeight;

void putWord(std::vector<std::uint8_t>* out, std::size_t value)
{
    out->push_back(static_cast<std::uint8_t>(value));
    out->push_back(static_cast<std::uint8_t>(value >> 8));
}

void putTable(std::vector<std::uint8_t>* out, const Palette* registers)
{
    for (std::uint8_t component : *registers) out->push_back(platform::expandComponent(component));
}

// The logical screen, with its global table when there is one, and the
// application extension that makes viewers loop for ever.
void putHeader(std::vector<std::uint8_t>* out, const Palette* globalTable)
{
    static constexpr std::uint8_t signature[] = {'G', 'I', 'F', '8', '9', 'a'};
    out->insert(out->end(), std::begin(signature), std::end(signature));
    putWord(out, width);
    putWord(out, height);
    // A table of 256 entries of 8-bit colours; background 0, square pixels.
    out->insert(out->end(), {static_cast<std::uint8_t>(globalTable ? 0xF7 : 0x70), 0, 0});
    if (globalTable) putTable(out, globalTable);
    static constexpr std::uint8_t loopForEver[] = {0x21, 0xFF, 11,  'N', 'E', 'T', 'S', 'C', 'A',
                                                   'P',  'E',  '2', '.', '0', 3,   1,   0,   0,   0};
    out->insert(out->end(), std::begin(loopForEver), std::end(loopForEver));
}

// How long the image stays; it is kept under the next one.
void putControl(std::vector<std::uint8_t>* out, std::uint64_t hundredths)
{
    constexpr std::uint8_t keepUnder = 1 << 2;
    out->insert(out->end(), {0x21, 0xF9, 4, keepUnder});
    putWord(out, static_cast<std::size_t>(hundredths));
    out->insert(out->end(), {0, 0});
}

struct Area {
    std::size_t left = 0;
    std::size_t top = 0;
    std::size_t across = width;
    std::size_t down = height;
};

void putImageStart(std::vector<std::uint8_t>* out, const Area& area, const Palette* localTable)
{
    out->push_back(0x2C);
    for (std::size_t value : {area.left, area.top, area.across, area.down}) putWord(out, value);
    out->push_back(localTable ? 0x87 : 0);
    if (localTable) putTable(out, localTable);
}

// Variable-width codes, the first bit lowest, in sub-blocks of at most 255
// bytes each after its length.
struct CodeWriter {
    std::vector<std::uint8_t>* out;
    std::size_t blockAt;  // the length of the sub-block being filled
    std::uint32_t bits = 0;
    unsigned count = 0;
};

void putByte(CodeWriter* writer, std::uint8_t byte)
{
    std::vector<std::uint8_t>& out = *writer->out;
    if (out[writer->blockAt] == 255) {
        writer->blockAt = out.size();
        out.push_back(0);
    }
    out.push_back(byte);
    ++out[writer->blockAt];
}

void putCode(CodeWriter* writer, unsigned code, unsigned codeWidth)
{
    writer->bits |= static_cast<std::uint32_t>(code) << writer->count;
    writer->count += codeWidth;
    for (; writer->count >= 8; writer->count -= 8, writer->bits >>= 8) putByte(writer, writer->bits & 0xFF);
}

// The area of `pixels` as GIF's LZW codes of 8-bit pixels: clear 256, end
// 257, the strings from 258. The codes widen, and the table starts again
// once it holds 4,095, where giflib's encoder and decoder do. A slot of
// `strings` holds a string's prefix code and last pixel over its own code,
// 0 when free.
void putPixels(std::vector<std::uint8_t>* out, std::vector<std::uint32_t>* strings, const std::uint8_t* pixels,
               const Area& area)
{
    constexpr unsigned clearCode = 256, endCode = 257, firstString = 258, tableFull = 4095;
    constexpr std::size_t slots = 8192;  // twice the most strings
    out->push_back(8);
    CodeWriter writer{out, out->size()};
    out->push_back(0);
    strings->assign(slots, 0);
    unsigned codeWidth = 9;
    unsigned next = firstString;
    putCode(&writer, clearCode, codeWidth);
    // A code just written makes the next one a bit wider once the table's
    // next code no longer fits.
    auto putString = [&](unsigned code) {
        putCode(&writer, code, codeWidth);
        if (next >= (1U << codeWidth) && codeWidth < 12) ++codeWidth;
    };
    int string = -1;  // none before the first pixel
    for (std::size_t y = area.top; y < area.top + area.down; ++y) {
        for (std::size_t x = area.left; x < area.left + area.across; ++x) {
            const std::uint8_t pixel = pixels[y * width + x];
            if (string < 0) {
                string = pixel;
                continue;
            }
            const std::uint32_t key = static_cast<std::uint32_t>(string) << 8 | pixel;
            std::size_t slot = (key * 2654435761U) >> 19;
            while ((*strings)[slot] != 0 && (*strings)[slot] >> 12 != key) slot = (slot + 1) & (slots - 1);
            if ((*strings)[slot] != 0) {
                string = static_cast<int>((*strings)[slot] & 0xFFF);
                continue;
            }
            putString(static_cast<unsigned>(string));
            if (next < tableFull) {
                (*strings)[slot] = key << 12 | next++;
            } else {
                putCode(&writer, clearCode, codeWidth);
                std::fill(strings->begin(), strings->end(), 0);
                codeWidth = 9;
                next = firstString;
            }
            string = pixel;
        }
    }
    putString(static_cast<unsigned>(string));
    putCode(&writer, endCode, codeWidth);
    if (writer.count > 0) putByte(&writer, writer.bits & 0xFF);
    if ((*out)[writer.blockAt] != 0) out->push_back(0);  // the empty sub-block that ends the image
}

// The smallest rectangle that holds every pixel that differs.
Area changedArea(const std::uint8_t* before, const std::uint8_t* after)
{
    std::size_t left = width, right = 0, top = height, bottom = 0;
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            if (before[y * width + x] == after[y * width + x]) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

// GIF counts an image's time in 16 bits.
constexpr std::uint64_t longestDelay = 65535;

// The frame held, over what the images written left: the whole of it under
// a palette of its own, otherwise only what changed. Longer than one image
// can say, the first pixel again, in the table it has, for the rest.
void putHeldFrame(GifAnimation* gif)
{
    std::vector<std::uint8_t>* out = &gif->out;
    if (gif->images == 0) {
        gif->globalRegisters = gif->heldRegisters;
        putHeader(out, &gif->globalRegisters);
    }
    Area area;
    if (gif->images > 0 && gif->heldRegisters == gif->canvasRegisters) area = changedArea(gif->canvas.data(), gif->held.data());
    const Palette* localTable = gif->heldRegisters != gif->globalRegisters ? &gif->heldRegisters : nullptr;
    std::uint64_t hundredths = platform::frameStart(gif->frames) - platform::frameStart(gif->heldFrom);
    for (bool first = true; first || hundredths > 0; first = false) {
        const std::uint64_t delay = std::min(hundredths, longestDelay);
        putControl(out, delay);
        putImageStart(out, area, localTable);
        putPixels(out, &gif->strings, gif->held.data(), area);
        hundredths -= delay;
        area = {0, 0, 1, 1};
        ++gif->images;
    }
    gif->canvas = gif->held;
    gif->canvasRegisters = gif->heldRegisters;
}

}  // namespace

void addGifFrame(GifAnimation* gif, const std::uint8_t* pixels, const Palette* registers)
{
    if (!gif->held.empty() && *registers == gif->heldRegisters && std::equal(pixels, pixels + pictureBytes, gif->held.begin())) {
        ++gif->frames;
        return;
    }
    if (!gif->held.empty()) putHeldFrame(gif);
    gif->held.assign(pixels, pixels + pictureBytes);
    gif->heldRegisters = *registers;
    gif->heldFrom = gif->frames++;
}

bool takeBackGifFrame(GifAnimation* gif)
{
    if (gif->held.empty() || gif->frames - gif->heldFrom < 2) return false;
    --gif->frames;
    return true;
}

std::vector<std::uint8_t> finishGif(GifAnimation* gif)
{
    if (!gif->held.empty()) putHeldFrame(gif);
    if (gif->images == 0) putHeader(&gif->out, nullptr);
    gif->out.push_back(0x3B);
    std::vector<std::uint8_t> file = std::move(gif->out);
    *gif = GifAnimation{};
    return file;
}

}  // namespace web
