// Long runs of the whole demo: 100,000 random keys on the demo's own
// pictures and on random ones, and every object pushed to the ends of the
// 32-bit range. After every frame the edges of the screen must show the
// background and every other pixel the background or a texel of a sprite;
// frames are also held against the plain model as they come.
#include "app/program.h"
#include "pcx_encode.h"
#include "platform/platform.h"
#include "support/demo_run.h"
#include "support/frame_checks.h"
#include "support/plain_pcx.h"
#include "support/picture_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct RandomKeys {
    std::string text;  // key text for runDemo, Esc last
    std::size_t characters = 0;  // before the Esc
    std::size_t spaces = 0;
};

// Mostly commands, often held down for a while, so that the objects really
// travel: near, far, off the screen and back. The rest any byte but Esc and
// Ctrl-C, alone or after a 0 as an extended key's scan code.
RandomKeys randomKeys(std::size_t count, std::uint32_t seed)
{
    static constexpr char commands[] = "123456t ";
    std::mt19937 generator(seed);
    auto anyByte = [&] {
        for (;;) {
            auto byte = static_cast<std::uint8_t>(generator());
            if (byte != 27 && byte != 3) return byte;
        }
    };
    RandomKeys keys;
    auto type = [&](std::uint8_t byte) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
        keys.text += escaped;
        keys.spaces += byte == ' ';
        ++keys.characters;
    };
    while (keys.characters < count) {
        std::uint32_t kind = generator() % 20;
        if (kind < 12) {
            const auto command = static_cast<std::uint8_t>(commands[generator() % 8]);
            for (std::uint32_t held = generator() % 40 + 1; held > 0 && keys.characters < count; --held) type(command);
        } else if (kind < 15 && keys.characters + 2 <= count) {
            type(0);
            type(anyByte());
        } else {
            type(anyByte());
        }
    }
    keys.text += "\\e";
    return keys;
}

// A random picture with transparent blobs, and a random palette.
Bytes randomPicture(std::uint32_t seed)
{
    std::mt19937 generator(seed);
    Pixels pixels = drawnPicture([&generator](int x, int y) {
        bool hole = ((x / 11) * 7 + (y / 9) * 3) % 5 == 0;
        return hole ? std::uint8_t{0} : static_cast<std::uint8_t>(generator());
    });
    Palette palette;
    for (std::uint8_t& component : palette) component = static_cast<std::uint8_t>(generator());
    return pcx::encode(pixels, palette);
}

// The checks for a run on the pictures now in the current folder.
FrameChecks checksForFolder()
{
    std::optional<PlainPicture> sheet = plainDecode(readFile("obj16.pcx"));
    std::optional<PlainPicture> background = plainDecode(readFile("obj16bg.pcx"));
    EXPECT_TRUE(sheet && background);
    FrameChecks checks;
    checks.background = background ? background->pixels : Pixels(64000, 0);
    checks.bank = modelBank(sheet ? sheet->pixels : Pixels(64000, 0));
    return checks;
}

void expectClean(const FrameChecks& checks)
{
    EXPECT_EQ(checks.faultCount, 0u);
    for (const std::string& fault : checks.faults) ADD_FAILURE() << fault;
}

void soak(std::uint32_t seed)
{
    constexpr std::size_t keyCount = 100000;
    RandomKeys keys = randomKeys(keyCount, seed);
    FrameChecks checks = checksForFolder();
    checks.modelEvery = 97;
    headless::Session session;
    session.keep = headless::KeepFrames::none;
    session.onFrame = checkEveryFrame(&checks);
    DemoRun run = runDemo(keys.text, session);

    EXPECT_FALSE(run.endedByBreak);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.finalMode, platform::textMode);
    // One frame before the first key and one after each, and a flash for
    // every Space.
    EXPECT_EQ(checks.frames, 1 + keys.characters + keys.spaces);
    EXPECT_GT(checks.modelled, checks.frames / 100);
    EXPECT_GT(checks.drawn, checks.frames / 2) << "the objects were off the screen most of the time";
    expectClean(checks);
}

TEST(Soak, RandomKeysOnTheDemosPictures)
{
    ScratchFolder folder;
    for (const char* name : {"obj16.pcx", "obj16bg.pcx"}) {
        std::filesystem::copy_file(std::filesystem::path(PICTURES_FOLDER) / name, name);
    }
    soak(11);
}

TEST(Soak, RandomKeysOnRandomPictures)
{
    ScratchFolder folder;
    folder.write("obj16.pcx", randomPicture(21));
    folder.write("obj16bg.pcx", randomPicture(22));
    soak(12);
}

// Values at and near the ends of the 32-bit range, at the 16-bit wraps that
// the projection and the drawing order meet, and a few ordinary ones.
constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t extremes[] = {
    lowest,  lowest + 1,  lowest + 4, -65536, -32769, -32768, -16835, -16834, -1,     0,          1,
    2,       128,         640,        20480,  20481,  32767,  32768,  65536,  highest - 4, highest - 1, highest,
};
constexpr std::size_t extremeCount = std::size(extremes);

// Before each frame every object takes the next (x, depth, height) of all
// the combinations of extremes; the keys between frames then move the
// selected one by 4 from there, across the wrap.
TEST(Soak, ObjectsAtTheEndsOfTheRange)
{
    ScratchFolder folder;
    for (const char* name : {"obj16.pcx", "obj16bg.pcx"}) {
        std::filesystem::copy_file(std::filesystem::path(PICTURES_FOLDER) / name, name);
    }
    constexpr std::size_t combinations = extremeCount * extremeCount * extremeCount;
    RandomKeys keys = randomKeys(combinations / 4 + 1, 31);
    FrameChecks checks = checksForFolder();
    std::size_t next = 0;
    auto check = checkEveryFrame(&checks);
    headless::Session session;
    session.keep = headless::KeepFrames::none;
    session.onFrame = [&](const headless::ShownFrame& frame) {
        check(frame);
        for (int i = 0; i < 4 && next < combinations; ++i, ++next) {
            SceneObject& object = scene.objects[i];
            object.x = extremes[next % extremeCount];
            object.depth = extremes[next / extremeCount % extremeCount];
            object.height = extremes[next / extremeCount / extremeCount];
        }
    };
    DemoRun run = runDemo(keys.text, session);
    EXPECT_FALSE(run.endedByBreak);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(next, combinations) << "the run ended before every combination was drawn";
    EXPECT_EQ(checks.modelled, checks.frames);
    EXPECT_GT(checks.drawn, combinations / 100) << "hardly any combination put an object on the screen";
    expectClean(checks);
}

}  // namespace
