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
    std::string fault;                  // empty when the file was read whole
};

// An 8-bit indexed PNG.
DecodedPicture decodePng(const std::vector<std::uint8_t>& file);

struct DecodedGifFrame {
    DecodedPicture canvas;  // the whole logical screen after this frame
    // What a viewer shows then: each pixel in the colours of the image that
    // last drew it, 3 bytes a pixel.
    std::vector<std::uint8_t> colours;
    std::uint16_t delay = 0;
    std::uint8_t disposal = 0;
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
// another. Only the disposal "leave in place" is followed; the capture tool
// writes no other.
DecodedGif decodeGif(const std::vector<std::uint8_t>& file);

std::vector<std::uint8_t> readFile(const std::string& path);

}  // namespace testing_support
