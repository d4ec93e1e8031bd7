// The page's PNG writer against the capture tool's: both files read back
// with libspng give the same indices and palette.
#include "platform/web/frame_png.h"

#include "platform/picture_file/image.h"
#include "platform/picture_file/png.h"
#include "support/picture_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using testing_support::decodePng;

struct Frame {
    std::vector<std::uint8_t> pixels;
    platform::Palette registers{};
};

// Every index and every 6-bit component in use, with stray high bits in the
// registers that the DAC would have cut.
Frame everyIndex()
{
    Frame frame;
    frame.pixels.resize(platform::pictureBytes);
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) frame.pixels[i] = static_cast<std::uint8_t>((i * 7 + i / 320) & 0xFF);
    for (std::size_t i = 0; i < frame.registers.size(); ++i) frame.registers[i] = static_cast<std::uint8_t>((i * 5) & 0x3F);
    return frame;
}

TEST(FramePng, DecodesToTheCaptureToolsFrame)
{
    Frame plain = everyIndex();
    Frame black;
    black.pixels.assign(platform::pictureBytes, 0);
    Frame white = black;
    std::fill(white.pixels.begin(), white.pixels.end(), 255);
    white.registers.fill(63);
    for (const auto& [name, frame] : {std::pair{"every index", &plain}, {"black", &black}, {"index 255 white", &white}}) {
        SCOPED_TRACE(name);
        auto ours = decodePng(web::framePng(frame->pixels.data(), &frame->registers));
        auto capture =
            decodePng(picture_file::encodePng(picture_file::scaledFrame(frame->pixels.data(), frame->registers, 1)));
        ASSERT_EQ(ours.fault, "");
        ASSERT_EQ(capture.fault, "");
        EXPECT_EQ(ours.width, 320U);
        EXPECT_EQ(ours.height, 200U);
        EXPECT_EQ(ours.palette.size(), 768U);
        EXPECT_EQ(ours.palette, capture.palette);
        EXPECT_EQ(ours.indices, capture.indices);
        EXPECT_EQ(ours.indices, frame->pixels);
    }
}

// Bytes past the picture in display memory are not in the file.
TEST(FramePng, TakesOnlyThePicture)
{
    Frame frame = everyIndex();
    frame.pixels.push_back(0xAB);
    std::vector<std::uint8_t> file = web::framePng(frame.pixels.data(), &frame.registers);
    frame.pixels.back() = 0xCD;
    EXPECT_EQ(web::framePng(frame.pixels.data(), &frame.registers), file);
}

}  // namespace
