// The PCX reader: the run-length decoder with its chunked reads, the palette,
// and loadPicture.
#include "image/pcx.h"
#include "image/pcx_expected.h"
#include "pcx_encode.h"
#include "pcx_peer.h"
#include "platform/headless/headless.h"
#include "support/demo_run.h"
#include "support/plain_pcx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A file as the reader sees it: 128 header bytes, the coded stream, then
// (optionally) 768 palette bytes.
Bytes pcxFile(const Bytes& stream, const Bytes& palette)
{
    Bytes file(pcxHeaderBytes + stream.size() + palette.size(), 0x11);
    auto streamStart = file.begin() + pcxHeaderBytes;
    std::copy(stream.begin(), stream.end(), streamStart);
    std::copy(palette.begin(), palette.end(), streamStart + static_cast<std::ptrdiff_t>(stream.size()));
    return file;
}

// 768 bytes counting 0, 1, 2, ... 255, 0, ...
Bytes countingPalette()
{
    Bytes palette(pcxPaletteBytes);
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i);
    return palette;
}

// Runs of 250 pixels of colour 7 covering the rest of the picture after
// `done` pixels, as 0xC0 (256-pixel) runs followed by a cut-off run.
void fillRest(Bytes* stream, std::uint32_t done, std::uint8_t colour)
{
    while (done < 64000) {
        stream->push_back(0xC0);
        stream->push_back(colour);
        done += 256;
    }
}

class PcxTest : public ::testing::Test {
protected:
    void SetUp() override { headless::begin({}); }
    void TearDown() override { headless::end(); }

    // Loads bytes as a file through loadPcx into a fresh record.
    std::int16_t load(const Bytes& file, PcxImage* image)
    {
        folder_.write("picture.pcx", file);
        std::FILE* handle = nullptr;
        *image = PcxImage{};
        return loadPcx(&handle, "picture.pcx", image);
    }

    ScratchFolder folder_;
};

TEST_F(PcxTest, RunMarkersEmitTheirCountAndZeroMeans256)
{
    struct Case {
        std::uint8_t marker;
        std::uint32_t pixels;
    };
    for (Case c : {Case{0xC1, 1}, Case{0xC2, 2}, Case{0xFF, 63}, Case{0xC0, 256}}) {
        Bytes stream = {c.marker, 9, 4};  // the run, then one literal pixel
        fillRest(&stream, c.pixels + 1, 7);
        PcxImage image;
        ASSERT_EQ(load(pcxFile(stream, countingPalette()), &image), 0);
        for (std::uint32_t i = 0; i < c.pixels; ++i) ASSERT_EQ(image.pixels[i], 9) << int(c.marker) << " at " << i;
        EXPECT_EQ(image.pixels[c.pixels], 4) << int(c.marker);
        EXPECT_EQ(image.pixels[c.pixels + 1], 7) << int(c.marker);
    }
}

TEST_F(PcxTest, RunMarkerAtTheEndOfAChunkTakesItsValueFromTheNext)
{
    // The stream starts at byte 128, so the first chunk holds stream bytes
    // 0 to 5,119: put a marker at 5,119 and its value at 5,120.
    Bytes stream;
    for (int i = 0; i < 5119; ++i) stream.push_back(static_cast<std::uint8_t>(i % 100));
    stream.push_back(0xC5);
    stream.push_back(42);
    fillRest(&stream, 5119 + 5, 7);
    PcxImage image;
    ASSERT_EQ(load(pcxFile(stream, countingPalette()), &image), 0);
    EXPECT_EQ(image.pixels[5118], 5118 % 100);
    for (int i = 5119; i < 5124; ++i) EXPECT_EQ(image.pixels[i], 42) << i;
    EXPECT_EQ(image.pixels[5124], 7);
}

TEST_F(PcxTest, RunPastTheLastPixelIsCutAndRunsCrossRowEnds)
{
    Bytes stream;
    for (int i = 0; i < 63999 - 300; ++i) stream.push_back(1);
    stream.push_back(0xFF);  // 63 pixels across the end of row 199... and beyond
    stream.push_back(2);
    // 63999 - 300 + 63 pixels so far; finish with 256-pixel runs, the last cut.
    fillRest(&stream, 63999 - 300 + 63, 3);
    stream.push_back(0xC5);  // never reached
    stream.push_back(4);
    PcxImage image;
    ASSERT_EQ(load(pcxFile(stream, countingPalette()), &image), 0);
    EXPECT_EQ(image.pixels[63698], 1);
    EXPECT_EQ(image.pixels[63699], 2);
    EXPECT_EQ(image.pixels[63761], 2);
    EXPECT_EQ(image.pixels[63762], 3);
    EXPECT_EQ(image.pixels[63999], 3);
    // The palette still comes from the last 768 bytes.
    EXPECT_EQ(image.palette[0], 0);
    EXPECT_EQ(image.palette[767], 255 >> 2);
}

TEST_F(PcxTest, ShortStreamDecodesThePaletteAsPixels)
{
    // 63,500 pixels of coded data; the remaining 500 come from what follows
    // it: the 0x0C byte and the start of the palette.
    Bytes stream(63500, 5);
    stream.push_back(0x0C);
    Bytes palette(pcxPaletteBytes);
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i % 150);
    PcxImage image;
    ASSERT_EQ(load(pcxFile(stream, palette), &image), 0);
    EXPECT_EQ(image.pixels[63499], 5);
    EXPECT_EQ(image.pixels[63500], 0x0C);
    for (int i = 0; i < 499; ++i) ASSERT_EQ(image.pixels[63501 + i], i % 150) << i;
    EXPECT_EQ(image.palette[300], 300 % 150 >> 2) << "the palette is read all the same";
}

TEST_F(PcxTest, PaletteComponentsAreDividedByFour)
{
    Bytes stream;
    fillRest(&stream, 0, 1);
    Bytes palette(pcxPaletteBytes, 0);
    palette[0] = 255;
    palette[1] = 3;
    palette[2] = 4;
    palette[767] = 130;
    PcxImage image;
    ASSERT_EQ(load(pcxFile(stream, palette), &image), 0);
    EXPECT_EQ(image.palette[0], 63);
    EXPECT_EQ(image.palette[1], 0);
    EXPECT_EQ(image.palette[2], 1);
    EXPECT_EQ(image.palette[767], 32);
}

TEST_F(PcxTest, FilesThatEndTooEarlyFail)
{
    Bytes complete;
    fillRest(&complete, 0, 1);
    Bytes markerLast(complete.begin(), complete.begin() + 10);
    markerLast.push_back(0xC3);  // the last byte of the file is a run marker
    struct Case {
        const char* what;
        Bytes file;
    };
    const Case cases[] = {
        {"empty", {}},
        {"header only", Bytes(127, 0)},
        {"exactly 128 bytes", Bytes(128, 0)},
        {"marker last", pcxFile(markerLast, {})},
        {"stream ends at a chunk end", pcxFile(Bytes(5120, 1), {})},
    };
    for (const Case& c : cases) {
        PcxImage image;
        EXPECT_EQ(load(c.file, &image), -1) << c.what;
    }
    std::FILE* handle = nullptr;
    PcxImage image{};
    EXPECT_EQ(loadPcx(&handle, "no-such-file.pcx", &image), -1);
}

TEST_F(PcxTest, LoadPictureCopiesPixelsAndSetsThePaletteOnlyWithFlagOne)
{
    Pixels first(64000, 3), second(64000, 4);
    Palette palette = testPalette(), other{};
    other.fill(200);
    folder_.write("a.pcx", pcx::encode(first, palette));
    folder_.write("b.pcx", pcx::encode(second, other));
    std::vector<std::uint8_t> target(64000, 0);

    loadPicture("a.pcx", target.data(), 1);
    EXPECT_EQ(target, first);
    EXPECT_EQ(headless::colourRegisters()[3 * 255], 255 >> 2);

    loadPicture("b.pcx", target.data(), 0);
    EXPECT_EQ(target, second);
    EXPECT_EQ(loadedPicture.palette[0], 200 >> 2);
    EXPECT_EQ(headless::colourRegisters()[3 * 255], 255 >> 2) << "flag 0 keeps the display palette";
}

TEST_F(PcxTest, FailedLoadPictureLeavesTargetAndPaletteAndSaysWhy)
{
    std::vector<std::uint8_t> target(64000, 9);
    auto before = headless::colourRegisters();
    std::filesystem::create_directory("folder.pcx");
    folder_.write("short.pcx", Bytes(300, 1));
    const Bytes whole = pcx::encode(Pixels(64000, 3), testPalette());
    folder_.write("cut.pcx", Bytes(whole.begin(), whole.begin() + 1000));
    struct Case {
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {"missing.pcx", "spritedemo: \"missing.pcx\" cannot be opened: No such file or directory\n"},
        {"folder.pcx", "spritedemo: \"folder.pcx\" cannot be read: Is a directory\n"},
        {"short.pcx",
         "spritedemo: \"short.pcx\" ends before the picture is complete\n"
         "spritedemo: \"short.pcx\" is not a PCX picture\n"},
        {"cut.pcx", "spritedemo: \"cut.pcx\" ends before the picture is complete\n"},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        loadPicture(c.path, target.data(), 1);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.message);
        EXPECT_EQ(target, std::vector<std::uint8_t>(64000, 9)) << c.path;
        EXPECT_EQ(headless::colourRegisters(), before) << c.path;
    }
}

// A header's fields, changed one case at a time from the encoder's own.
TEST(PcxExpected, NamesWhatIsUnlikeTheDemosPicturesFromTheFirstBytes)
{
    const Bytes good = pcx::encode(Pixels(64000, 1), testPalette());
    auto changed = [&good](std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes) {
        Bytes header(good.begin(), good.begin() + pcxHeaderBytes);
        for (auto [at, value] : bytes) header[at] = value;
        return header;
    };
    auto from = [](const char* text, std::size_t count) { return Bytes(text, text + count); };
    struct Case {
        const char* what;
        Bytes first;
        const char* line;
    };
    const Case cases[] = {
        {"the encoder's header", changed({}), ""},
        {"nothing read", {}, ""},
        {"two bytes of a PCX file", from("\x0a\x05", 2), ""},
        {"part of a header", Bytes(good.begin(), good.begin() + 60), ""},
        {"640 x 400", changed({{8, 0x7F}, {9, 2}, {10, 0x8F}, {11, 1}}), "is 640 x 400; the demo shows 320 x 200 pictures"},
        {"a window from 10, 10", changed({{4, 10}, {6, 10}}), "is 310 x 190; the demo shows 320 x 200 pictures"},
        {"a window that ends before it starts", changed({{4, 0x41}, {5, 1}}),
         "has a picture window from (321, 0) to (319, 199); the demo shows 320 x 200 pictures"},
        {"24 bits", changed({{65, 3}}), "has 24-bit colour (3 planes); the demo reads 8-bit pictures with a 256-colour palette"},
        {"16 colours in 4 planes", changed({{3, 1}, {65, 4}}),
         "has 16 colours (4 planes of 1 bit); the demo reads 8-bit pictures with a 256-colour palette"},
        {"2 colours", changed({{3, 1}}), "has 2 colours (1 plane of 1 bit); the demo reads 8-bit pictures with a 256-colour palette"},
        {"version 3", changed({{1, 3}}),
         "is PCX version 3, without a 256-colour palette; the demo reads PCX version 5 pictures with a 256-colour palette"},
        {"not run-length coded", changed({{2, 0}}), "is not run-length coded; the demo reads run-length coded pictures"},
        {"lines padded to 322 bytes", changed({{66, 0x42}}), "stores 322 bytes a line; the demo reads 320 bytes a line"},
        {"a PNG file", from("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16), "is a PNG picture, not PCX"},
        {"a JPEG file", from("\xff\xd8\xff\xe0\0\x10JFIF", 10), "is a JPEG picture, not PCX"},
        {"a GIF file", from("GIF89a\x40\x01", 8), "is a GIF picture, not PCX"},
        {"a BMP file", from("BM\x36\xfa\0\0", 6), "is a BMP picture, not PCX"},
        {"a text", from("hello, world\n", 13), "is not a PCX picture"},
        {"a maker's mark with an unknown version", changed({{1, 9}}), "is not a PCX picture"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unexpectedPicture(c.first.data(), c.first.size()), c.line) << c.what;
    }
}

TEST_F(PcxTest, AnyStreamDecodesAsOnePixelPerPassWouldIncludingWhatAFailedDecodeLeaves)
{
    std::mt19937 random(5120);
    for (int trial = 0; trial < 150; ++trial) {
        // Stretches of literals and runs in proportions that vary from trial
        // to trial, so that runs and stretches fall across every chunk end;
        // some streams stop short of 64,000 pixels, some go on past them.
        const unsigned runShare = random() % 100;
        const std::size_t length = 1000 + random() % 70000;
        Bytes stream;
        while (stream.size() < length) {
            if (random() % 100 < runShare) {
                stream.push_back(static_cast<std::uint8_t>(0xC0 + random() % 64));
                stream.push_back(static_cast<std::uint8_t>(random()));
            } else {
                for (unsigned n = 1 + random() % 40; n > 0; --n) stream.push_back(static_cast<std::uint8_t>(random() % 0xC0));
            }
        }
        if (trial % 5 == 0) stream.back() = 0xC7;  // a marker as the last byte of the file
        const PlainPixels expected = plainPixels(stream);
        PcxImage image;
        const std::int16_t status = load(pcxFile(stream, {}), &image);
        ASSERT_EQ(status, expected.complete ? 0 : -1) << "trial " << trial;
        ASSERT_NE(image.pixels, nullptr);
        ASSERT_TRUE(std::equal(expected.pixels.begin(), expected.pixels.end(), image.pixels)) << "trial " << trial;
        // The benchmarks' peer decoders, which set the figures ours is held
        // to, must do the same work: the same pixels, the same verdict. The
        // mask peer reads past the stream's end: bytes that are all run
        // markers there, so that one taken would show.
        Bytes padded = stream;
        padded.resize(stream.size() + bench::maskPeerInputSlack, 0xFF);
        for (auto* peerDecode : {bench::peerDecode, bench::maskPeerDecode}) {
            Bytes peer(frameBytes + bench::peerSlack);
            ASSERT_EQ(peerDecode(padded.data(), stream.size(), peer.data()), expected.complete) << "trial " << trial;
            if (expected.complete) {
                ASSERT_TRUE(std::equal(expected.pixels.begin(), expected.pixels.end(), peer.begin())) << "trial " << trial;
            }
        }
    }
}

}  // namespace
