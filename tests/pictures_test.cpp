// The pictures that make-pictures draws: PCX files that the program reads
// back exactly as drawn, one palette for both, eight objects that stand
// upright on screen, and a background whose ground lies where the scaler
// stands objects.
#include "background.h"
#include "platform/pixel_font.h"
#include "legend.h"
#include "pictures.h"
#include "sheet.h"

#include "display/frame_buffer.h"
#include "image/pcx.h"
#include "pcx_encode.h"
#include "platform/headless/headless.h"
#include "scene/scaler.h"
#include "support/demo_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>

using namespace testing_support;
namespace pics = pictures;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Sprite = std::array<std::uint8_t, spriteBytes>;

// Compares the drawn pictures with what the demo's own code makes of them: files put through its
// PCX loader, sprites put through its cutter and scaler, and a frame of a demo run. drawn() holds
// one set of pictures that the tests share and must not change. Tests that load files write them
// from that set first, under relative names, while a scratch folder exists. The helpers stand
// objects at eye height in startWindow, and the squares they return say where on screen sprites,
// ground and grid lines are looked for.
constexpr ViewWindow startWindow = {1, 319, 1, 184};

const pics::Pictures& drawn()
{
    // Made on the first call and kept until the program ends, so pointers and iterators into it
    // stay valid from one test to the next.
    static const pics::Pictures made = pics::makePictures();
    return made;
}

struct PictureFile {
    const char* name;
    // Borrowed from the set that drawn() keeps; a PictureFile frees nothing.
    const pics::Pixels* pixels;
};

std::vector<PictureFile> pictureFiles()
{
    return {{pics::sheetFile, &drawn().sheet}, {pics::backgroundFile, &drawn().background}};
}

// Rows follow one another without padding. The index is not checked, so callers must keep x and y
// inside the picture.
std::uint8_t at(const pics::Pixels& picture, int x, int y) { return picture[y * screenWidth + x]; }

Bytes readBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, not an error, so callers notice a
    // missing file by its size or by comparing contents.
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeDrawnPictures()
{
    for (const PictureFile& file : pictureFiles()) {
        // A failed ASSERT leaves this helper only. Called from SetUp it still keeps the test body
        // from running, but a test that calls it directly goes on.
        ASSERT_TRUE(pcx::writeFile(file.name, pcx::encode(*file.pixels, drawn().palette))) << file.name;
    }
}

// The program's 6-bit palette from the file's 8-bit one.
Palette sixBit(const pics::Palette& palette)
{
    Palette converted;
    // Dropping the two low bits takes 0 to 255 down to 0 to 63: 255 becomes 63 and 200 becomes 50.
    std::transform(palette.begin(), palette.end(), converted.begin(), [](std::uint8_t c) { return c >> 2; });
    return converted;
}

// An object of the starting scene's height: its centre level with the eye,
// its base on the ground.
SpritePlacement placeStanding(std::int32_t x, std::int32_t depth)
{
    SpritePlacement placement{};
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value. The
    // placement starts zeroed, so a refused object does not hand back stray memory.
    EXPECT_TRUE(placeObject({x, depth, eyeHeight, 0}, startWindow, &placement)) << x << ", " << depth;
    return placement;
}

// Sprite as the program cuts it from a sheet, drawn by the scaler standing
// at (x, depth) on an empty frame.
std::vector<std::uint8_t> drawnOnScreen(const std::uint8_t* sprite, std::int32_t x, std::int32_t depth)
{
    // Colour 0 stands for nothing drawn here. The callers count on it: a pixel that is not 0 must
    // have come from the sprite.
    std::vector<std::uint8_t> frame(frameBytes, 0);
    drawColumns(placeStanding(x, depth), sprite, frame.data());
    return frame;
}

Sprite cutFromSheet(const pics::Pixels& sheet, int n)
{
    // Left unset on purpose of speed or not, its contents come from cutRectangle, which is given
    // the whole sheet and the corner to start from.
    Sprite sprite;
    pics::Point corner = pics::spriteCorner(n);
    cutRectangle(static_cast<std::int16_t>(corner.x), static_cast<std::int16_t>(corner.y), sheet.data(),
                 sprite.data(), spriteSize, spriteSize);
    return sprite;
}

// ---- The files ----

class PictureFiles : public ::testing::Test {
protected:
    // folder_ is built with the fixture, before SetUp, and goes after TearDown, so it is there for
    // as long as the files are in use.
    void SetUp() override
    {
        headless::begin({});
        writeDrawnPictures();
    }
    void TearDown() override { headless::end(); }

    ScratchFolder folder_;
};

TEST_F(PictureFiles, DecodeToExactlyWhatWasDrawn)
{
    for (const PictureFile& file : pictureFiles()) {
        PcxImage image{};
        std::FILE* handle = nullptr;
        ASSERT_EQ(loadPcx(&handle, file.name, &image), 0) << file.name;
        // std::equal takes its length from the drawn picture, so the loader's buffer must hold at
        // least that many bytes. The ASSERT on the status above keeps a failed load from being
        // read.
        EXPECT_TRUE(std::equal(file.pixels->begin(), file.pixels->end(), image.pixels)) << file.name;
        EXPECT_EQ(image.palette, sixBit(drawn().palette)) << file.name;
    }
}

TEST_F(PictureFiles, AreVersion5EightBitOnePlaneWithThePaletteAtTheEnd)
{
    for (const PictureFile& file : pictureFiles()) {
        Bytes bytes = readBytes(file.name);
        // The palette block is 769 bytes, one marker and 256 x 3 components. Asking for more than
        // header and block together leaves room for picture data and keeps the offsets from the
        // end below inside the file.
        ASSERT_GT(bytes.size(), sizeof(PcxHeader) + 769) << file.name;
        PcxHeader header;
        // Copied out because a byte buffer promises no alignment for PcxHeader.
        std::memcpy(&header, bytes.data(), sizeof header);
        EXPECT_EQ(header.manufacturer, 10) << file.name;
        EXPECT_EQ(header.version, 5) << file.name;
        EXPECT_EQ(header.encoding, 1) << file.name;
        EXPECT_EQ(header.bitsPerPixel, 8) << file.name;
        // PCX limits are inclusive, so a picture 320 wide ends at xMax 319.
        EXPECT_EQ(std::tie(header.xMin, header.yMin, header.xMax, header.yMax),
                  std::make_tuple(0, 0, screenWidth - 1, screenHeight - 1))
            << file.name;
        EXPECT_EQ(header.planes, 1) << file.name;
        EXPECT_EQ(header.bytesPerLine, screenWidth) << file.name;
        // 0x0C is the PCX mark that a 256-colour palette follows; it stands just before the last
        // 768 bytes.
        EXPECT_EQ(bytes[bytes.size() - 769], 0x0C) << file.name;
        EXPECT_TRUE(std::equal(drawn().palette.begin(), drawn().palette.end(), bytes.end() - 768)) << file.name;
    }
}

TEST(Pictures, EveryRunDrawsTheSameBytes)
{
    // A second set made in the same process. Comparing encoded files covers pixels and palette at
    // once, and any leftover state or unseeded chance in the drawing would show.
    pics::Pictures again = pics::makePictures();
    EXPECT_EQ(pcx::encode(again.sheet, again.palette), pcx::encode(drawn().sheet, drawn().palette));
    EXPECT_EQ(pcx::encode(again.background, again.palette), pcx::encode(drawn().background, drawn().palette));
}

TEST(Pictures, TheBuildWroteThem)
{
    for (const PictureFile& file : pictureFiles()) {
        // Reads what the build left in PICTURES_FOLDER, not a scratch copy. A file that is not
        // there reads as empty and fails the comparison.
        Bytes built = readBytes(std::string(PICTURES_FOLDER) + "/" + file.name);
        EXPECT_EQ(built, pcx::encode(*file.pixels, drawn().palette)) << file.name;
    }
}

// ---- The palette ----

TEST(Pictures, ColourZeroIsBlackAndColourOneABrightColourOfItsOwn)
{
    const pics::Palette& palette = drawn().palette;
    EXPECT_EQ(std::make_tuple(palette[0], palette[1], palette[2]), std::make_tuple(0, 0, 0));
    auto one = std::make_tuple(palette[3], palette[4], palette[5]);
    // The three components add up to 765 at most, so 500 asks for more than one strong component:
    // 255 + 255 + 0 passes, 255 + 0 + 0 does not.
    EXPECT_GE(std::get<0>(one) + std::get<1>(one) + std::get<2>(one), 500);
    for (int i = 0; i < 256; ++i) {
        // Colour 1 would match itself. The other 255 must differ from it in at least one
        // component.
        if (i == 1) continue;
        EXPECT_NE(std::make_tuple(palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]), one) << "colour " << i;
    }
}

TEST(Pictures, NeitherPictureUsesTheHighlightColour)
{
    for (const PictureFile& file : pictureFiles()) {
        EXPECT_EQ(std::count(file.pixels->begin(), file.pixels->end(), pics::highlight), 0) << file.name;
    }
}

TEST(Pictures, TheBackgroundHasNoTransparentBlack)
{
    EXPECT_EQ(std::count(drawn().background.begin(), drawn().background.end(), pics::transparent), 0);
}

// ---- The sheet ----

TEST(Pictures, TheSheetIsEmptyOutsideItsEightSprites)
{
    for (int y = 0; y < screenHeight; ++y) {
        for (int x = 0; x < screenWidth; ++x) {
            // Eight cells of 64 x 64, four across and two down, fill columns 0 to 255 and rows 0
            // to 127.
            if (x < 256 && y < 128) continue;
            ASSERT_EQ(at(drawn().sheet, x, y), 0) << x << ", " << y;
        }
    }
}

TEST(Pictures, EverySpriteHasOpaquePixelsAndTheEightDiffer)
{
    std::array<Sprite, pics::objectCount> sprites;
    for (int n = 0; n < pics::objectCount; ++n) {
        sprites[n] = cutFromSheet(drawn().sheet, n);
        EXPECT_GT(std::count_if(sprites[n].begin(), sprites[n].end(), [](std::uint8_t c) { return c != 0; }), 0)
            << "sprite " << n;
    }
    // Not a variation of another: a tenth of the pixels at least differ.
    for (int a = 0; a < pics::objectCount; ++a) {
        // Starting at a + 1 takes each pair once and no sprite against itself, 28 pairs for eight
        // sprites.
        for (int b = a + 1; b < pics::objectCount; ++b) {
            int differing = 0;
            // A comparison that holds adds 1. Pixels are compared place by place; for 64 x 64
            // sprites the limit below is 4096 / 10, rounded down to 409.
            for (int i = 0; i < spriteBytes; ++i) differing += sprites[a][i] != sprites[b][i];
            EXPECT_GE(differing, spriteBytes / 10) << "sprites " << a << " and " << b;
        }
    }
}

// A picture whose pixels tell their own column (or row), placed on the sheet,
// cut as the program cuts it and drawn by the scaler at one pixel a texel:
// the column must grow left to right and the row top to bottom on screen.
TEST(Pictures, UprightPicturesShowUprightThroughTheScaler)
{
    // The first pass numbers the columns, the second the rows. A picture turned or mirrored on its
    // way to the screen fails at least one of them.
    for (bool alongX : {true, false}) {
        pics::Upright image;
        for (int y = 0; y < pics::side; ++y) {
            // Numbered from 1, since 0 would look like an empty pixel.
            for (int x = 0; x < pics::side; ++x) pics::put(&image, x, y, static_cast<std::uint8_t>(1 + (alongX ? x : y)));
        }
        pics::Pixels sheet(frameBytes, 0);
        // Cell 5 lies in the second column of the second row, so a mistake in either coordinate of
        // the corner shows, which cell 0 would hide.
        pics::Point corner = pics::spriteCorner(5);
        pics::placeOnSheet(image, corner.x, corner.y, &sheet);
        Sprite sprite = cutFromSheet(sheet, 5);

        std::vector<std::uint8_t> frame = drawnOnScreen(sprite.data(), 0, 640);
        SpritePlacement square = placeStanding(0, 640);
        int previous = 0;
        // Rows are counted by the square's width in the second pass, and columns by its height, so
        // the loops rely on the square being as wide as it is tall.
        for (int along = 0; along < square.right - square.left; ++along) {
            int x = square.left + (alongX ? along : 0);
            int y = square.top + (alongX ? 0 : along);
            // Back to the texel's own number. An empty pixel gives -1, which is below the first
            // value of previous and fails at once.
            int shown = frame[y * screenWidth + x] - 1;
            ASSERT_GE(shown, previous) << (alongX ? "column " : "row ") << along;
            previous = shown;
            // Walks the other axis: a whole screen column must show one texel column, or a whole
            // row one texel row.
            for (int across = 0; across < square.bottom - square.top; ++across) {
                int cx = alongX ? x : square.left + across;
                int cy = alongX ? square.top + across : y;
                ASSERT_EQ(frame[cy * screenWidth + cx] - 1, shown) << cx << ", " << cy;
            }
        }
        EXPECT_EQ(frame[square.top * screenWidth + square.left], 1);
        // The last texel is number 63; one less is accepted, so the scaler may round the final
        // step down.
        EXPECT_GE(previous, 62) << (alongX ? "the right edge" : "the bottom edge");
    }
}

// The bottom row of the square is the one above the ground at the object's
// depth; every object reaches down to it, centred, at every size.
TEST(Pictures, EveryObjectStandsOnTheBottomOfItsSquareCentred)
{
    for (std::int32_t depth : {330, 640, 800, 1200, 2000}) {
        SpritePlacement square = placeStanding(0, depth);
        // right is one past the last column, hence the - 1: a square from 100 to 164 covers 100 to
        // 163 and has its middle at 131.5.
        double middle = (square.left + square.right - 1) / 2.0;
        for (int n = 0; n < pics::objectCount; ++n) {
            Sprite sprite = cutFromSheet(drawn().sheet, n);
            std::vector<std::uint8_t> frame = drawnOnScreen(sprite.data(), 0, depth);
            int y = square.bottom - 1;
            double sum = 0;
            int count = 0;
            for (int x = square.left; x < square.right; ++x) {
                // Averages the columns of the pixels that are set in the bottom row, so the feet
                // may have gaps between them and still count as centred.
                if (frame[y * screenWidth + x] == 0) continue;
                sum += x;
                ++count;
            }
            // Must come before the division below, which has no meaning for an empty row.
            ASSERT_GT(count, 0) << "sprite " << n << " at depth " << depth;
            EXPECT_NEAR(sum / count, middle, 2.0) << "sprite " << n << " at depth " << depth;
        }
    }
}

// ---- The background ----

TEST(Pictures, SkyAboveTheHorizonGroundBelowItDownToTheLegend)
{
    // Ground is told by palette ramp, not by exact colour, so shading within the two ramps is free
    // to change.
    auto isGround = [](std::uint8_t c) { return pics::inRamp(pics::groundRamp, c) || pics::inRamp(pics::gridRamp, c); };
    for (int y = 0; y < pics::legendTop; ++y) {
        for (int x = 0; x < screenWidth; ++x) {
            std::uint8_t colour = at(drawn().background, x, y);
            if (y < centreY) {
                ASSERT_FALSE(isGround(colour)) << x << ", " << y;
            } else if (y == centreY) {
                // The row at eye level is neither sky nor ground but one colour from edge to edge.
                ASSERT_EQ(colour, pics::horizonHaze) << x << ", " << y;
            } else {
                ASSERT_TRUE(isGround(colour)) << x << ", " << y;
            }
        }
    }
}

// An object standing on a point of the grid has the grid right under the
// middle of its square; one between the lines has plain ground there.
TEST(Pictures, ObjectsOnGridPointsStandOnGridLines)
{
    struct Case {
        std::int32_t x, depth;
        bool onLineAcross;  // depth is a multiple of the grid spacing
        bool onLineAlong;   // x is
    };
    constexpr int g = pics::gridSpacing;
    // The points cover the four combinations: on a crossing, on a line along only, on a line
    // across only, and on neither. Depths 700 and 900 must not be multiples of gridSpacing, so
    // changing the spacing means checking these rows again.
    for (Case c : {Case{0, g, true, true}, Case{g, 2 * g, true, true}, Case{-2 * g, 3 * g, true, true},
                   Case{3 * g, 4 * g, true, true}, Case{g, 700, false, true}, Case{-2 * g, 900, false, true},
                   Case{g / 2, 700, false, false}, Case{-3 * g / 2, 3 * g, true, false}}) {
        SpritePlacement square = placeStanding(c.x, c.depth);
        // A square cut at the left edge no longer has its middle at the object's own column, so
        // the tests below would look in the wrong place.
        ASSERT_EQ(square.uStart, 0) << c.x << ", " << c.depth << ": cut at the left";
        int column = (square.left + square.right) / 2;
        // bottom is one past the sprite's last row, which makes it the first row of ground under
        // the object.
        int row = square.bottom;
        EXPECT_EQ(row, pics::groundRow(c.depth)) << c.x << ", " << c.depth;
        EXPECT_EQ(column, pics::groundColumn(c.x, c.depth)) << c.x << ", " << c.depth;
        bool grid = pics::inRamp(pics::gridRamp, at(drawn().background, column, row));
        EXPECT_EQ(grid, c.onLineAcross || c.onLineAlong) << c.x << ", " << c.depth;
        // A line across has one depth and so one screen row, which must be grid from the left edge
        // to the right. Lines along cross the screen at a slant and are checked at the one point
        // above.
        if (!c.onLineAcross) continue;
        for (int x = 0; x < screenWidth; ++x) {
            ASSERT_TRUE(pics::inRamp(pics::gridRamp, at(drawn().background, x, row))) << x << ", " << row;
        }
    }
}

// ---- The legend ----

TEST(Pictures, LegendTextFitsItsRowsWithoutOverlapping)
{
    auto items = pics::legendItems();
    for (const pics::LegendItem& item : items) {
        for (char c : std::string(item.key) + std::string(item.action)) EXPECT_TRUE(platform::hasGlyph(c)) << c;
        EXPECT_GE(item.at.y, pics::legendTop + 1) << item.action;
        EXPECT_LE(item.at.y + platform::glyphHeight, screenHeight) << item.action;
        // Strictly less keeps a blank column between key and action: a key at 4 that is 10 wide
        // fills 4 to 13, and the action may start at 15.
        EXPECT_LT(item.at.x + platform::textWidth(item.key), pics::actionLeft(item)) << item.action;
        int end = pics::actionLeft(item) + platform::textWidth(item.action);
        EXPECT_LE(end, screenWidth - 1) << item.action;
        for (const pics::LegendItem& other : items) {
            // Items count as on one line when their glyph rows overlap at all, not just when their
            // y is equal.
            bool sameLine = std::abs(other.at.y - item.at.y) < platform::glyphHeight;
            // Looks to the right only, so each neighbour is checked from the item on its left. The
            // item itself is told by its address, which is why the loops run over references into
            // one list.
            if (&other != &item && sameLine && other.at.x > item.at.x) {
                EXPECT_LT(end, other.at.x) << item.action;
            }
        }
    }
}

TEST(Pictures, LegendRowsCarryEveryKeyAndAction)
{
    const pics::Pixels& background = drawn().background;
    auto written = [&](std::string_view text, pics::Point corner, std::uint8_t colour) {
        for (platform::GlyphPixel lit : platform::textPixels(text)) {
            int x = corner.x + lit.x;
            int y = corner.y + lit.y;
            // at() checks nothing, so the bounds are tested first. A failed ASSERT leaves the
            // lambda, not the test.
            ASSERT_TRUE(x >= 0 && x < screenWidth && y >= 0 && y < screenHeight) << text << " leaves the picture";
            ASSERT_EQ(at(background, x, y), colour) << text;
        }
    };
    for (const pics::LegendItem& item : pics::legendItems()) {
        // Without lit pixels the loop in written() would have nothing to check and would pass.
        ASSERT_FALSE(platform::textPixels(item.action).empty());
        written(item.key, item.at, pics::legendKey);
        written(item.action, {pics::actionLeft(item), item.at.y}, pics::legendText);
    }
    for (std::uint8_t colour : {pics::legendKey, pics::legendText}) {
        // The first pixel of the legend's top row, and so the end of the range that must be free
        // of the legend's colours.
        auto legend = background.begin() + pics::legendTop * screenWidth;
        EXPECT_EQ(std::count(background.begin(), legend, colour), 0) << "above the legend: " << int(colour);
    }
}

TEST(Pictures, CharactersWithoutAGlyphTakeNoRoom)
{
    // Bytes outside printable ASCII: a control character, and UTF-8's.
    for (char c : {'\x7f', '\x01', '\xc3'}) {
        EXPECT_FALSE(platform::hasGlyph(c)) << int(c);
        EXPECT_TRUE(platform::textPixels(std::string(1, c)).empty()) << int(c);
        // The character must add neither a width nor the gap between glyphs, or the text after it
        // would shift.
        EXPECT_EQ(platform::textWidth(std::string{'t', c, 't'}), platform::textWidth("tt")) << int(c);
    }
}

// ---- As the demo shows them ----

TEST(Pictures, TheStartingObjectsStandOnTheGround)
{
    // Has to exist before the pictures are written and outlive the run, which loads them by their
    // relative names.
    ScratchFolder folder;
    writeDrawnPictures();
    DemoRun run = runDemo("\\e");
    ASSERT_EQ(run.frames.size(), 1u);
    const headless::ShownFrame& frame = run.frames[0];
    EXPECT_EQ(frame.palette, sixBit(drawn().palette));

    const pics::Pixels& background = drawn().background;
    struct Start {
        std::int32_t x, depth;
    };
    for (Start object : {Start{-620, 800}, Start{720, 750}, Start{-120, 700}, Start{120, 600}}) {
        int x = pics::groundColumn(object.x, object.depth);
        int ground = pics::groundRow(object.depth);
        // The index of the pixel one row above the ground line; adding screenWidth moves straight
        // down onto the ground itself.
        int base = (ground - 1) * screenWidth + x;
        // The object must cover the background just above the ground and leave it bare one row
        // lower. Together the two checks catch an object that floats and one that sinks.
        EXPECT_NE(frame.pixels[base], background[base]) << object.x << ": nothing just above the ground";
        EXPECT_EQ(frame.pixels[base + screenWidth], background[base + screenWidth]) << object.x << ": below it";
    }
    auto legend = static_cast<std::ptrdiff_t>(pics::legendTop * screenWidth);
    // From the legend's first row to the end of the frame, nothing may be drawn over the
    // background.
    EXPECT_TRUE(std::equal(frame.pixels.begin() + legend, frame.pixels.end(), background.begin() + legend));
}

}  // namespace
