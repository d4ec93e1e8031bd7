// Where the recorded frames go: a folder of PNG files and one GIF, both
// written as the frames come.
#pragma once

#include "png_writers.h"
#include "platform/key_script.h"
#include "platform/picture_file/gif.h"
#include "platform/picture_file/image.h"
#include "platform/picture_file/output_file.h"
#include "platform/picture_file/png.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace capture {

struct Recorder {
    std::optional<std::filesystem::path> pngFolder;
    std::optional<std::filesystem::path> gifFile;
    picture_file::PixelScale scale;
    std::size_t nameDigits = 4;  // see frameNameDigits
    std::size_t frames = 0;
    // The frames before it are played unseen in the GIF: the keys that
    // rebuild the scene of a recording.
    std::uint64_t gifFirstFrame = 0;
    bool madeFolder = false;  // the PNG folder was not there before the run
    // More than 1: the PNG frames are encoded on that many threads of their own.
    std::size_t threads = 1;
    picture_file::PngEncoder png;
    std::unique_ptr<PngWriters> writers;
    picture_file::OutputFile gifOutput;
    picture_file::GifWriter gif;
};

// The name of frame n in the PNG folder, its number written with `digits`
// digits at least: frame-0000.png, frame-0001.png, ...
std::string pngName(std::size_t frame, std::size_t digits = 4);

// The digits that keep every frame name of a run in order when sorted: 4,
// or more where the run shows more than 10,000 frames (see frame_count.h).
std::size_t frameNameDigits(std::uint64_t frames);
std::size_t frameNameDigits(const std::vector<platform::KeyStep>& keys, std::uint32_t idlePolls);

// Makes the PNG folder and opens the GIF. Throws OutputError.
void openRecorder(Recorder* recorder);
// One frame: 320 x 200 indices and the colour registers. Throws OutputError.
void recordFrame(Recorder* recorder, const std::uint8_t* pixels, const picture_file::Palette& registers);
// Ends the GIF and puts it under its name. Throws OutputError.
void closeRecorder(Recorder* recorder);
// After a failure: the PNG frames under way are finished, those not begun
// dropped, and the GIF begun is removed.
void discardRecorder(Recorder* recorder);
// After a script found bad part way: the PNG frames written are removed too,
// so that it leaves what a bad script found at once leaves, nothing.
void withdrawFrames(Recorder* recorder);

}  // namespace capture
