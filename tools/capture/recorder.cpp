#include "recorder.h"

#include "png.h"

#include <cstdio>
#include <system_error>

namespace capture {

namespace {

void writeGifBytes(Recorder* recorder)
{
    std::vector<std::uint8_t>& bytes = recorder->gif.out;
    recorder->gifStream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!recorder->gifStream) throw OutputError("cannot write " + recorder->gifFile->string());
    bytes.clear();
}

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) throw OutputError("cannot write " + path.string());
}

}  // namespace

std::string pngName(std::size_t frame)
{
    char name[40];
    std::snprintf(name, sizeof name, "frame-%04zu.png", frame);
    return name;
}

void openRecorder(Recorder* recorder)
{
    if (recorder->pngFolder) {
        std::error_code failure;
        std::filesystem::create_directories(*recorder->pngFolder, failure);
        if (failure || !std::filesystem::is_directory(*recorder->pngFolder)) {
            throw OutputError("cannot make the folder " + recorder->pngFolder->string() +
                              (failure ? ": " + failure.message() : ": a file of that name is in the way"));
        }
    }
    if (recorder->gifFile) {
        recorder->gifStream.open(*recorder->gifFile, std::ios::binary | std::ios::trunc);
        if (!recorder->gifStream) throw OutputError("cannot write " + recorder->gifFile->string());
        startGif(&recorder->gif, recorder->scale);
    }
}

void recordFrame(Recorder* recorder, const std::uint8_t* pixels, const Palette& registers)
{
    if (recorder->pngFolder) {
        writeFile(*recorder->pngFolder / pngName(recorder->frames),
                  encodePng(scaledFrame(pixels, registers, recorder->scale)));
    }
    if (recorder->gifFile) {
        addGifFrame(&recorder->gif, pixels, registers);
        writeGifBytes(recorder);
    }
    ++recorder->frames;
}

void closeRecorder(Recorder* recorder)
{
    if (!recorder->gifFile) return;
    finishGif(&recorder->gif);
    writeGifBytes(recorder);
    recorder->gifStream.close();
    if (!recorder->gifStream) throw OutputError("cannot write " + recorder->gifFile->string());
}

}  // namespace capture
