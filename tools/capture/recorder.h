// Where the recorded frames go: a folder of PNG files and one GIF, both
// written as the frames come.
#pragma once

#include "gif.h"
#include "image.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

namespace capture {

// A file that cannot be made or written.
struct OutputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Recorder {
    std::optional<std::filesystem::path> pngFolder;
    std::optional<std::filesystem::path> gifFile;
    PixelScale scale;
    std::size_t frames = 0;
    std::ofstream gifStream;
    GifEncoder gif;
};

// The name of frame n in the PNG folder: frame-0000.png, frame-0001.png, ...
std::string pngName(std::size_t frame);

// Makes the PNG folder and opens the GIF. Throws OutputError.
void openRecorder(Recorder* recorder);
// One frame: 320 x 200 indices and the colour registers. Throws OutputError.
void recordFrame(Recorder* recorder, const std::uint8_t* pixels, const Palette& registers);
// Ends the GIF. Throws OutputError.
void closeRecorder(Recorder* recorder);

}  // namespace capture
