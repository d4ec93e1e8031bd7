#include "support/picture_files.h"

#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace testing_support {

namespace {

std::uint32_t big32(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

std::uint16_t little16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

int paeth(int a, int b, int c)
{
    int p = a + b - c;
    int pa = p > a ? p - a : a - p;
    int pb = p > b ? p - b : b - p;
    int pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Undoes the filter of every row, one byte per pixel.
bool unfilter(const std::vector<std::uint8_t>& raw, DecodedPicture* picture)
{
    std::size_t w = picture->width;
    if (raw.size() != (w + 1) * picture->height) return false;
    picture->indices.assign(w * picture->height, 0);
    for (std::size_t y = 0; y < picture->height; ++y) {
        std::uint8_t filter = raw[y * (w + 1)];
        const std::uint8_t* in = &raw[y * (w + 1) + 1];
        std::uint8_t* out = &picture->indices[y * w];
        const std::uint8_t* up = y > 0 ? out - w : nullptr;
        for (std::size_t x = 0; x < w; ++x) {
            int a = x > 0 ? out[x - 1] : 0;
            int b = up ? up[x] : 0;
            int c = up && x > 0 ? up[x - 1] : 0;
            int predicted = 0;
            switch (filter) {
            case 0: break;
            case 1: predicted = a; break;
            case 2: predicted = b; break;
            case 3: predicted = (a + b) / 2; break;
            case 4: predicted = paeth(a, b, c); break;
            default: return false;
            }
            out[x] = static_cast<std::uint8_t>(in[x] + predicted);
        }
    }
    return true;
}

}  // namespace

DecodedPicture decodePng(const std::vector<std::uint8_t>& file)
{
    DecodedPicture picture;
    auto fail = [&](const char* why) {
        picture.fault = why;
        return picture;
    };
    static constexpr std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || std::memcmp(file.data(), signature, 8) != 0) return fail("no PNG signature");
    std::vector<std::uint8_t> deflated;
    bool ended = false;
    std::size_t at = 8;
    bool first = true;
    while (!ended) {
        if (file.size() - at < 12) return fail("a chunk runs past the end");
        std::uint32_t length = big32(&file[at]);
        if (file.size() - at - 12 < length) return fail("a chunk runs past the end");
        std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
        const std::uint8_t* data = &file[at + 8];
        uLong crc = crc32(crc32(0L, Z_NULL, 0), &file[at + 4], length + 4);
        if (crc != big32(data + length)) return fail("bad chunk CRC");
        if (first && type != "IHDR") return fail("IHDR is not first");
        first = false;
        if (type == "IHDR") {
            if (length != 13) return fail("IHDR length");
            picture.width = big32(data);
            picture.height = big32(data + 4);
            if (data[8] != 8 || data[9] != 3 || data[10] != 0 || data[11] != 0 || data[12] != 0) {
                return fail("not 8-bit indexed, deflated, filtered, progressive");
            }
        } else if (type == "PLTE") {
            picture.palette.assign(data, data + length);
        } else if (type == "IDAT") {
            deflated.insert(deflated.end(), data, data + length);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + length;
    }
    if (at != file.size()) return fail("bytes after IEND");
    if (picture.width == 0 || picture.height == 0 || picture.width > 100000 || picture.height > 100000) {
        return fail("picture size");
    }
    std::vector<std::uint8_t> raw((picture.width + 1) * picture.height + 1);
    uLongf rawSize = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &rawSize, deflated.data(), static_cast<uLong>(deflated.size())) != Z_OK) {
        return fail("IDAT does not inflate");
    }
    raw.resize(rawSize);
    if (!unfilter(raw, &picture)) return fail("image data does not match the size");
    return picture;
}

std::vector<std::uint8_t> decodeLzw(const std::vector<std::uint8_t>& data, unsigned minimumCodeSize,
                                    std::string* fault)
{
    const std::uint32_t clear = 1u << minimumCodeSize;
    const std::uint32_t end = clear + 1;
    std::vector<std::vector<std::uint8_t>> table;
    auto reset = [&] {
        table.clear();
        for (std::uint32_t i = 0; i < clear; ++i) table.push_back({static_cast<std::uint8_t>(i)});
        table.push_back({});
        table.push_back({});
    };
    reset();
    unsigned width = minimumCodeSize + 1;
    std::size_t bit = 0;
    std::vector<std::uint8_t> out;
    const std::vector<std::uint8_t>* previous = nullptr;
    std::vector<std::uint8_t> previousCopy;
    for (;;) {
        if (bit + width > data.size() * 8) {
            *fault = "the code stream stops before its end code";
            return out;
        }
        std::uint32_t code = 0;
        for (unsigned i = 0; i < width; ++i, ++bit) code |= ((data[bit / 8] >> (bit % 8)) & 1u) << i;
        if (code == clear) {
            reset();
            width = minimumCodeSize + 1;
            previous = nullptr;
            continue;
        }
        if (code == end) break;
        std::vector<std::uint8_t> entry;
        if (code < table.size() && code != clear && code != end) {
            entry = table[code];
        } else if (code == table.size() && previous) {
            entry = previousCopy;
            entry.push_back(previousCopy[0]);
        } else {
            *fault = "a code that is not in the table";
            return out;
        }
        if (previous && table.size() < 4096) {
            std::vector<std::uint8_t> added = previousCopy;
            added.push_back(entry[0]);
            table.push_back(std::move(added));
            if (table.size() == (1u << width) && width < 12) ++width;
        }
        out.insert(out.end(), entry.begin(), entry.end());
        previousCopy = entry;
        previous = &previousCopy;
    }
    if ((bit + 7) / 8 != data.size()) *fault = "bytes after the end code";
    return out;
}

DecodedGif decodeGif(const std::vector<std::uint8_t>& file)
{
    DecodedGif gif;
    auto fail = [&](const std::string& why) {
        gif.fault = why;
        return gif;
    };
    if (file.size() < 13 || std::memcmp(file.data(), "GIF89a", 6) != 0) return fail("no GIF89a signature");
    gif.width = little16(&file[6]);
    gif.height = little16(&file[8]);
    std::uint8_t flags = file[10];
    std::size_t at = 13;
    std::vector<std::uint8_t> globalTable;
    if (flags & 0x80) {
        std::size_t bytes = 3u << ((flags & 7) + 1);
        if (file.size() - at < bytes) return fail("global colour table cut short");
        globalTable.assign(file.begin() + static_cast<std::ptrdiff_t>(at),
                           file.begin() + static_cast<std::ptrdiff_t>(at + bytes));
        at += bytes;
    }
    std::vector<std::uint8_t> canvas(gif.width * gif.height, 0);
    std::vector<std::uint8_t> colours(gif.width * gif.height * 3, 0);
    DecodedGifFrame pending;

    // Sub-blocks from `at` up to the empty one, joined.
    auto subBlocks = [&](std::vector<std::uint8_t>* joined) {
        for (;;) {
            if (at >= file.size()) return false;
            std::size_t length = file[at++];
            if (length == 0) return true;
            if (file.size() - at < length) return false;
            if (joined) {
                joined->insert(joined->end(), file.begin() + static_cast<std::ptrdiff_t>(at),
                               file.begin() + static_cast<std::ptrdiff_t>(at + length));
            }
            at += length;
        }
    };

    for (;;) {
        if (at >= file.size()) return fail("no trailer");
        std::uint8_t introducer = file[at++];
        if (introducer == 0x3B) break;
        if (introducer == 0x21) {
            if (at >= file.size()) return fail("extension cut short");
            std::uint8_t label = file[at++];
            std::vector<std::uint8_t> body;
            if (!subBlocks(&body)) return fail("extension cut short");
            if (label == 0xF9) {
                if (body.size() != 4) return fail("graphic control extension size");
                pending.disposal = static_cast<std::uint8_t>((body[0] >> 2) & 7);
                pending.delay = little16(&body[1]);
            } else if (label == 0xFF && body.size() == 14 && std::memcmp(body.data(), "NETSCAPE2.0", 11) == 0) {
                gif.loops = body[11] == 1 && little16(&body[12]) == 0;
            }
            continue;
        }
        if (introducer != 0x2C) return fail("unknown block");
        if (file.size() - at < 9) return fail("image descriptor cut short");
        std::size_t left = little16(&file[at]), top = little16(&file[at + 2]);
        std::size_t w = little16(&file[at + 4]), h = little16(&file[at + 6]);
        std::uint8_t imageFlags = file[at + 8];
        at += 9;
        if (imageFlags & 0x40) return fail("interlaced image");
        if (left + w > gif.width || top + h > gif.height) return fail("image outside the logical screen");
        std::vector<std::uint8_t> table = globalTable;
        pending.localTable = (imageFlags & 0x80) != 0;
        if (pending.localTable) {
            std::size_t bytes = 3u << ((imageFlags & 7) + 1);
            if (file.size() - at < bytes) return fail("local colour table cut short");
            table.assign(file.begin() + static_cast<std::ptrdiff_t>(at),
                         file.begin() + static_cast<std::ptrdiff_t>(at + bytes));
            at += bytes;
        }
        if (at >= file.size()) return fail("image data cut short");
        unsigned codeSize = file[at++];
        if (codeSize < 2 || codeSize > 8) return fail("LZW code size");
        std::vector<std::uint8_t> data;
        if (!subBlocks(&data)) return fail("image data cut short");
        std::string fault;
        std::vector<std::uint8_t> indices = decodeLzw(data, codeSize, &fault);
        if (!fault.empty()) return fail("frame " + std::to_string(gif.frames.size()) + ": " + fault);
        if (indices.size() != w * h) return fail("image data does not fill the image");
        for (std::size_t y = 0; y < h; ++y) {
            for (std::size_t x = 0; x < w; ++x) {
                std::size_t at = (top + y) * gif.width + left + x;
                std::size_t entry = indices[y * w + x] * 3u;
                if (entry + 3 > table.size()) return fail("an index past the colour table");
                canvas[at] = indices[y * w + x];
                std::memcpy(&colours[at * 3], &table[entry], 3);
            }
        }
        pending.canvas.width = gif.width;
        pending.canvas.height = gif.height;
        pending.canvas.indices = canvas;
        pending.canvas.palette = table;
        pending.colours = colours;
        gif.frames.push_back(pending);
        pending = DecodedGifFrame{};
    }
    if (at != file.size()) return fail("bytes after the trailer");
    return gif;
}

std::vector<std::uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace testing_support
