// Pictures written by other programs: ImageMagick's convert and Pillow,
// from Debian's archive, each given a known 320 x 200 palette image. What
// they write must decode to exactly the source pixels and palette, and a
// demo run on such a pair must show what the plain model says. Some
// images make the tools write another PCX layout; what the reader does with
// those is recorded below.
#include "image/pcx.h"
#include "pcx_encode.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "support/demo_run.h"
#include "support/frame_checks.h"
#include "support/picture_files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The Debian programs by their full paths, whatever else PATH holds.
constexpr const char* convertProgram = "/usr/bin/convert";
constexpr const char* pythonProgram = "/usr/bin/python3";

struct Tool {
    const char* name;
    const char* command;  // %1 the source file, %2 the PCX file
};

const Tool imageMagick = {"ImageMagick", "/usr/bin/convert '%1' '%2'"};
const Tool imageMagickPalette = {"ImageMagick -type Palette", "/usr/bin/convert '%1' -type Palette '%2'"};
const Tool pillow = {"Pillow",
                     "/usr/bin/python3 -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2])' "
                     "'%1' '%2'"};

// Runs the tool; false (with a test failure) if it fails.
bool convert(const Tool& tool, const std::string& source, const std::string& target)
{
    std::string command = tool.command;
    command.replace(command.find("%1"), 2, source);
    command.replace(command.find("%2"), 2, target);
    int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << tool.name << ": " << command;
    return status == 0;
}

// The tools come from Debian's imagemagick and python3-pil; ./test installs
// both.
bool toolsPresent()
{
    bool convertFound = ::access(convertProgram, X_OK) == 0;
    bool pillowFound =
        ::access(pythonProgram, X_OK) == 0 && std::system("/usr/bin/python3 -c 'import PIL' 2>/dev/null") == 0;
    EXPECT_TRUE(convertFound) << convertProgram << " is missing: install Debian's imagemagick";
    EXPECT_TRUE(pillowFound) << "Pillow is missing: install Debian's python3-pil";
    return convertFound && pillowFound;
}

void put16(Bytes* out, std::uint32_t value)
{
    out->push_back(static_cast<std::uint8_t>(value));
    out->push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(Bytes* out, std::uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// An uncompressed 8-bit BMP: both tools read it as a palette image and keep
// its colour table in order.
Bytes bmpFile(const Pixels& pixels, const Palette& palette)
{
    constexpr std::uint32_t offset = 14 + 40 + 256 * 4;
    Bytes file = {'B', 'M'};
    put32(&file, offset + 64000);
    put32(&file, 0);
    put32(&file, offset);
    put32(&file, 40);
    put32(&file, 320);
    put32(&file, 200);  // positive: rows bottom up
    put16(&file, 1);
    put16(&file, 8);
    put32(&file, 0);  // no compression
    put32(&file, 64000);
    put32(&file, 2835);
    put32(&file, 2835);
    put32(&file, 256);
    put32(&file, 256);
    for (int i = 0; i < 256; ++i) file.insert(file.end(), {palette[i * 3 + 2], palette[i * 3 + 1], palette[i * 3], 0});
    for (int y = 199; y >= 0; --y) file.insert(file.end(), pixels.begin() + y * 320, pixels.begin() + y * 320 + 320);
    return file;
}

// A sheet: sprites whose texels tell their place, each with a region of
// colour 0; a palette that runs through every 8-bit value in each component.
Pixels knownSheet()
{
    return drawnPicture([](int x, int y) {
        bool transparent = (x % 64 - 32) * (x % 64 - 32) + (y % 64 - 32) * (y % 64 - 32) > 28 * 28;
        return transparent ? std::uint8_t{0} : static_cast<std::uint8_t>((x * 5 + y * 11) % 255 + 1);
    });
}

Palette knownSheetPalette()
{
    Palette palette;
    for (int i = 0; i < 256; ++i) {
        palette[i * 3] = static_cast<std::uint8_t>(i);
        palette[i * 3 + 1] = static_cast<std::uint8_t>(255 - i);
        palette[i * 3 + 2] = static_cast<std::uint8_t>(i * 73 + 5);
    }
    return palette;
}

// A background with bands of colour 0 and long runs across the rows.
Pixels knownBackground()
{
    return drawnPicture([](int x, int y) {
        return y % 50 < 6 ? std::uint8_t{0} : static_cast<std::uint8_t>(x < 160 ? y : (x / 3 + y * 2) % 256);
    });
}

Palette knownBackgroundPalette()
{
    Palette palette;
    for (int i = 0; i < 256; ++i) {
        palette[i * 3] = static_cast<std::uint8_t>(255 - i);
        palette[i * 3 + 1] = static_cast<std::uint8_t>(i * 37);
        palette[i * 3 + 2] = static_cast<std::uint8_t>(i ^ 0xA5);
    }
    return palette;
}

struct Decoded {
    std::int16_t status;
    Pixels pixels;
    Palette palette;
};

Decoded decodeWithTheReader(const std::string& path)
{
    headless::begin({});
    PcxImage image{};
    std::FILE* handle = nullptr;
    Decoded decoded{};
    decoded.status = loadPcx(&handle, path.c_str(), &image);
    if (decoded.status == 0) decoded.pixels.assign(image.pixels, image.pixels + 64000);
    decoded.palette = image.palette;
    headless::end();
    return decoded;
}

Palette shifted(const Palette& palette)
{
    Palette six;
    for (int i = 0; i < 768; ++i) six[i] = palette[i] >> 2;
    return six;
}

struct KnownImage {
    const char* what;
    Pixels pixels;
    Palette palette;
};

TEST(OtherPrograms, PalettePicturesDecodeToTheSourcePixelsAndPalette)
{
    if (!toolsPresent()) return;
    ScratchFolder folder;
    const KnownImage images[] = {
        {"sheet", knownSheet(), knownSheetPalette()},
        {"background", knownBackground(), knownBackgroundPalette()},
    };
    for (const KnownImage& image : images) {
        ASSERT_TRUE(pcx::writeFile("source.bmp", bmpFile(image.pixels, image.palette)));
        for (const Tool* tool : {&imageMagick, &imageMagickPalette, &pillow}) {
            SCOPED_TRACE(std::string(image.what) + " by " + tool->name);
            if (!convert(*tool, "source.bmp", "written.pcx")) continue;
            // What the tools write: the layout the reader assumes.
            Bytes file = readFile("written.pcx");
            ASSERT_GE(file.size(), 128u + 769u);
            PcxHeader header;
            std::memcpy(&header, file.data(), sizeof header);
            EXPECT_EQ(header.bitsPerPixel, 8);
            EXPECT_EQ(header.planes, 1);
            EXPECT_EQ(header.bytesPerLine, 320);
            EXPECT_EQ(file[file.size() - 769], 0x0C);

            Decoded decoded = decodeWithTheReader("written.pcx");
            ASSERT_EQ(decoded.status, 0);
            EXPECT_TRUE(decoded.pixels == image.pixels) << "the pixels differ from the source";
            EXPECT_EQ(decoded.palette, shifted(image.palette));
        }
    }
}

TEST(OtherPrograms, DemoRunsOnAPairWrittenByEachTool)
{
    if (!toolsPresent()) return;
    for (const Tool* tool : {&imageMagick, &pillow}) {
        SCOPED_TRACE(tool->name);
        ScratchFolder folder;
        ASSERT_TRUE(pcx::writeFile("sheet.bmp", bmpFile(knownSheet(), knownSheetPalette())));
        ASSERT_TRUE(pcx::writeFile("background.bmp", bmpFile(knownBackground(), knownBackgroundPalette())));
        if (!convert(*tool, "sheet.bmp", "obj16.pcx") || !convert(*tool, "background.bmp", "obj16bg.pcx")) continue;

        FrameChecks checks;
        checks.background = knownBackground();
        checks.bank = modelBank(knownSheet());
        headless::Session session;
        session.onFrame = checkEveryFrame(&checks);
        // Object 0 nearer and sideways, a new sprite, the flash of object 1,
        // object 1 up and farther, then an extended key and Esc.
        DemoRun run = runDemo("4444444422t 5533\\x00\\x4d\\e", session);
        EXPECT_EQ(run.status, 0);
        EXPECT_FALSE(run.endedByBreak);
        EXPECT_EQ(checks.frames, 20u);
        EXPECT_EQ(checks.modelled, checks.frames);
        EXPECT_EQ(checks.drawn, checks.frames) << "every frame shows objects";
        for (const std::string& fault : checks.faults) ADD_FAILURE() << fault;
        ASSERT_FALSE(run.frames.empty());
        EXPECT_EQ(run.frames.back().palette, shifted(knownSheetPalette())) << "the sheet's palette is shown";
        EXPECT_EQ(run.frames.back().pixels[0], knownBackground()[0]);
    }
}

// Images that are not palette images make the tools write other layouts.
// The reader looks at no header field, so it decodes them as one plane of
// 320 x 200 bytes, or finds them too short.

// The 320 x 200 test images as PNM files, and the red, green and blue that
// the tools see at (x, y).
struct RgbImage {
    const char* what;
    const char* format;  // P6 colour, P5 grey, P4 one bit
    std::array<std::uint8_t, 3> (*colour)(int x, int y);
};

const RgbImage colourImage = {"colour", "P6", [](int x, int y) {
                                  return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(x * 4),
                                                                     static_cast<std::uint8_t>(y * 5),
                                                                     static_cast<std::uint8_t>(x + y)};
                              }};
const RgbImage greyImage = {"grey", "P5", [](int x, int y) {
                                auto grey = static_cast<std::uint8_t>(x + 2 * y);
                                return std::array<std::uint8_t, 3>{grey, grey, grey};
                            }};
const RgbImage bilevelImage = {"black and white", "P4", [](int x, int y) {
                                   // In a PBM file a set bit is black.
                                   std::uint8_t level = (x / 8 + y / 8) % 2 ? 0 : 255;
                                   return std::array<std::uint8_t, 3>{level, level, level};
                               }};

Bytes pnmFile(const RgbImage& image)
{
    std::string head = std::string(image.format) + " 320 200" + (image.format[1] == '4' ? "\n" : " 255\n");
    Bytes file(head.begin(), head.end());
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            auto rgb = image.colour(x, y);
            if (image.format[1] == '6') file.insert(file.end(), rgb.begin(), rgb.end());
            if (image.format[1] == '5') file.push_back(rgb[0]);
            if (image.format[1] == '4' && x % 8 == 0) file.push_back(0);
            if (image.format[1] == '4' && rgb[0] == 0) file.back() |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    }
    return file;
}

enum class ReaderDoes {
    planesAsRows,     // loads: screen row r is plane r % 3 of line r / 3
    greyPalette,      // loads right: grey levels and a grey palette
    endsEarly,        // fails: the coded bytes hold too few pixels
};

struct OtherLayout {
    const Tool* tool;
    const RgbImage* image;
    // What the tool writes, from its header.
    std::uint8_t bitsPerPixel;
    std::uint8_t planes;
    std::uint16_t bytesPerLine;
    ReaderDoes reader;
};

const OtherLayout otherLayouts[] = {
    {&imageMagick, &colourImage, 8, 3, 320, ReaderDoes::planesAsRows},
    {&imageMagick, &greyImage, 8, 3, 320, ReaderDoes::planesAsRows},
    {&imageMagick, &bilevelImage, 8, 3, 320, ReaderDoes::planesAsRows},
    {&pillow, &colourImage, 8, 3, 320, ReaderDoes::planesAsRows},
    {&pillow, &greyImage, 8, 1, 320, ReaderDoes::greyPalette},
    {&pillow, &bilevelImage, 1, 1, 40, ReaderDoes::endsEarly},
};

TEST(OtherPrograms, OtherLayoutsAndWhatTheReaderMakesOfThem)
{
    if (!toolsPresent()) return;
    ScratchFolder folder;
    for (const OtherLayout& layout : otherLayouts) {
        SCOPED_TRACE(std::string(layout.image->what) + " image by " + layout.tool->name);
        ASSERT_TRUE(pcx::writeFile("source.pnm", pnmFile(*layout.image)));
        if (!convert(*layout.tool, "source.pnm", "written.pcx")) continue;
        Bytes file = readFile("written.pcx");
        ASSERT_GE(file.size(), 128u);
        PcxHeader header;
        std::memcpy(&header, file.data(), sizeof header);
        EXPECT_EQ(header.bitsPerPixel, layout.bitsPerPixel);
        EXPECT_EQ(header.planes, layout.planes);
        EXPECT_EQ(header.bytesPerLine, layout.bytesPerLine);

        Decoded decoded = decodeWithTheReader("written.pcx");
        switch (layout.reader) {
        case ReaderDoes::planesAsRows: {
            ASSERT_EQ(decoded.status, 0);
            for (int row = 0; row < 200; ++row) {
                for (int x = 0; x < 320; ++x) {
                    ASSERT_EQ(decoded.pixels[row * 320 + x], layout.image->colour(x, row / 3)[row % 3])
                        << "row " << row << ", column " << x;
                }
            }
            // No 256-colour palette: the last 768 bytes are coded pixels.
            Palette tail;
            std::copy(file.end() - 768, file.end(), tail.begin());
            EXPECT_EQ(decoded.palette, shifted(tail));
            break;
        }
        case ReaderDoes::greyPalette: {
            ASSERT_EQ(decoded.status, 0);
            for (int i = 0; i < 64000; ++i) ASSERT_EQ(decoded.pixels[i], layout.image->colour(i % 320, i / 320)[0]);
            for (int i = 0; i < 768; ++i) ASSERT_EQ(decoded.palette[i], (i / 3) >> 2);
            break;
        }
        case ReaderDoes::endsEarly:
            EXPECT_EQ(decoded.status, -1);
            break;
        }
    }
}

}  // namespace
