// The row-by-row scaler against the plain column loop: byte for byte, over
// the squares that matter (clipped, magnified, shrunk, wrapped, backwards)
// and over many random ones, with sprites and frames of random bytes.
#include "display/frame_buffer.h"
#include "platform/headless/headless.h"
#include "scene/fast_scaler.h"
#include "scene/scene.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr ViewWindow startWindow = {1, 319, 1, 184};
constexpr ViewWindow wholeScreen = {0, 320, 0, 200};

// Random texels, about one in three transparent; heap blocks of exactly
// their size, so that a read past either end is caught by the sanitizers.
Bytes randomSprite(std::mt19937& random)
{
    Bytes sprite(spriteBytes);
    for (auto& texel : sprite) texel = random() % 3 == 0 ? 0 : static_cast<std::uint8_t>(random() % 255 + 1);
    return sprite;
}

// Sprite columns (what a screen row shows) of three kinds in turn: every
// texel a colour, every texel 0, and random; so that whole rows of the square
// come out opaque, clear or mixed.
Bytes stripedSprite(std::mt19937& random)
{
    Bytes sprite = randomSprite(random);
    for (int row = 0; row < spriteSize; ++row) {
        for (int column = 0; column < spriteSize; column += 3) {
            sprite[row * spriteSize + column] = static_cast<std::uint8_t>(random() % 255 + 1);
            if (column + 1 < spriteSize) sprite[row * spriteSize + column + 1] = 0;
        }
    }
    return sprite;
}

// Every texel a colour but for a zero here and there, in about one sprite
// row in eight: whether a square's strip holds colour 0 then turns on exactly
// which sprite rows its columns show.
Bytes sparselyHoledSprite(std::mt19937& random)
{
    Bytes sprite(spriteBytes);
    for (auto& texel : sprite) texel = static_cast<std::uint8_t>(random() % 255 + 1);
    for (int row = 0; row < spriteSize; ++row) {
        if (random() % 8 == 0) sprite[row * spriteSize + random() % spriteSize] = 0;
    }
    return sprite;
}

Bytes randomFrame(std::mt19937& random)
{
    Bytes frame(frameBytes);
    for (auto& pixel : frame) pixel = static_cast<std::uint8_t>(random());
    return frame;
}

std::string describe(const SceneObject& object, const ViewWindow& window)
{
    return "x " + std::to_string(object.x) + " depth " + std::to_string(object.depth) + " height " +
           std::to_string(object.height) + " window " + std::to_string(window.xMin) + ".." +
           std::to_string(window.xMax) + " x " + std::to_string(window.yMin) + ".." + std::to_string(window.yMax);
}

// Places the object and draws it with drawRows and with drawColumns over
// copies of one frame; the two must agree on every byte. False if nothing of
// the object is drawn.
bool drawsLikeTheColumnLoop(const SceneObject& object, const ViewWindow& window, const Bytes& sprite,
                            const Bytes& frame)
{
    SpritePlacement placement{};
    if (!placeObject(object, window, &placement)) return false;
    Bytes expected = frame;
    drawColumns(placement, sprite.data(), expected.data());
    Bytes drawn = frame;
    drawRows(placement, sprite.data(), drawn.data());
    EXPECT_EQ(drawn, expected) << describe(object, window);
    return true;
}

TEST(FastScaler, SquaresThatMatterComeOutAsTheColumnLoopDrawsThem)
{
    struct Case {
        const char* what;
        SceneObject object;
        ViewWindow window;
    };
    const Case cases[] = {
        {"one texel per pixel", {0, 640, 128, 0}, startWindow},
        {"magnified and clipped on all sides", {0, 160, 128, 0}, startWindow},
        {"small", {0, 2000, 128, 0}, startWindow},
        {"2 x 2", {0, 20480, 128, 0}, startWindow},
        {"far off centre at depth 2: wraps, fills the window", {720, 2, 128, 0}, startWindow},
        {"depth 1: the texture runs backwards", {0, 1, 128, 0}, startWindow},
        {"depth 1 over the whole screen", {0, 1, 128, 0}, wholeScreen},
        {"cut at the left and top", {-600, 640, 400, 0}, startWindow},
        {"cut at the right", {720, 750, 128, 0}, startWindow},
        {"cut at the right edge of the screen", {600, 600, 128, 0}, wholeScreen},
        {"16 columns wide", {0, 2560, 128, 0}, startWindow},
        {"a texel 16 columns across, strips made run by run", {37, 40, 140, 0}, startWindow},
        {"a texel 14 columns across, strips made by transposing", {-23, 45, 100, 0}, startWindow},
        {"a window 16 columns wide", {0, 300, 128, 0}, {150, 166, 0, 200}},
        {"a window 17 columns wide", {0, 300, 128, 0}, {150, 167, 0, 200}},
        {"a window one column wide", {0, 300, 128, 0}, {100, 101, 20, 180}},
        {"a window 4 columns wide", {0, 300, 128, 0}, {101, 105, 20, 180}},
        {"a window 9 columns wide", {0, 300, 128, 0}, {93, 102, 3, 190}},
        {"an 11 x 11 square", {0, 3724, 128, 0}, startWindow},
        {"a window one row high", {0, 300, 128, 0}, {0, 320, 99, 100}},
    };
    std::mt19937 random(7);
    for (const Case& c : cases) {
        for (int trial = 0; trial < 20; ++trial) {
            Bytes sprite = trial % 3 == 0 ? randomSprite(random) : trial % 3 == 1 ? stripedSprite(random)
                                                                                  : sparselyHoledSprite(random);
            Bytes frame = randomFrame(random);
            EXPECT_TRUE(drawsLikeTheColumnLoop(c.object, c.window, sprite, frame)) << c.what << ": nothing drawn";
        }
    }
}

TEST(FastScaler, RandomObjectsAndWindowsComeOutAsTheColumnLoopDrawsThem)
{
    std::mt19937 random(2024);
    auto pick = [&](std::int32_t low, std::int32_t high) {
        return std::uniform_int_distribution<std::int32_t>(low, high)(random);
    };
    int drawn = 0;
    for (int trial = 0; trial < 4000; ++trial) {
        SceneObject object{};
        switch (trial % 4) {
        case 0:  // the depths the keys reach, near and far
            object = {pick(-2000, 2000), pick(1, 3000), pick(-600, 900), 0};
            break;
        case 1:  // very near: wide squares, wrapped centres, backward steps
            object = {pick(-40000, 40000), pick(1, 8), pick(-40000, 40000), 0};
            break;
        case 2:  // anything at all
            object = {static_cast<std::int32_t>(random()), static_cast<std::int32_t>(random()),
                      static_cast<std::int32_t>(random()), 0};
            break;
        default:  // small to tiny
            object = {pick(-5000, 5000), pick(2000, 21000), pick(-2000, 2000), 0};
            break;
        }
        ViewWindow window = startWindow;
        if (trial % 2 == 1) {
            std::int16_t xMin = static_cast<std::int16_t>(pick(0, 319));
            std::int16_t yMin = static_cast<std::int16_t>(pick(0, 199));
            window = {xMin, static_cast<std::int16_t>(pick(xMin, 320)), yMin, static_cast<std::int16_t>(pick(yMin, 200))};
        }
        const Bytes sprite = trial % 3 == 0 ? sparselyHoledSprite(random) : randomSprite(random);
        if (drawsLikeTheColumnLoop(object, window, sprite, randomFrame(random))) ++drawn;
    }
    EXPECT_GT(drawn, 1000) << "too few random objects were drawn at all to say much";
}

TEST(FastScaler, DrawScaledSpriteDrawsAsTheColumnLoopObjectAfterObject)
{
    headless::begin({});
    std::mt19937 random(31);
    auto pick = [&](std::int32_t low, std::int32_t high) {
        return std::uniform_int_distribution<std::int32_t>(low, high)(random);
    };
    std::vector<Bytes> bank;
    std::vector<std::uint8_t*> sprites;
    for (int i = 0; i < 9; ++i) bank.push_back(randomSprite(random));
    for (auto& sprite : bank) sprites.push_back(sprite.data());
    std::uint8_t* savedWork = workBuffer;
    ViewWindow savedWindow = viewWindow;
    viewWindow = startWindow;

    for (int trial = 0; trial < 200; ++trial) {
        std::vector<SceneObject> objects;
        for (int i = 0; i < 4; ++i) {
            objects.push_back({pick(-1500, 1500), pick(1, 2500), pick(-300, 700), static_cast<std::int16_t>(pick(0, 8))});
        }
        Scene scene{4, objects.data(), 9, sprites.data()};
        Bytes frame = randomFrame(random);
        Bytes expected = frame;
        workBuffer = frame.data();
        for (std::int16_t i = 0; i < 4; ++i) {
            drawScaledSprite(i, &scene);
            SpritePlacement placement{};
            if (placeObject(objects[i], viewWindow, &placement)) {
                drawColumns(placement, bank[objects[i].frame].data(), expected.data());
            }
        }
        ASSERT_EQ(frame, expected) << "trial " << trial;
    }
    workBuffer = savedWork;
    viewWindow = savedWindow;
    headless::end();
}

}  // namespace
