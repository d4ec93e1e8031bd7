/*
 * Sends each frame of a run to the PNG folder, the GIF or both. openRecorder comes first, then
 * recordFrame once per frame, then closeRecorder; after a failure discardRecorder takes the place
 * of the close, and withdrawFrames can follow it. PNG frames go through the writer threads if
 * there are any and are otherwise encoded in the call, while the GIF is always built on the
 * calling thread.
 */
#include "recorder.h"

#include "frame_count.h"
#include "platform/picture_file/png.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace capture {

namespace {

// Emptying the buffer after each write keeps it from growing with the length of the run.
void writeGifBytes(Recorder* recorder)
{
    std::vector<std::uint8_t>& bytes = recorder->gif.out;
    picture_file::writeOutput(&recorder->gifOutput, bytes.data(), bytes.size());
    bytes.clear();
}

}  // namespace

std::string pngName(std::size_t frame, std::size_t digits)
{
    char name[64];
    // The width is a minimum, so frame 12345 with 4 digits is still written in full. The cap of 20
    // fits the largest 64-bit number and keeps the name well inside the buffer.
    std::snprintf(name, sizeof name, "frame-%0*zu.png", static_cast<int>(std::min<std::size_t>(digits, 20)), frame);
    return name;
}

std::size_t frameNameDigits(std::uint64_t frames)
{
    std::size_t digits = 1;
    // Counts the digits of the last frame's number, not of the total: 10,000 frames end at 9999
    // and need 4, while 10,001 end at 10000 and need 5. Zero frames are handled apart so that the
    // subtraction does not wrap.
    for (std::uint64_t last = frames == 0 ? 0 : frames - 1; last >= 10; last /= 10) ++digits;
    return std::max<std::size_t>(digits, 4);
}

std::size_t frameNameDigits(const std::vector<platform::KeyStep>& keys, std::uint32_t idlePolls)
{
    return frameNameDigits(framesOfRun(countSteps(keys), idlePolls));
}

void openRecorder(Recorder* recorder)
{
    if (recorder->pngFolder) {
        std::error_code failure;
        // True only if the folder was created now; withdrawFrames relies on this to leave a folder
        // that was there before.
        recorder->madeFolder = std::filesystem::create_directories(*recorder->pngFolder, failure);
        if (failure || !std::filesystem::is_directory(*recorder->pngFolder)) {
            throw picture_file::OutputError("cannot make the folder " + recorder->pngFolder->string() +
                              (failure ? ": " + failure.message() : ": a file of that name is in the way"));
        }
    }
    if (recorder->gifFile) {
        picture_file::openOutput(&recorder->gifOutput, *recorder->gifFile);
        picture_file::startGif(&recorder->gif, recorder->scale);
    }
    // The threads start last, when the folder exists and the GIF has been opened.
    if (recorder->pngFolder && recorder->threads > 1) {
        recorder->writers = std::make_unique<PngWriters>();
        startWriters(recorder->writers.get(), recorder->threads, *recorder->pngFolder, recorder->scale,
                     recorder->nameDigits);
    }
}

void recordFrame(Recorder* recorder, const std::uint8_t* pixels, const picture_file::Palette& registers)
{
    if (recorder->writers) {
        // The writers number frames by their own count, which matches `frames` because both start
        // at 0 and go up once per call. A failed write on a thread is thrown by a later call or by
        // closeRecorder.
        writeFrame(recorder->writers.get(), pixels, registers);
    } else if (recorder->pngFolder) {
        const std::vector<std::uint8_t>& png =
            picture_file::encodeFramePng(&recorder->png, pixels, registers, recorder->scale);
        const std::filesystem::path name = *recorder->pngFolder / pngName(recorder->frames, recorder->nameDigits);
        picture_file::writeWholeFile(name, png.data(), png.size());
    }
    // With gifFirstFrame 3, frames 0 to 2 still become PNG files but stay out of the GIF.
    if (recorder->gifFile && recorder->frames >= recorder->gifFirstFrame) {
        picture_file::addGifFrame(&recorder->gif, pixels, registers);
        writeGifBytes(recorder);
    }
    ++recorder->frames;
}

void closeRecorder(Recorder* recorder)
{
    // Waits for the PNG files first: if one failed, this throws before the GIF is committed.
    if (recorder->writers) finishWriters(recorder->writers.get());
    if (!recorder->gifFile) return;
    picture_file::finishGif(&recorder->gif);
    writeGifBytes(recorder);
    picture_file::commitOutput(&recorder->gifOutput);
}

void discardRecorder(Recorder* recorder)
{
    if (recorder->writers) stopWriters(recorder->writers.get());
    picture_file::discardOutput(&recorder->gifOutput);
}

// With writer threads, call discardRecorder first, or a thread could write a file after its
// removal. Frames that were dropped have no file, and the type check passes over them. Errors go
// into `failure` and are ignored.
void withdrawFrames(Recorder* recorder)
{
    if (!recorder->pngFolder) return;
    for (std::size_t frame = 0; frame < recorder->frames; ++frame) {
        std::filesystem::path path = *recorder->pngFolder / pngName(frame, recorder->nameDigits);
        // Only the files this run put there: a link or a pipe of that name is not one.
        std::error_code failure;
        if (std::filesystem::symlink_status(path, failure).type() == std::filesystem::file_type::regular) {
            std::filesystem::remove(path, failure);
        }
    }
    std::error_code failure;
    if (recorder->madeFolder) std::filesystem::remove(*recorder->pngFolder, failure);  // if nothing else is in it
}

}  // namespace capture
