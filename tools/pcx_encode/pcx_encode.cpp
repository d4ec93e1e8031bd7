/*
 * Turns a picture and its palette into the bytes of a PCX file, and writes bytes to disk. The
 * whole file is built in one vector, in order: header, coded rows, palette marker, palette. Each
 * step only appends, so the order of the calls is the layout of the file.
 */
#include "pcx_encode.h"

#include "image/pcx.h"

#include <cstdio>

namespace pcx {

namespace {

void putByte(std::vector<std::uint8_t>* file, std::uint8_t value) { file->push_back(value); }

// For example 320, which is 0x0140, goes out as 0x40, 0x01.
void putLittle16(std::vector<std::uint8_t>* file, std::uint16_t value)
{
    file->push_back(static_cast<std::uint8_t>(value & 0xFF));
    file->push_back(static_cast<std::uint8_t>(value >> 8));
}

void putBytes(std::vector<std::uint8_t>* file, const std::uint8_t* bytes, std::size_t count)
{
    file->insert(file->end(), bytes, bytes + count);
}

// The header's fields in file order, each 16-bit one low byte first, so the
// file is the same whatever the byte order of the machine that writes it.
void putHeader(std::vector<std::uint8_t>* file, const PcxHeader& header)
{
    putByte(file, header.manufacturer);
    putByte(file, header.version);
    putByte(file, header.encoding);
    putByte(file, header.bitsPerPixel);
    for (std::uint16_t bound : {header.xMin, header.yMin, header.xMax, header.yMax}) putLittle16(file, bound);
    putLittle16(file, header.horizontalDpi);
    putLittle16(file, header.verticalDpi);
    putBytes(file, header.egaPalette, sizeof header.egaPalette);
    putByte(file, header.reserved);
    putByte(file, header.planes);
    putLittle16(file, header.bytesPerLine);
    putLittle16(file, header.paletteInfo);
    putLittle16(file, header.screenWidth);
    putLittle16(file, header.screenHeight);
    putBytes(file, header.filler, sizeof header.filler);
}

}  // namespace

std::vector<std::uint8_t> encodeLine(const std::uint8_t* line, std::size_t length)
{
    std::vector<std::uint8_t> out;
    // Each pass codes one run and moves past it. The cap of 63 keeps the count within the six bits
    // below the marker bits, so 100 equal bytes become runs of 63 and 37, four bytes in all.
    for (std::size_t i = 0; i < length;) {
        std::size_t run = 1;
        while (i + run < length && run < 63 && line[i + run] == line[i]) ++run;
        // A single byte below the marker range stands for itself; anything
        // else needs a count in front of it.
        if (run > 1 || line[i] >= pcxRunMarker) out.push_back(static_cast<std::uint8_t>(pcxRunMarker | run));
        out.push_back(line[i]);
        i += run;
    }
    return out;
}

std::vector<std::uint8_t> encode(const std::vector<std::uint8_t>& pixels, const platform::Palette& palette)
{
    PcxHeader header{};
    header.manufacturer = 10;
    header.version = 5;
    header.encoding = 1;
    header.bitsPerPixel = 8;
    // The bounds are inclusive: 320 columns give an xMax of 319.
    header.xMax = screenWidth - 1;
    header.yMax = screenHeight - 1;
    header.horizontalDpi = 72;
    header.verticalDpi = 72;
    header.planes = 1;
    header.bytesPerLine = screenWidth;
    header.paletteInfo = 1;
    header.screenWidth = screenWidth;
    header.screenHeight = screenHeight;

    std::vector<std::uint8_t> file;
    putHeader(&file, header);
    // Coding row by row keeps a run from crossing into the next line, even where the colours
    // match. The loop reads screenHeight full rows, so pixels must hold that many.
    for (int row = 0; row < screenHeight; ++row) {
        auto line = encodeLine(pixels.data() + row * screenWidth, screenWidth);
        file.insert(file.end(), line.begin(), line.end());
    }
    // Readers look for this marker 769 bytes before the end of the file, one for itself and 768
    // for the palette, so nothing may follow the palette.
    file.push_back(0x0C);
    file.insert(file.end(), palette.begin(), palette.end());
    return file;
}

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so that the file is closed even after a short write. Its result counts
    // too, since buffered bytes may fail to reach the disk only then.
    return std::fclose(file) == 0 && written;
}

}  // namespace pcx
