// The page's GIF writer against the capture tool's: both files read back
// with giflib show the same colours in every hundredth of a second.
#include "platform/web/frame_gif.h"

#include "platform/picture_file/gif.h"
#include "platform/frame_time.h"
#include "support/picture_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using testing_support::decodeGif;
using testing_support::DecodedGif;
using testing_support::hundredthsShown;

constexpr std::size_t W = 320;

struct Frame {
    std::vector<std::uint8_t> pixels;
    platform::Palette registers{};
};

// A palette whose 6-bit entries all differ from another salt's.
platform::Palette registersOf(unsigned salt)
{
    platform::Palette registers{};
    for (std::size_t i = 0; i < registers.size(); ++i) registers[i] = static_cast<std::uint8_t>((i * 5 + salt * 11) & 0x3F);
    return registers;
}

// Each pixel names its row and column: a pixel landed elsewhere shows.
Frame codedFrame(unsigned salt = 0)
{
    Frame frame{std::vector<std::uint8_t>(platform::pictureBytes), registersOf(salt)};
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) frame.pixels[i] = static_cast<std::uint8_t>((i % W) * 3 + (i / W) * 7);
    return frame;
}

// Every index, in no order that LZW strings follow for long: the code
// table fills and starts again many times.
Frame noise(unsigned seed)
{
    std::mt19937 random(seed);
    Frame frame{std::vector<std::uint8_t>(platform::pictureBytes), registersOf(0)};
    for (std::uint8_t& pixel : frame.pixels) pixel = static_cast<std::uint8_t>(random());
    return frame;
}

Frame with(Frame frame, std::size_t x, std::size_t y, std::uint8_t index)
{
    frame.pixels[y * W + x] = index;
    return frame;
}

// What a viewer shows, as colours, each for as many hundredths as it stays.
struct Shown {
    std::vector<std::uint8_t> colours;
    std::size_t hundredths = 0;
    bool operator==(const Shown&) const = default;
};

std::vector<Shown> shownColours(const std::vector<std::uint8_t>& file)
{
    DecodedGif gif = decodeGif(file);
    EXPECT_EQ(gif.fault, "");
    EXPECT_EQ(gif.width, 320U);
    EXPECT_EQ(gif.height, 200U);
    EXPECT_TRUE(gif.loops);
    std::vector<Shown> shown;
    for (const auto* frame : hundredthsShown(gif)) {
        if (shown.empty() || shown.back().colours != frame->colours) shown.push_back({frame->colours, 0});
        ++shown.back().hundredths;
    }
    return shown;
}

// Each frame given `times` times in a row, to both writers.
struct Given {
    const Frame* frame;
    std::size_t times = 1;
};

std::vector<std::uint8_t> captureGif(const std::vector<Given>& frames)
{
    picture_file::GifWriter encoder;
    picture_file::startGif(&encoder, picture_file::PixelScale{1, 1});
    for (const Given& given : frames) {
        for (std::size_t i = 0; i < given.times; ++i) picture_file::addGifFrame(&encoder, given.frame->pixels.data(), given.frame->registers);
    }
    picture_file::finishGif(&encoder);
    return encoder.out;
}

std::vector<std::uint8_t> pageGif(const std::vector<Given>& frames)
{
    web::GifAnimation gif;
    for (const Given& given : frames) {
        for (std::size_t i = 0; i < given.times; ++i) web::addGifFrame(&gif, given.frame->pixels.data(), &given.frame->registers);
    }
    return web::finishGif(&gif);
}

void expectSameAnimation(const std::vector<Given>& frames)
{
    std::vector<Shown> ours = shownColours(pageGif(frames));
    std::vector<Shown> capture = shownColours(captureGif(frames));
    std::size_t given = 0, hundredths = 0;
    for (const Given& g : frames) given += g.times;
    for (const Shown& s : ours) hundredths += s.hundredths;
    EXPECT_EQ(hundredths, platform::frameStart(given));
    ASSERT_EQ(ours.size(), capture.size());
    for (std::size_t i = 0; i < ours.size(); ++i) {
        EXPECT_EQ(ours[i].hundredths, capture[i].hundredths) << "picture " << i;
        EXPECT_TRUE(ours[i].colours == capture[i].colours) << "picture " << i;
    }
}

struct Animation {
    const char* name;
    std::vector<Frame> frames;
};

void PrintTo(const Animation& a, std::ostream* out) { *out << a.name; }

class FrameGif : public ::testing::TestWithParam<Animation> {};

TEST_P(FrameGif, ShowsTheCaptureToolsFrames)
{
    std::vector<Given> given;
    for (const Frame& frame : GetParam().frames) given.push_back({&frame});
    expectSameAnimation(given);
}

Frame everyIndexChanged()
{
    Frame frame = codedFrame();
    for (std::size_t i = 0; i < 256; ++i) frame.pixels[100 * W + i] = static_cast<std::uint8_t>(i + 1);
    return frame;
}

INSTANTIATE_TEST_SUITE_P(
    Animations, FrameGif,
    ::testing::Values(
        Animation{"one frame", {codedFrame()}},
        Animation{"noise, then noise changed in its corners and last row",
                  {noise(1), with(noise(1), 0, 0, 7), with(with(noise(1), 319, 199, 1), 0, 199, 2), noise(2)}},
        Animation{"still frames add their time, a palette of its own and back",
                  {codedFrame(), codedFrame(), codedFrame(), codedFrame(1), with(codedFrame(1), 5, 9, 0), codedFrame(),
                   codedFrame(), with(codedFrame(2), 319, 0, 0)}},
        // A change in all 256 indices at once.
        Animation{"a change in every index", {codedFrame(), everyIndexChanged(), codedFrame()}},
        Animation{"black, then one pixel", {{std::vector<std::uint8_t>(platform::pictureBytes), registersOf(3)},
                                            with({std::vector<std::uint8_t>(platform::pictureBytes), registersOf(3)}, 160, 100, 255)}}),
    [](const ::testing::TestParamInfo<Animation>& info) {
        std::string name = info.param.name;
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

// Longer than 16 bits of hundredths: the stillness goes on in more images.
TEST(FrameGifTime, AStillnessLongerThanOneImageSays)
{
    Frame still = codedFrame(), moved = with(codedFrame(), 1, 1, 0);
    std::vector<Given> frames = {{&still, 45876}, {&moved}};  // 65,537 hundredths, then one
    expectSameAnimation(frames);
    DecodedGif gif = decodeGif(pageGif(frames));
    std::vector<std::uint16_t> delays;
    for (const auto& frame : gif.frames) delays.push_back(frame.delay);
    EXPECT_EQ(delays, (std::vector<std::uint16_t>{65535, 2, 1}));
}

// A frame taken back is gone from the animation, and only one the same as
// the frame before it can be.
TEST(FrameGifTime, AFrameTakenBack)
{
    Frame still = codedFrame(), moved = with(codedFrame(), 10, 10, 0);
    web::GifAnimation gif;
    for (const Frame* frame : {&still, &still, &still}) web::addGifFrame(&gif, frame->pixels.data(), &frame->registers);
    EXPECT_TRUE(web::takeBackGifFrame(&gif));
    web::addGifFrame(&gif, moved.pixels.data(), &moved.registers);
    EXPECT_FALSE(web::takeBackGifFrame(&gif));
    EXPECT_TRUE(shownColours(web::finishGif(&gif)) == shownColours(captureGif({{&still, 2}, {&moved}})));

    web::GifAnimation one;
    web::addGifFrame(&one, still.pixels.data(), &still.registers);
    EXPECT_FALSE(web::takeBackGifFrame(&one));
}

}  // namespace
