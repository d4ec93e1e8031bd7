/*
 * Gives tests of the whole program a place to run, pictures to run on and the run itself. A
 * ScratchFolder comes first, since both the program and writePictures work with the current
 * folder. runDemo then opens a headless session with the parsed keys, runs the program to its end
 * and closes the session.
 */
#include "support/demo_run.h"

#include "app/program.h"
#include "pcx_encode.h"
#include "platform/key_script.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <unistd.h>

namespace testing_support {

DemoRun runDemo(std::string_view keys, headless::Session session)
{
    std::string error;
    auto script = platform::parseKeyScript(keys, &error);
    if (!script) ADD_FAILURE() << "bad key text: " << error;
    // A script that fails to parse records a test failure but does not stop the run, which goes on
    // with no keys.
    session.keys = script.value_or(std::vector<platform::KeyStep>{});
    headless::begin(std::move(session));

    DemoRun run;
    allocateFrameBuffers();
    try {
        run.status = runProgram();
    } catch (const platform::ProgramBreak&) {
        run.endedByBreak = true;
    }
    // Taken while the session is still open.
    run.frames = headless::shownFrames();
    run.finalMode = headless::videoMode();
    headless::end();
    return run;
}

ScratchFolder::ScratchFolder()
{
    // The process id keeps test processes running side by side apart, the counter keeps folders of
    // one process apart, and the removal below clears leftovers of an earlier process with the
    // same id.
    static std::atomic<int> serial{0};
    previous_ = std::filesystem::current_path();
    path_ = std::filesystem::temp_directory_path() /
            ("spritedemo-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
}

ScratchFolder::~ScratchFolder()
{
    // The process steps out of the folder before deleting it, and the error code keeps a failed
    // deletion from throwing out of a destructor.
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void ScratchFolder::write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
{
    ASSERT_TRUE(pcx::writeFile((path_ / name).string(), bytes)) << name;
}

Palette testPalette()
{
    Palette palette{};
    for (int i = 0; i < 256; ++i) {
        palette[i * 3] = static_cast<std::uint8_t>(i);
        palette[i * 3 + 1] = static_cast<std::uint8_t>(255 - i);
        // Wraps at 256: entry 40 becomes 40, 215, 24.
        palette[i * 3 + 2] = static_cast<std::uint8_t>(i * 7);
    }
    return palette;
}

Pixels drawnPicture(const std::function<std::uint8_t(int x, int y)>& pixelAt)
{
    Pixels picture(64000);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) picture[y * 320 + x] = pixelAt(x, y);
    }
    return picture;
}

Pixels markedSheet()
{
    return drawnPicture([](int x, int y) {
        int sprite = (y / 64) * 4 + x / 64;
        // From 1 to 255, so 0 appears on the diagonals alone. Pixel (70, 3) is in sprite 1: 490 +
        // 39 + 31 = 560, which gives 50 + 1 = 51.
        int value = (x * 7 + y * 13 + sprite * 31) % 255 + 1;
        return x % 64 == y % 64 ? std::uint8_t{0} : static_cast<std::uint8_t>(value);
    });
}

Pixels gradientBackground()
{
    return drawnPicture([](int x, int y) { return static_cast<std::uint8_t>((y * 3 + x) % 256); });
}

void writePictures(const Pixels& sheet, const Pixels& background, const Palette& palette)
{
    ASSERT_TRUE(pcx::writeFile("obj16.pcx", pcx::encode(sheet, palette)));
    ASSERT_TRUE(pcx::writeFile("obj16bg.pcx", pcx::encode(background, palette)));
}

}  // namespace testing_support
