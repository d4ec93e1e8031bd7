// Where the recorded frames go: a folder of PNG files and one GIF, both
// written as the frames come.
#pragma once

#include "gif.h"
#include "platform/picture_file/image.h"
#include "platform/picture_file/output_file.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include <stdexcept>

namespace capture {

// A file that cannot be made or written.
struct Recorder {
    std::optional<std::filesystem::path> pngFolder;
    std::optional<std::filesystem::path> gifFile;
    picture_file::PixelScale scale;
    std::size_t nameDigits = 4;  // see frameNameDigits
    std::size_t frames = 0;
    bool madeFolder = false;  // the PNG folder was not there before the run
    picture_file::OutputFile gifOutput;
    GifEncoder gif;
};

// The name of frame n in the PNG folder, its number written with `digits`
// digits at least: frame-0000.png, frame-0001.png, ...
std::string pngName(std::size_t frame, std::size_t digits = 4);

// The digits that keep every frame name of a run in order when sorted: 4,
// or more where the run can show more than 10,000 frames. A run shows one
// frame per poll of the keyboard and one more per Space, so it shows at
// most the polls the script and the idle polls allow, and one per key.
std::size_t frameNameDigits(const std::vector<platform::KeyStep>& keys, std::uint32_t idlePolls);
// The same from the most frames the steps can show, summed by
// addStepFrames; a script of unknown length can show any number.
std::uint64_t addStepFrames(std::uint64_t frames, const platform::KeyStep& step);
std::size_t frameNameDigits(std::uint64_t stepFrames, std::uint32_t idlePolls);
constexpr std::uint64_t unknownStepFrames = ~std::uint64_t{0};

// Makes the PNG folder and opens the GIF. Throws OutputError.
void openRecorder(Recorder* recorder);
// One frame: 320 x 200 indices and the colour registers. Throws OutputError.
void recordFrame(Recorder* recorder, const std::uint8_t* pixels, const picture_file::Palette& registers);
// Ends the GIF and puts it under its name. Throws OutputError.
void closeRecorder(Recorder* recorder);
// After a failure: the GIF begun is removed.
void discardRecorder(Recorder* recorder);
// After a script found bad part way: the PNG frames written are removed too,
// so that it leaves what a bad script found at once leaves, nothing.
void withdrawFrames(Recorder* recorder);

}  // namespace capture
