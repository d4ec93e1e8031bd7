// The PNG and GIF files that the capture tool writes, read back with libspng
// and giflib, so that a test sees what a viewer would and no misreading of
// ours can agree with a miswriting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct DecodedPicture {
    std::size_t width = 0;
    std::size_t height = 0;
    std::vector<std::uint8_t> indices;  // width * height
    std::vector<std::uint8_t> palette;  // 3 bytes an entry
    std::vector<std::uint8_t> alpha;    // tRNS: the alpha of entries 0, 1, ...; empty where it has none
    std::string fault;                  // empty when the file was read whole
};

// An 8-bit indexed PNG. libspng checks the CRCs of IHDR, PLTE and IDAT, and
// leaves out a tRNS whose CRC is wrong.
DecodedPicture decodePng(const std::vector<std::uint8_t>& file);

struct DecodedGifFrame {
    DecodedPicture canvas;  // the whole logical screen after this frame
    // What a viewer shows then: each pixel in the colours of the image that
    // last drew it, 3 bytes a pixel.
    std::vector<std::uint8_t> colours;
    std::uint16_t delay = 0;
    std::uint8_t disposal = 0;
    int transparent = -1;  // the index not drawn, -1 for none
    bool localTable = false;
    // The image's own rectangle on the canvas.
    std::size_t left = 0, top = 0, width = 0, height = 0;
};

struct DecodedGif {
    std::size_t width = 0;
    std::size_t height = 0;
    bool loops = false;  // NETSCAPE2.0 extension with a loop count of 0
    std::vector<DecodedGifFrame> frames;
    std::string fault;
};

// Every image drawn onto the canvas, as indices and as colours, one after
// another, its transparent pixels leaving the canvas as it was. Only the
// disposal "leave in place" is followed; the capture tool writes no other.
DecodedGif decodeGif(const std::vector<std::uint8_t>& file);

// The image a viewer shows in each hundredth of a second of the animation.
std::vector<const DecodedGifFrame*> hundredthsShown(const DecodedGif& gif);
// The frame of a run that is on the screen in each hundredth of a second,
// at 70 frames a second, for `frames` frames.
std::vector<std::size_t> framesInHundredths(std::size_t frames);

std::vector<std::uint8_t> readFile(const std::string& path);

}  // namespace testing_support
