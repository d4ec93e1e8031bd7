#include "platform/window/screenshot.h"

#include "platform/picture_file/image.h"
#include "platform/picture_file/png.h"
#include "platform/window/frame_log.h"

#include <stdexcept>
#include <vector>

namespace window {

namespace {

WrittenFile writeScreenshot(const std::uint8_t* pixels, const platform::Palette& registers)
{
    std::vector<std::uint8_t> file;
    try {
        file = picture_file::encodePng(picture_file::scaledFrame(pixels, registers, 1));
    } catch (const std::exception& failure) {
        return {{}, failure.what()};
    }
    return writeNewPicturesFile(".png", true, file);
}

}  // namespace

FileReport takeScreenshot(const std::uint8_t* pixels, const platform::Palette& registers)
{
    WrittenFile file = writeScreenshot(pixels, registers);
    if (!file.failure.empty()) {
        std::string note = "no screenshot: " + file.failure;
        return {note, note, true};
    }
    logEvent("screenshot " + file.path.string());
    return {"screenshot in " + file.path.string(), "Screenshot saved: " + file.path.filename().string(), false};
}

}  // namespace window
