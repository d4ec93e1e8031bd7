/*
 * Encodes the picture as PNG in memory, writes it under a new name, and turns the outcome into the
 * texts the window shows. The plain screenshot goes first, since the name of the 4:3 copy is made
 * from the path it was given. Encoding errors are caught and passed on as text, so they reach the
 * report the same way as errors in writing. Each file written is also noted in the frame log.
 */
#include "platform/window/screenshot.h"

#include "platform/picture_file/image.h"
#include "platform/picture_file/png.h"
#include "platform/window/frame_log.h"

#include <optional>
#include <stdexcept>
#include <vector>

namespace window {

namespace {

// The PNG file of the frame at `scale`, or why there is none.
std::optional<std::vector<std::uint8_t>> pngOf(const std::uint8_t* pixels, const platform::Palette& registers,
                                               picture_file::PixelScale scale, std::string* why)
{
    try {
        return picture_file::encodePng(picture_file::scaledFrame(pixels, registers, scale));
    } catch (const std::exception& failure) {
        *why = failure.what();
        return std::nullopt;
    }
}

WrittenFile writeScreenshot(const std::uint8_t* pixels, const platform::Palette& registers)
{
    std::string why;
    std::optional<std::vector<std::uint8_t>> file = pngOf(pixels, registers, 1, &why);
    // No name has been chosen yet, so the path stays empty.
    if (!file) return {{}, why};
    return writeNewPicturesFile(".png", true, *file);
}

WrittenFile writeFourByThree(const std::uint8_t* pixels, const platform::Palette& registers,
                             const std::filesystem::path& screenshot)
{
    const std::filesystem::path path = fourByThreeName(screenshot);
    std::string why;
    std::optional<std::vector<std::uint8_t>> file = pngOf(pixels, registers, picture_file::fourByThreeScale, &why);
    // Nothing was written, but the path is already known and goes back with the reason.
    if (!file) return {path, why};
    return writeNewFileAt(path, *file);
}

}  // namespace

std::filesystem::path fourByThreeName(const std::filesystem::path& path)
{
    std::filesystem::path name = path;
    // Only the last part of the path changes: shots/a.png becomes shots/a-4x3.png, in the same
    // folder.
    return name.replace_filename(path.stem().string() + "-4x3" + path.extension().string());
}

FileReport takeScreenshot(const std::uint8_t* pixels, const platform::Palette& registers, bool fourByThree)
{
    WrittenFile file = writeScreenshot(pixels, registers);
    if (!file.failure.empty()) {
        std::string note = "no screenshot: " + file.failure;
        return {note, note, true};
    }
    logEvent("screenshot " + file.path.string());
    const std::string saved = "screenshot in " + file.path.string();
    const std::string name = file.path.filename().string();
    if (!fourByThree) return {saved, "Screenshot saved: " + name, false};
    // By now the plain screenshot is on the disk. A failure here is reported as one, yet the text
    // still says where the first file is, and that file is left in place.
    WrittenFile copy = writeFourByThree(pixels, registers, file.path);
    if (!copy.failure.empty()) {
        std::string note = saved + "; no 4:3 copy: " + copy.failure;
        return {note, note, true};
    }
    logEvent("screenshot43 " + copy.path.string());
    return {saved + " and " + copy.path.filename().string(), "Screenshot saved: " + name + " and its 4:3 copy", false};
}

}  // namespace window
