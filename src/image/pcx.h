// PCX pictures: 320 x 200, one byte per pixel, run-length coded, with a
// 256-colour palette of 8-bit components in the last 768 bytes of the file.
// And the transparency-run packed form of a decoded picture.
// Depends on: display (copyBytes, setPalette), platform (heap).
#pragma once

#include "display/frame_buffer.h"

#include <cstdint>
#include <cstdio>

// The first 128 bytes of a PCX file, fields in file order (little-endian).
// The reader stores it as read and looks at none of it; the picture maker
// fills it in.
struct PcxHeader {
    std::uint8_t manufacturer;   // 10
    std::uint8_t version;        // 5: with a 256-colour palette
    std::uint8_t encoding;       // 1: run-length coded
    std::uint8_t bitsPerPixel;   // 8
    std::uint16_t xMin, yMin, xMax, yMax;  // the picture window, inclusive
    std::uint16_t horizontalDpi, verticalDpi;
    std::uint8_t egaPalette[48];
    std::uint8_t reserved;
    std::uint8_t planes;         // 1
    std::uint16_t bytesPerLine;  // 320
    std::uint16_t paletteInfo;   // 1: colour
    std::uint16_t screenWidth, screenHeight;
    std::uint8_t filler[54];
};
static_assert(sizeof(PcxHeader) == 128);

// A decoded picture.
struct PcxImage {
    PcxHeader header;
    std::uint8_t* pixels;      // 64,000 bytes in FrameBuffer layout
    std::uint8_t* packed;      // the transparency-run form, once packed
    Palette palette;           // the file's palette, each component divided by 4
    std::uint16_t packedSize;  // length of the packed form
};

inline constexpr std::uint16_t pcxHeaderBytes = 128;
inline constexpr std::uint16_t pcxPaletteBytes = 768;
inline constexpr std::uint16_t pcxReadChunk = 5120;
inline constexpr std::uint8_t pcxRunMarker = 0xC0;  // this and above: a run

// The one picture record that loadPicture loads into.
extern PcxImage loadedPicture;

// How reading a picture went: why it failed, or whether its palette came up
// short.
enum class PcxFailure { none, cannotOpen, cannotRead, endsEarly };
struct PcxResult {
    PcxFailure failure = PcxFailure::none;
    int error = 0;              // errno, for cannotOpen and cannotRead
    bool paletteShort = false;  // loaded, though the file ends inside its palette
    std::size_t headerBytes = 0;  // how much of the header the file held
};

// Decodes the file at path into image, holding its handle in handleSlot
// while it is open: 0 on success, -1 when the file cannot be opened or read,
// or ends before 64,000 pixels are decoded. The slot is null again after.
std::int16_t loadPcx(std::FILE** handleSlot, const char* path, PcxImage* image);
// The pixels, from the current position of handle (the end of the header).
PcxResult decodePcxPixels(std::FILE* handle, PcxImage* image);
// The palette from the last 768 bytes; false when fewer could be read.
bool readPcxPalette(std::FILE* handle, PcxImage* image);

// Loads path into loadedPicture, makes its palette the display palette when
// paletteFlag is 1, and copies its pixels into target. A picture that cannot
// be loaded leaves target and the palette alone and says why on stderr; a
// file unlike the pictures the demo shows is named for what it is, in one
// more line, whether it loads or not.
void loadPicture(const char* path, std::uint8_t* target, std::int16_t paletteFlag);
