// Runs the whole program in process on the headless backend, in a folder of
// pictures made for the test.
#pragma once

#include "platform/headless/headless.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

using Pixels = std::vector<std::uint8_t>;     // 64,000 palette indices
using platform::Palette;

struct DemoRun {
    std::vector<headless::ShownFrame> frames;
    bool endedByBreak = false;  // the script ran out (or Ctrl-C), rather than Esc
    int status = 0;
    std::uint8_t finalMode = 0;
};

// Runs the program from the frame buffers' allocation to its end, with the
// given key text (capture-tool syntax). The current folder must hold the
// pictures. Everything the run obtained is released afterwards.
DemoRun runDemo(std::string_view keys, headless::Session session = {});

// A fresh temporary folder that is the current folder while the object lives.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// A palette whose 8-bit components encode the index (so every entry differs).
Palette testPalette();

// A 320 x 200 picture, pixel (x, y) pixelAt(x, y), asked for row by row from
// the top.
Pixels drawnPicture(const std::function<std::uint8_t(int x, int y)>& pixelAt);

// A sheet whose sprite texels tell their sprite, row and column apart, with a
// transparent diagonal in every sprite, and a background with a gradient
// unlike it: a wrong texel or a missed pixel shows.
Pixels markedSheet();
Pixels gradientBackground();

// Writes obj16.pcx and obj16bg.pcx into the current folder.
void writePictures(const Pixels& sheet, const Pixels& background, const Palette& palette = testPalette());

}  // namespace testing_support
