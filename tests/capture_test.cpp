// The capture tool's files, read back with libspng and giflib: PNG and GIF
// indices, palettes, scale, GIF timing and looping; and its command line.
#include "frame_count.h"
#include "platform/picture_file/gif.h"
#include "options.h"
#include "platform/picture_file/image.h"
#include "platform/frame_time.h"
#include "platform/picture_file/png.h"
#include "recorder.h"
#include "support/demo_run.h"
#include "support/picture_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

using namespace testing_support;

// A scale as the command line writes it, for the names of the cases.
namespace picture_file {
// The function must stay in the namespace of PixelScale, because GoogleTest finds PrintTo by
// argument-dependent lookup. Moved into the unnamed namespace below, it would no longer be picked,
// and cases would be listed without the readable form such as 5x6.
void PrintTo(const PixelScale& scale, std::ostream* out) { *out << scale.across << "x" << scale.down; }
}  // namespace picture_file

namespace {

// W and H are the row stride and row count in all index arithmetic below. Some cases also spell
// the size out as numbers, such as the corner pixel (319, 199) and the width 960 at scale 3, so
// these must change if the frame size does.
constexpr std::size_t W = picture_file::frameWidth;
constexpr std::size_t H = picture_file::frameHeight;

// Every pixel's value mixes its column and row, so a pixel from the wrong
// place, or a row shifted by one, shows.
std::vector<std::uint8_t> codedFrame(unsigned salt)
{
    // The value is cut to eight bits, so columns 256 apart hold equal values. Pixel (3, 2) with
    // salt 1 is 3 ^ 10 ^ 1 = 8. Two different salts below 256 make frames that differ in every
    // pixel, which the GIF steps rely on when they swap whole rows.
    std::vector<std::uint8_t> pixels(W * H);
    for (std::size_t y = 0; y < H; ++y) {
        for (std::size_t x = 0; x < W; ++x) pixels[y * W + x] = static_cast<std::uint8_t>(x ^ (y * 5) ^ salt);
    }
    return pixels;
}

// Components stay within 0 to 63, as the widening expects. With salt 5, entry 133 is red (133 + 5)
// & 63 = 10, green 33 + 5 = 38 and blue 63 - 5 = 58. Green moves on every fourth entry and red on
// every entry, so no two of the 256 colours are alike, and a misplaced entry shows.
picture_file::Palette codedRegisters(unsigned salt)
{
    picture_file::Palette registers{};
    for (unsigned i = 0; i < 256; ++i) {
        registers[i * 3] = static_cast<std::uint8_t>((i + salt) & 63);
        registers[i * 3 + 1] = static_cast<std::uint8_t>((i / 4 + salt) & 63);
        registers[i * 3 + 2] = static_cast<std::uint8_t>(63 - (i & 63));
    }
    return registers;
}

// The decoders hand back palettes as vectors, so the expected palette is copied into one to be
// compared and printed as the same type.
std::vector<std::uint8_t> asVector(const picture_file::Palette& palette) { return {palette.begin(), palette.end()}; }

// Every output pixel is the source pixel it was scaled from.
void expectScaledCopy(const std::vector<std::uint8_t>& out, std::size_t width, std::size_t height,
                      const std::vector<std::uint8_t>& frame, picture_file::PixelScale scale)
{
    // A failed ASSERT returns only from this helper, and the calling test goes on. The size checks
    // come first because the loop below indexes out with the width and height it was given.
    ASSERT_EQ(width, W * scale.across);
    ASSERT_EQ(height, H * scale.down);
    ASSERT_EQ(out.size(), width * height);
    std::size_t wrong = 0;
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            // Integer division maps an output pixel to its source: at scale 5x6, output (12, 13)
            // comes from source (2, 2). The counter is raised only for a wrong pixel, since &&
            // stops at a match. It goes on counting after the first five are reported, so a
            // shifted picture does not flood the log but the total stays exact.
            if (out[y * width + x] != frame[(y / scale.down) * W + x / scale.across] && wrong++ < 5) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") at scale " << scale.across << "x" << scale.down;
            }
        }
    }
    EXPECT_EQ(wrong, 0u);
}

struct Widening {
    std::uint8_t sixBit;
    std::uint8_t eightBit;
};

TEST(CapturePalette, WidensEachComponent)
{
    // The expected value is four times the component plus its top two bits: 16 gives 64 + 1 = 65
    // and 63 gives 252 + 3 = 255. The pair 48 and 195 tells this from scaling by 255 / 63 and
    // rounding, which would give 194. The pairs lie on both sides of 16, 32 and 48, where the
    // added part steps up.
    const Widening table[] = {{0, 0}, {1, 4}, {2, 8}, {15, 60}, {16, 65}, {31, 125}, {32, 130}, {47, 190},
                              {48, 195}, {62, 251}, {63, 255}};
    for (const Widening& row : table) {
        picture_file::Palette registers{};
        registers[0] = row.sixBit;      // red of entry 0
        registers[400] = row.sixBit;    // green of entry 133
        registers[767] = row.sixBit;    // blue of entry 255
        picture_file::Palette wide = picture_file::widenPalette(registers);
        EXPECT_EQ(wide[0], row.eightBit) << int{row.sixBit};
        EXPECT_EQ(wide[400], row.eightBit) << int{row.sixBit};
        EXPECT_EQ(wide[767], row.eightBit) << int{row.sixBit};
        // The green of entry 0 was left at zero, so this catches a widening that spills into the
        // neighbouring component.
        EXPECT_EQ(wide[1], 0);
    }
}

class CaptureScale : public ::testing::TestWithParam<picture_file::PixelScale> {};

TEST_P(CaptureScale, EachPixelBecomesARectangle)
{
    std::vector<std::uint8_t> frame = codedFrame(3);
    picture_file::IndexedImage image = picture_file::scaledFrame(frame.data(), codedRegisters(0), GetParam());
    expectScaledCopy(image.pixels, image.width, image.height, frame, GetParam());
}

TEST_P(CaptureScale, RegionStartsAtItsCorner)
{
    const std::size_t across = GetParam().across, down = GetParam().down;
    std::vector<std::uint8_t> frame = codedFrame(9);
    // The corner and size differ in both directions, so swapped arguments cannot pass. The result
    // is packed with no stride left over: at scale 5x6 the 10 by 3 region becomes 50 by 18, or 900
    // bytes, and its row 6, column 5 comes from source pixel (6, 8).
    const std::size_t x = 5, y = 7, w = 10, h = 3;
    std::vector<std::uint8_t> out = picture_file::scaleRegion(frame.data(), W, x, y, w, h, GetParam());
    ASSERT_EQ(out.size(), w * h * across * down);
    for (std::size_t row = 0; row < h * down; ++row) {
        for (std::size_t column = 0; column < w * across; ++column) {
            ASSERT_EQ(out[row * w * across + column], frame[(y + row / down) * W + x + column / across])
                << row << ", " << column;
        }
    }
}

TEST_P(CaptureScale, PngHoldsIndicesAndWidenedPalette)
{
    std::vector<std::uint8_t> frame = codedFrame(1);
    picture_file::Palette registers = codedRegisters(5);
    DecodedPicture png = decodePng(picture_file::encodePng(picture_file::scaledFrame(frame.data(), registers, GetParam())));
    ASSERT_EQ(png.fault, "");
    expectScaledCopy(png.indices, png.width, png.height, frame, GetParam());
    // The file must hold the widened colours, not the six-bit registers. Comparing with
    // widenPalette is enough here, since its own values are pinned by the CapturePalette test.
    EXPECT_EQ(png.palette, asVector(picture_file::widenPalette(registers)));
}

// The frame's own path holds byte for byte to the plain one, for every
// scale and whatever the encoder kept from the file before.
TEST_P(CaptureScale, FramePngIsThePlainPngByteForByte)
{
    // One encoder serves both rounds of the loop below. Declaring it inside the loop would leave
    // untested what it carries from one file to the next.
    picture_file::PngEncoder encoder;
    std::vector<std::uint8_t> frame = codedFrame(4);
    // Rows that repeat the one above, where Up is chosen, and at the top.
    std::copy_n(frame.begin() + 20 * W, W, frame.begin() + 21 * W);
    std::copy_n(frame.begin(), W, frame.begin() + W);
    // Only the palette changes between the rounds and the pixels stay the same, so an encoder that
    // kept the first file's palette would differ from the plain path in the second round.
    for (unsigned salt : {2u, 6u}) {
        picture_file::Palette registers = codedRegisters(salt);
        EXPECT_TRUE(picture_file::encodeFramePng(&encoder, frame.data(), registers, GetParam()) ==
                    picture_file::encodePng(picture_file::scaledFrame(frame.data(), registers, GetParam())))
            << "salt " << salt;
    }
}

// The unequal pairs are there to catch across and down being swapped, which the square scales
// cannot show.
INSTANTIATE_TEST_SUITE_P(Scales, CaptureScale,
                         ::testing::Values(picture_file::PixelScale{1}, picture_file::PixelScale{2},
                                           picture_file::PixelScale{3}, picture_file::PixelScale{5, 6},
                                           picture_file::PixelScale{1, 32}, picture_file::PixelScale{7, 2},
                                           picture_file::PixelScale{8}));

// Pictures unlike a plain frame, each with what its file must decode to: one
// pixel, a single row and a single column, an icon's see-through ground with
// rows that repeat (Up), and a frame at the largest scale, whose stream
// spans many deflate blocks.
struct PngCase {
    std::string name;
    std::vector<std::uint8_t> file;
    picture_file::IndexedImage expected;
};

// Rows come in groups of rowsAlike equal ones: with 4, rows 0 to 3 match and row 4 is the first to
// differ. It divides the row number, so it must be at least 1. The palette already holds eight-bit
// values, because encodePng takes an image's palette as it is, without widening.
picture_file::IndexedImage codedImage(std::size_t width, std::size_t height, std::size_t rowsAlike,
                                      bool zeroTransparent)
{
    picture_file::IndexedImage image;
    image.width = width;
    image.height = height;
    image.zeroTransparent = zeroTransparent;
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            image.pixels.push_back(static_cast<std::uint8_t>(x ^ (y / rowsAlike * 5) ^ 3));
        }
    }
    for (std::size_t i = 0; i < image.palette.size(); ++i) image.palette[i] = static_cast<std::uint8_t>(i * 7 + i / 3);
    return image;
}

std::vector<PngCase> unusualPngs()
{
    std::vector<PngCase> cases;
    for (auto [name, width, height, rowsAlike, transparent] :
         {std::tuple{"one pixel", 1, 1, 1, false}, {"one see-through pixel", 1, 1, 1, true},
          {"one row", 700, 1, 1, false}, {"one column", 1, 700, 1, true}, {"an icon", 64, 64, 4, true}}) {
        // The same image is encoded and kept as the expectation, so what is read back is compared
        // with the encoder's input and not with another encoding.
        picture_file::IndexedImage image = codedImage(width, height, rowsAlike, transparent);
        cases.push_back({name, picture_file::encodePng(image), image});
    }
    const std::vector<std::uint8_t> frame = codedFrame(8);
    const picture_file::Palette registers = codedRegisters(2);
    const picture_file::PixelScale largest{picture_file::largestScale};
    picture_file::PngEncoder encoder;
    // This case goes through the frame's own path, while its expectation comes from scaledFrame.
    // Both decoder tests therefore check encodeFramePng against independent readers too, and not
    // only against encodePng.
    cases.push_back({"the largest scale", picture_file::encodeFramePng(&encoder, frame.data(), registers, largest),
                     picture_file::scaledFrame(frame.data(), registers, largest)});
    return cases;
}

// A PNG transparency chunk may be shorter than the palette, and entries past its end are opaque.
// One zero byte therefore makes index 0 see-through and leaves the others solid, and an opaque
// picture is expected to have no alpha entries at all.
std::vector<std::uint8_t> expectedAlpha(const picture_file::IndexedImage& image)
{
    return image.zeroTransparent ? std::vector<std::uint8_t>{0} : std::vector<std::uint8_t>{};
}

TEST(CapturePng, UnusualPicturesReadBackWithLibspng)
{
    for (const PngCase& one : unusualPngs()) {
        SCOPED_TRACE(one.name);
        DecodedPicture png = decodePng(one.file);
        ASSERT_EQ(png.fault, "");
        EXPECT_EQ(png.width, one.expected.width);
        EXPECT_EQ(png.height, one.expected.height);
        EXPECT_TRUE(png.indices == one.expected.pixels);
        EXPECT_EQ(png.palette, asVector(one.expected.palette));
        EXPECT_EQ(png.alpha, expectedAlpha(one.expected));
    }
}

// Bytes are taken from the last to the first, so the highest one is shifted furthest: 40 01 00 00
// in hexadecimal gives 0x140, which is 320. The count may be at most 4, the size of the result.
// Testing i before lowering it lets the unsigned counter stop at zero without wrapping.
std::uint32_t littleEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t count)
{
    std::uint32_t value = 0;
    for (std::size_t i = count; i-- > 0;) value = value << 8 | bytes[at + i];
    return value;
}

// Pillow shares no code with libspng or libdeflate, and checks every chunk's
// CRC, IEND's too (support/pillow_png.py).
TEST(CapturePng, UnusualPicturesReadBackWithPillow)
{
    ScratchFolder folder;
    for (const PngCase& one : unusualPngs()) {
        SCOPED_TRACE(one.name);
        folder.write("picture.png", one.file);
        // The previous case's output is removed first, so a script that ends well without writing
        // its file cannot pass on old data. The names here and in the command are relative, so the
        // scratch folder has to be the working folder while the test runs.
        std::remove("pillow.raw");
        const std::string command = std::string("/usr/bin/python3 '") + PILLOW_PNG_SCRIPT + "' picture.png pillow.raw";
        ASSERT_EQ(std::system(command.c_str()), 0) << "Pillow could not read the file (is python3-pil installed?)";
        const std::vector<std::uint8_t> read = readFile("pillow.raw");
        const std::size_t pixels = one.expected.pixels.size();
        // The raw file is a 10-byte head, one byte for each pixel, then 768 bytes of palette. The
        // head is the width and height in four bytes each and the transparent index plus one in
        // two, where 0 means none. The exact size is asserted before the ranges below are read by
        // offset.
        ASSERT_EQ(read.size(), 10 + pixels + 768);
        EXPECT_EQ(littleEndian(read, 0, 4), one.expected.width);
        EXPECT_EQ(littleEndian(read, 4, 4), one.expected.height);
        EXPECT_EQ(littleEndian(read, 8, 2), one.expected.zeroTransparent ? 1u : 0u)
            << "the transparent index, plus one";
        EXPECT_TRUE(std::equal(read.begin() + 10, read.begin() + 10 + static_cast<std::ptrdiff_t>(pixels),
                               one.expected.pixels.begin()));
        EXPECT_TRUE(std::equal(read.end() - 768, read.end(), one.expected.palette.begin()));
    }
}

TEST(CapturePng, RefusesALevelLibdeflateHasNot)
{
    picture_file::IndexedImage image = codedImage(4, 4, 1, false);
    // The levels of libdeflate run from 0 to 12, so -1 and 13 are the nearest ones outside on
    // either side.
    for (int level : {-1, 13}) EXPECT_THROW(picture_file::encodePng(image, {level, true}), std::runtime_error) << level;
    picture_file::PngEncoder encoder;
    const std::vector<std::uint8_t> frame = codedFrame(1);
    // The same encoder is made to fail here and then used again below, so a failed call must not
    // leave it unable to write a readable file.
    EXPECT_THROW(picture_file::encodeFramePng(&encoder, frame.data(), codedRegisters(1), 1, {13, true}),
                 std::runtime_error);
    // The encoder is whole again at a level that exists.
    EXPECT_EQ(decodePng(picture_file::encodeFramePng(&encoder, frame.data(), codedRegisters(1), 1)).fault, "");
}

TEST(CapturePng, RefusesPixelsThatDoNotFillThePicture)
{
    picture_file::IndexedImage image;
    image.width = 4;
    image.height = 4;
    // Fifteen pixels are one short of 4 x 4. The expected exception type differs from the one for
    // a bad level: a picture that contradicts itself is an invalid argument.
    image.pixels.assign(15, 0);
    EXPECT_THROW(picture_file::encodePng(image), std::invalid_argument);
}

// Frames and palettes of a short animation, with what each step tests.
struct GifStep {
    unsigned pictureSalt;
    unsigned paletteSalt;
    std::size_t changedRows;  // rows taken from the next picture; 0: all of it
};

// Each frame builds on the one before, so a step's picture depends on all steps back to the last
// whole one. Two equal steps in a row give two equal frames, because the second copies the same
// rows over themselves. The first step is whole whatever its changedRows says, as there is nothing
// to mix it with.
std::vector<std::vector<std::uint8_t>> stepFrames(const std::vector<GifStep>& steps)
{
    std::vector<std::vector<std::uint8_t>> frames;
    for (const GifStep& step : steps) {
        std::vector<std::uint8_t> frame = codedFrame(step.pictureSalt);
        if (step.changedRows > 0 && !frames.empty()) {
            std::vector<std::uint8_t> mixed = frames.back();
            // The rows always start at row 40, so changedRows can be at most 160 before the copy
            // runs past the frame. Salts that differ change every pixel of those rows.
            std::copy_n(frame.begin() + 40 * W, step.changedRows * W, mixed.begin() + 40 * W);
            frame = mixed;
        }
        frames.push_back(frame);
    }
    return frames;
}

// The canvas as a viewer shows it if every pixel takes the frame's palette.
std::vector<std::uint8_t> coloursOf(const std::vector<std::uint8_t>& indices, const std::vector<std::uint8_t>& palette)
{
    std::vector<std::uint8_t> colours;
    // Multiplying by 3u turns an index into the offset of its colour, so the palette must reach as
    // far as the highest index used; 768 bytes cover all 256.
    for (std::uint8_t index : indices) colours.insert(colours.end(), &palette[index * 3u], &palette[index * 3u] + 3);
    return colours;
}

TEST(CaptureGifTime, SeventyFramesASecondInHundredths)
{
    // A frame lasts 10/7 of a hundredth, so the starts rounded down are 0, 1, 2, 4, 5, 7, 8, 10,
    // and the delays are the steps between them. Seven frames add up to 10 hundredths, after which
    // the pattern repeats.
    const std::uint64_t first[] = {1, 1, 2, 1, 2, 1, 2, 1, 1, 2, 1, 2, 1, 2};
    for (std::size_t i = 0; i < std::size(first); ++i) EXPECT_EQ(platform::frameHundredths(i), first[i]) << i;
    EXPECT_EQ(platform::frameStart(10), 14u);
    EXPECT_EQ(platform::frameStart(70), 100u);
    // Never a hundredth from the time run, however long the run.
    for (std::uint64_t frame : {std::uint64_t{1}, std::uint64_t{69}, std::uint64_t{12345}, std::uint64_t{1} << 40}) {
        // Rounding down once from the frame number keeps errors from adding up: frame 69 starts at
        // 98, from 98.57, and frame 70 exactly at 100. The largest frame tried, 2 to the 40th,
        // still fits 64 bits after the multiplication by 100.
        std::uint64_t exact = frame * 100 / 70;
        EXPECT_EQ(platform::frameStart(frame), exact);
        EXPECT_EQ(platform::frameStart(frame + 70) - platform::frameStart(frame), 100u);
    }
}

class CaptureGif : public ::testing::TestWithParam<std::size_t> {};

TEST_P(CaptureGif, EveryFrameWithItsOwnPalette)
{
    const std::vector<GifStep> steps = {
        {0, 0, 0},   // first frame: the global table
        {1, 0, 10},  // some rows change, same palette
        {1, 0, 10},  // nothing changes: the one before stays longer
        {2, 7, 0},   // new palette
        {3, 7, 1},   // a change under the new palette
        {3, 0, 0},   // back to the first palette
        {4, 9, 1},   // new palette, a one-row change: still the whole frame
    };
    std::vector<std::vector<std::uint8_t>> frames = stepFrames(steps);
    picture_file::GifWriter encoder;
    picture_file::startGif(&encoder, GetParam());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        picture_file::addGifFrame(&encoder, frames[i].data(), codedRegisters(steps[i].paletteSalt));
    }
    picture_file::finishGif(&encoder);

    DecodedGif gif = decodeGif(encoder.out);
    ASSERT_EQ(gif.fault, "");
    EXPECT_EQ(gif.width, W * GetParam());
    EXPECT_EQ(gif.height, H * GetParam());
    EXPECT_TRUE(gif.loops);
    // Seven steps give six images, because the third step repeats the second and only lengthens
    // its time.
    EXPECT_EQ(gif.frames.size(), steps.size() - 1);
    std::vector<std::uint8_t> global = asVector(picture_file::widenPalette(codedRegisters(steps[0].paletteSalt)));
    for (const DecodedGifFrame& frame : gif.frames) {
        // Disposal 1 leaves an image on the canvas when the next one comes. Images that hold only
        // the changed rectangle depend on it.
        EXPECT_EQ(frame.disposal, 1);
        // A local table is expected just where the palette differs from the first frame's. The
        // step that returns to the first palette must therefore go back to the global table.
        EXPECT_EQ(frame.localTable, frame.canvas.palette != global);
        // Pixels left from an older image keep the colours of that image's palette. This
        // comparison fails if a palette change stores only the changed rows, as the last step
        // would tempt it to: one row changes, but the colours of all the others do too.
        EXPECT_TRUE(frame.colours == coloursOf(frame.canvas.indices, frame.canvas.palette));
    }
    // Images and frames no longer match by number once a repeat is merged, so both sides are
    // spread out over time, one entry for each hundredth. Entry t pairs the image on screen with
    // the frame due then, which checks delays and contents together.
    std::vector<const DecodedGifFrame*> shown = hundredthsShown(gif);
    std::vector<std::size_t> given = framesInHundredths(steps.size());
    ASSERT_EQ(shown.size(), given.size());
    for (std::size_t t = 0; t < shown.size(); ++t) {
        SCOPED_TRACE("hundredth " + std::to_string(t) + ", frame " + std::to_string(given[t]));
        const GifStep& step = steps[given[t]];
        EXPECT_EQ(shown[t]->canvas.palette, asVector(picture_file::widenPalette(codedRegisters(step.paletteSalt))));
        expectScaledCopy(shown[t]->canvas.indices, shown[t]->canvas.width, shown[t]->canvas.height, frames[given[t]],
                         GetParam());
    }
}

// A long stillness is one image, held as long as its frames were shown,
// in as many images as 16 bits of hundredths need.
TEST(CaptureGif, RepeatedFramesAddTheirTime)
{
    std::vector<std::uint8_t> still = codedFrame(0), moved = codedFrame(0);
    // One flipped bit in one pixel is enough to end the stillness, so the moved frame becomes an
    // image of its own with its own delay.
    moved[5 * W + 9] ^= 1;
    struct Case {
        std::size_t stillFrames;
        std::vector<std::uint16_t> delays;  // of the images
    };
    // 45876 * 100 / 70 rounds down to 65537, two more than a 16-bit delay can hold. That is why
    // the last case expects 65535 and then 2. The check after the loop ties this sum to the case.
    const std::uint64_t longest = platform::frameStart(45876);  // 65537 hundredths
    for (const Case& c : {Case{1, {1, 1}}, Case{3, {4, 1}}, Case{70, {100, 1}},
                          Case{45876, {65535, 2, 1}}}) {
        picture_file::GifWriter encoder;
        picture_file::startGif(&encoder, 1);
        for (std::size_t i = 0; i < c.stillFrames; ++i) picture_file::addGifFrame(&encoder, still.data(), codedRegisters(0));
        picture_file::addGifFrame(&encoder, moved.data(), codedRegisters(0));
        picture_file::finishGif(&encoder);
        DecodedGif gif = decodeGif(encoder.out);
        ASSERT_EQ(gif.fault, "");
        std::vector<std::uint16_t> delays;
        for (const DecodedGifFrame& frame : gif.frames) delays.push_back(frame.delay);
        EXPECT_EQ(delays, c.delays) << c.stillFrames << " still frames";
        ASSERT_GE(gif.frames.size(), 2u);
        // Every image but the last must show the still picture, including the second one that only
        // carries on a delay too long for the first.
        for (std::size_t i = 0; i + 1 < gif.frames.size(); ++i) EXPECT_TRUE(gif.frames[i].canvas.indices == still) << i;
        EXPECT_TRUE(gif.frames.back().canvas.indices == moved);
    }
    EXPECT_EQ(longest, 65537u);
}

INSTANTIATE_TEST_SUITE_P(Scales, CaptureGif, ::testing::Values(1, 2));

// A frame over the one before holds exactly the rectangle of the pixels
// that changed, whichever edges and rows they are on.
struct ChangedPixels {
    // The name becomes part of the test's name, where GoogleTest takes only letters, digits and
    // underscores, and it must be unique within the list.
    const char* name;
    std::vector<std::pair<std::size_t, std::size_t>> pixels;  // x, y
    // In frame pixels, as these GIFs are written at scale 1. The case without changes returns
    // before its rectangle is looked at.
    std::size_t left, top, width, height;                     // the rectangle stored
};

void PrintTo(const ChangedPixels& c, std::ostream* out) { *out << c.name; }

class CaptureGifChange : public ::testing::TestWithParam<ChangedPixels> {};

// Two frames in one palette, written and read back.
DecodedGif gifOfTwoFrames(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after)
{
    picture_file::GifWriter encoder;
    picture_file::startGif(&encoder, 1);
    picture_file::addGifFrame(&encoder, before.data(), codedRegisters(0));
    picture_file::addGifFrame(&encoder, after.data(), codedRegisters(0));
    picture_file::finishGif(&encoder);
    return decodeGif(encoder.out);
}

TEST_P(CaptureGifChange, StoresTheRectangleOfTheChange)
{
    const ChangedPixels& c = GetParam();
    std::vector<std::uint8_t> before = codedFrame(0), after = before;
    // Flipping the top bit always gives a different index. Each pixel may be listed only once,
    // since a second flip would undo the first and the count used for the transparency check would
    // be wrong.
    for (auto [x, y] : c.pixels) after[y * W + x] ^= 0x80;
    DecodedGif gif = gifOfTwoFrames(before, after);
    ASSERT_EQ(gif.fault, "");
    if (c.pixels.empty()) {  // the same frame again: the first one stays for both
        ASSERT_EQ(gif.frames.size(), 1u);
        // Frames 0 and 1 last one hundredth each, so the image that stands for both has a delay of
        // 2.
        EXPECT_EQ(gif.frames[0].delay, 2);
        return;
    }
    ASSERT_EQ(gif.frames.size(), 2u);
    const DecodedGifFrame& frame = gif.frames[1];
    EXPECT_EQ(frame.canvas.indices, after);
    EXPECT_EQ(frame.left, c.left);
    EXPECT_EQ(frame.top, c.top);
    EXPECT_EQ(frame.width, c.width);
    EXPECT_EQ(frame.height, c.height);
    // Inside the rectangle, what did not change is left to show through.
    EXPECT_EQ(frame.transparent >= 0, c.width * c.height > c.pixels.size());
}

// The pixels that did not change are transparent in an index that no pixel
// that changed takes; where the change takes all 256, none is.
TEST(CaptureGifChange, TransparentOnlyInAFreeIndex)
{
    // Row 10 changes to every index but 7; one pixel of row 11 changes too,
    // so the rest of row 11 is in the rectangle unchanged.
    for (bool everyIndex : {false, true}) {
        std::vector<std::uint8_t> before(W * H, 7), after = before;
        // The background is 7, so a new 7 in column 7 would be no change at all; it takes 0
        // instead. Row 10 thus uses the 255 other indices and leaves 7 free.
        for (std::size_t i = 0; i < 256; ++i) after[10 * W + i] = static_cast<std::uint8_t>(i == 7 ? 0 : i);
        // This pixel starts at 8 so that turning into 7 counts as a change. With 7 taken as well,
        // all 256 indices belong to changed pixels and the rectangle must be stored without
        // transparency. Turning into 9, which row 10 already uses, leaves 7 free.
        before[11 * W + 300] = 8;
        after[11 * W + 300] = everyIndex ? 7 : 9;
        DecodedGif gif = gifOfTwoFrames(before, after);
        ASSERT_EQ(gif.fault, "");
        ASSERT_EQ(gif.frames.size(), 2u);
        EXPECT_EQ(gif.frames[1].canvas.indices, after) << everyIndex;
        EXPECT_EQ(gif.frames[1].transparent, everyIndex ? -1 : 7) << everyIndex;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CaptureGifChange,
    ::testing::Values(ChangedPixels{"none", {}, 0, 0, 1, 1},
                      ChangedPixels{"top_left_corner", {{0, 0}}, 0, 0, 1, 1},
                      ChangedPixels{"bottom_right_corner", {{319, 199}}, 319, 199, 1, 1},
                      ChangedPixels{"both_corners", {{0, 0}, {319, 199}}, 0, 0, 320, 200},
                      ChangedPixels{"other_diagonal", {{319, 3}, {0, 150}}, 0, 3, 320, 148},
                      // The widest row is not the first nor the last that changed.
                      ChangedPixels{"widest_in_the_middle", {{100, 10}, {5, 11}, {300, 12}, {101, 13}}, 5, 10, 296, 4},
                      ChangedPixels{"one_column", {{7, 20}, {7, 90}}, 7, 20, 1, 71}),
    [](const ::testing::TestParamInfo<ChangedPixels>& info) { return std::string(info.param.name); });

TEST(CaptureGif, AnUnchangedFrameCostsLittle)
{
    std::vector<std::uint8_t> frame = codedFrame(0);
    picture_file::GifWriter encoder;
    picture_file::startGif(&encoder, 2);
    picture_file::addGifFrame(&encoder, frame.data(), codedRegisters(0));
    // The size is taken before the second frame and without finishing the file, so the difference
    // is what the repeated frame alone added. The limit holds at scale 2, where a frame has 256000
    // pixels.
    std::size_t first = encoder.out.size();
    picture_file::addGifFrame(&encoder, frame.data(), codedRegisters(0));
    EXPECT_LT(encoder.out.size() - first, 40u);
}

TEST(CaptureGif, NoFramesStillMakesAFile)
{
    picture_file::GifWriter encoder;
    picture_file::startGif(&encoder, 3);
    // The file is finished with no frame added, so there is no first palette to take the global
    // table from. It must still open and report the scaled size, 3 * 320 = 960 across.
    picture_file::finishGif(&encoder);
    DecodedGif gif = decodeGif(encoder.out);
    EXPECT_EQ(gif.fault, "");
    EXPECT_EQ(gif.width, 960u);
    EXPECT_EQ(gif.frames.size(), 0u);
}

// Frames whose index streams reach every LZW code width and fill giflib's
// string table more than once, each written as the first frame of a GIF and
// read back.
struct StreamCase {
    const char* name;
    std::vector<std::uint8_t> pixels;  // one 320 x 200 frame
};

void PrintTo(const StreamCase& c, std::ostream* out) { *out << c.name; }

// The fixed seed gives the same pixels on every run, so a failure can be repeated. The upper half
// of the state is used because the low bits of such a generator repeat after a short period. The
// first step yields 54236 there, which is 220 for 256 values and 0 for 4. The number of values
// must be from 1 to 256.
std::vector<std::uint8_t> pseudoRandom(std::size_t count, unsigned values)
{
    std::vector<std::uint8_t> out(count);
    std::uint32_t state = 12345;
    for (std::uint8_t& v : out) {
        state = state * 1103515245u + 12345u;
        v = static_cast<std::uint8_t>((state >> 16) % values);
    }
    return out;
}

// The values wrap every 256 pixels and not at the end of a row, so row 1 starts at 320 - 256 = 64
// and neighbouring rows differ.
std::vector<std::uint8_t> ramps(std::size_t count)
{
    std::vector<std::uint8_t> out(count);
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(i);
    return out;
}

class CaptureGifStream : public ::testing::TestWithParam<StreamCase> {};

TEST_P(CaptureGifStream, DecodesToTheSameIndices)
{
    picture_file::GifWriter encoder;
    picture_file::startGif(&encoder, 1);
    picture_file::addGifFrame(&encoder, GetParam().pixels.data(), codedRegisters(0));
    picture_file::finishGif(&encoder);
    DecodedGif gif = decodeGif(encoder.out);
    ASSERT_EQ(gif.fault, "");
    ASSERT_EQ(gif.frames.size(), 1u);
    EXPECT_TRUE(gif.frames[0].canvas.indices == GetParam().pixels);
}

// The streams load the LZW table in different ways. In the run each string is one pixel longer
// than the last, so some 357 codes cover all 64000 pixels. In the noise of 256 values a pair
// seldom comes back, so nearly each pixel adds a string and the 4096 codes that GIF allows are
// used up again and again.
INSTANTIATE_TEST_SUITE_P(Streams, CaptureGifStream,
                         ::testing::Values(StreamCase{"run", std::vector<std::uint8_t>(W * H, 200)},
                                           StreamCase{"ramps", ramps(W * H)},
                                           StreamCase{"noise", pseudoRandom(W * H, 256)},
                                           StreamCase{"fewColours", pseudoRandom(W * H, 4)}),
                         [](const auto& info) { return std::string(info.param.name); });

struct GoodArguments {
    std::vector<std::string_view> arguments;
    std::size_t keys;
    std::uint32_t idle;
    const char* png;
    const char* gif;
    picture_file::PixelScale scale;
    // Cases that leave out the last two fields check that a command line without these options
    // gets the defaults.
    std::size_t threads = capture::defaultThreads();
    bool manyFrames = false;
};

// A command line as typed, an empty argument as "".
void printArguments(const std::vector<std::string_view>& arguments, std::ostream* out)
{
    if (arguments.empty()) *out << "no arguments";
    const char* space = "";
    for (std::string_view argument : arguments) {
        *out << space << (argument.empty() ? "\"\"" : argument);
        space = " ";
    }
}

void PrintTo(const GoodArguments& c, std::ostream* out) { printArguments(c.arguments, out); }

class CaptureOptions : public ::testing::TestWithParam<GoodArguments> {};

TEST_P(CaptureOptions, Accepted)
{
    std::string error;
    auto options = capture::parseOptions(GetParam().arguments, &error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->keys.size(), GetParam().keys);
    EXPECT_EQ(options->idlePolls, GetParam().idle);
    // An option not given is compared as an empty string. That stays unambiguous because an empty
    // name is refused, as the cases of CaptureUsageError check.
    EXPECT_EQ(options->pngFolder ? options->pngFolder->string() : "", GetParam().png);
    EXPECT_EQ(options->gifFile ? options->gifFile->string() : "", GetParam().gif);
    EXPECT_EQ(options->scale, GetParam().scale);
    EXPECT_EQ(options->threads, GetParam().threads);
    EXPECT_EQ(options->manyFrames, GetParam().manyFrames);
}

// The key counts are of parsed keys, not of characters: 333t, a space and the escape \e make 6. A
// value is taken as it stands even if it looks like an option, so --keys followed by --png gives 5
// keys and no folder. The limits 4294967295, 32 and 64 are the last values accepted; the next ones
// up are among the refused.
INSTANTIATE_TEST_SUITE_P(
    Lines, CaptureOptions,
    ::testing::Values(GoodArguments{{}, 0, 0, "", "", 1},
                      GoodArguments{{"--keys", "333t \\e", "--png", "out"}, 6, 0, "out", "", 1},
                      GoodArguments{{"--keys=ab", "--idle=17", "--gif=a.gif", "--scale=3"}, 2, 17, "", "a.gif", 3},
                      GoodArguments{{"--idle", "4294967295", "--scale", "32"}, 0, 4294967295u, "", "", 32},
                      GoodArguments{{"--keys-file", "-", "--png", "out"}, 0, 0, "out", "", 1},
                      GoodArguments{{"--keys", "--png"}, 5, 0, "", "", 1},
                      GoodArguments{{"--png", "a b/c"}, 0, 0, "a b/c", "", 1},
                      // Names in UTF-8 and names that are not: every byte kept.
                      GoodArguments{{"--png", "Ünï ☃", "--gif", "\xff\xc3.gif"}, 0, 0, "Ünï ☃", "\xff\xc3.gif", 1},
                      GoodArguments{{"--scale", "5x6"}, 0, 0, "", "", {5, 6}},
                      GoodArguments{{"--scale=32x1"}, 0, 0, "", "", {32, 1}},
                      GoodArguments{{"--threads", "1", "--many-frames"}, 0, 0, "", "", 1, 1, true},
                      GoodArguments{{"--threads=64"}, 0, 0, "", "", 1, 64}));

struct BadArguments {
    std::vector<std::string_view> arguments;
};

void PrintTo(const BadArguments& c, std::ostream* out) { printArguments(c.arguments, out); }

class CaptureUsageError : public ::testing::TestWithParam<BadArguments> {};

TEST_P(CaptureUsageError, Refused)
{
    std::string error;
    // A refusal needs both an empty result and a message, so a new error path that forgets to fill
    // the message fails here.
    EXPECT_FALSE(capture::parseOptions(GetParam().arguments, &error));
    EXPECT_NE(error, "");
}

// Numbers must be plain digits within their range: signs, trailing letters and empty values are
// refused. A repeated option is refused even when both values are equal or the first is empty, and
// --keys and --keys-file exclude each other.
INSTANTIATE_TEST_SUITE_P(Lines, CaptureUsageError,
                         ::testing::Values(BadArguments{{"--keys", "\\q"}}, BadArguments{{"--keys"}},
                                           BadArguments{{"--frames", "3"}}, BadArguments{{"-k", "3"}},
                                           BadArguments{{"out"}}, BadArguments{{"--idle", "-1"}},
                                           BadArguments{{"--idle", "4294967296"}}, BadArguments{{"--idle", "1x"}},
                                           BadArguments{{"--idle", ""}}, BadArguments{{"--scale", "0"}},
                                           BadArguments{{"--scale", "33"}}, BadArguments{{"--scale", "+2"}},
                                           BadArguments{{"--scale", "5x"}}, BadArguments{{"--scale", "x6"}},
                                           BadArguments{{"--scale", "5x0"}}, BadArguments{{"--scale", "5x33"}},
                                           BadArguments{{"--scale", "5x6x7"}}, BadArguments{{"--scale", "5X6"}},
                                           BadArguments{{"--png", ""}}, BadArguments{{"--gif="}},
                                           BadArguments{{"--png"}},
                                           // a second of an option would replace the first unseen
                                           BadArguments{{"--keys", "", "--keys", "x"}},
                                           BadArguments{{"--keys", "1", "--keys-file", "k.txt"}},
                                           BadArguments{{"--keys-file=a", "--keys-file=b"}},
                                           BadArguments{{"--idle", "1", "--idle=2"}},
                                           BadArguments{{"--png", "a", "--png", "b"}},
                                           BadArguments{{"--gif", "a.gif", "--gif", "a.gif"}},
                                           BadArguments{{"--scale", "2", "--scale", "2"}},
                                           BadArguments{{"--keys-file", ""}},
                                           BadArguments{{"--threads", "0"}}, BadArguments{{"--threads", "65"}},
                                           BadArguments{{"--threads", "two"}}, BadArguments{{"--threads"}},
                                           BadArguments{{"--many-frames", "--many-frames"}},
                                           BadArguments{{"--many-frames=yes"}}));

TEST(CaptureRecorder, NamesFramesInOrder)
{
    // Without a digit count names are padded to four digits, and a larger number widens the name
    // instead of being cut.
    const std::pair<std::size_t, const char*> names[] = {
        {0, "frame-0000.png"}, {7, "frame-0007.png"}, {9999, "frame-9999.png"}, {10000, "frame-10000.png"}};
    for (const auto& [frame, name] : names) EXPECT_EQ(capture::pngName(frame), name);
}

struct NameDigitsCase {
    const char* keys;
    std::uint32_t idle;
    std::size_t digits;
};

void PrintTo(const NameDigitsCase& c, std::ostream* out) { *out << "keys \"" << c.keys << "\" idle " << c.idle; }

class CaptureFrameNames : public ::testing::TestWithParam<NameDigitsCase> {};

// The names of the last frames a run can show sort after those before them.
TEST_P(CaptureFrameNames, SortForEveryFrameTheRunCanShow)
{
    const NameDigitsCase& c = GetParam();
    auto keys = platform::parseKeyScript(c.keys);
    ASSERT_TRUE(keys);
    std::size_t digits = capture::frameNameDigits(*keys, c.idle);
    EXPECT_EQ(digits, c.digits);
    // Every count of decimal digits the run can reach, at its first and last number.
    std::vector<std::string> names;
    // Each round takes the first and last number of one width: 0 and 9, 10 and 99, 100 and 999.
    // Without padding, 10 would sort before 9. The loop ends at 19 digits because 10 to the 19th
    // still fits 64 bits, while another multiplication by ten would wrap.
    for (std::size_t width = 1, first = 0; width <= std::min<std::size_t>(digits, 19); ++width) {
        std::size_t last = first == 0 ? 9 : first * 10 - 1;
        names.push_back(capture::pngName(first, digits));
        names.push_back(capture::pngName(last, digits));
        first = first == 0 ? 10 : first * 10;
    }
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << names.front() << " ... " << names.back();
    // Equal length is what makes sorting by text the same as sorting by number. The fixed part of
    // the name has 10 characters, so four digits give 14.
    for (const std::string& name : names) EXPECT_EQ(name.size(), std::string("frame-.png").size() + digits) << name;
}

// An idle count of 9999 still fits four digits, as the frames start at 0, and 10000 needs the
// fifth. In the last case 4294967295 appears three times, which adds up to 12884901885: eleven
// digits, and more than a 32-bit sum could hold.
INSTANTIATE_TEST_SUITE_P(Runs, CaptureFrameNames,
                         ::testing::Values(NameDigitsCase{"333t \\e", 0, 4},
                                           NameDigitsCase{"", 9999, 4},  // frames 0 to 9999
                                           NameDigitsCase{"", 10000, 5},
                                           NameDigitsCase{"\\p4294967295;", 0, 10},
                                           NameDigitsCase{"", 4294967295u, 10},
                                           NameDigitsCase{"\\p4294967295;1\\p4294967295;", 4294967295u, 11}));

}  // namespace
