// spritedemo-pictures: the demo's two pictures made from PNG and JPEG
// pictures of a player's own. The built tool is run as a player runs it on
// pictures that Pillow draws; what it writes is read back by the demo's own
// reader and by Pillow, and shown by the capture tool. Its parts alone:
// fitting, the palette, the Exif turn.
#include "fit.h"
#include "player_pictures.h"
#include "quantise.h"
#include "read_picture.h"

#include "image/pcx.h"
#include "platform/headless/headless.h"
#include "support/demo_run.h"
#include "support/picture_files.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Drives the built tool through the shell and checks its exit status, its two output streams and
// the picture files it leaves, then calls the fitting, palette and Exif functions directly on
// pictures made in memory. The PlayerPictures fixture has the input pictures drawn once into a
// folder the suite shares, while each test gets a ScratchFolder of its own. run() uses fixed file
// names in the current folder, so it copies the results into an Outcome before another command
// overwrites them. The two loaders copy what they read as well, which lets a test hold several
// results at once.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string text(const fs::path& path)
{
    // A file that cannot be opened reads as an empty string, so a caller that needs contents has
    // to check the size.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The shell's quoting of one word.
std::string quoted(const std::string& word)
{
    std::string out = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the word, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

Outcome run(const std::vector<std::string>& command)
{
    std::string line;
    // Quoting each word keeps spaces, # and backslashes in arguments from the shell. The
    // redirections are added afterwards, unquoted, so that the shell does act on them.
    for (const std::string& word : command) line += quoted(word) + " ";
    const int status = std::system((line + ">run.out 2>run.err").c_str());
    Outcome outcome;
    // -1 means that the shell could not be started or did not exit normally, which no expected
    // status equals.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = text("run.out");
    outcome.err = text("run.err");
    return outcome;
}

// Words run together by appending: GCC 12 takes a literal added before a
// string for an overlapping copy.
std::string joined(std::initializer_list<std::string_view> words)
{
    std::string line;
    for (std::string_view word : words) line += word;
    return line;
}

Outcome runTool(std::vector<std::string> arguments)
{
    // The program goes first, as the shell expects. The list is taken by value, so the caller's
    // own stays as it was and can be used again.
    arguments.insert(arguments.begin(), SPRITEDEMO_PICTURES_TOOL);
    return run(arguments);
}

// The pictures Pillow draws, once for every test (support/player_inputs.py).
class PlayerPictures : public ::testing::Test {
protected:
    // Runs once, before the suite's first test. The process number in the folder's name keeps test
    // programs running at the same time out of each other's inputs.
    static void SetUpTestSuite()
    {
        inputs_ = new fs::path(fs::temp_directory_path() / ("spritedemo-player-inputs-" + std::to_string(::getpid())));
        fs::create_directories(*inputs_);
        // The result is kept and not asserted here, so that SetUp can report it in each test that
        // needs the pictures.
        made_ = std::system(("/usr/bin/python3 " + quoted(PLAYER_INPUTS_SCRIPT) + " " + quoted(inputs_->string()))
                                .c_str()) == 0;
    }
    static void TearDownTestSuite()
    {
        // Runs after the suite's last test; input() must not be called once inputs_ is gone.
        fs::remove_all(*inputs_);
        delete inputs_;
    }
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to blame
        // the tool for inputs that were not drawn.
        ASSERT_TRUE(made_) << "Pillow could not draw the test's pictures: install Debian's python3-pil";
        headless::begin({});
    }
    void TearDown() override { headless::end(); }

    // Leads into the shared folder, not the scratch folder, so tests must treat these files as
    // read only.
    static std::string input(const std::string& name) { return (*inputs_ / name).string(); }
    static std::vector<std::string> sprites(int count)
    {
        std::vector<std::string> names;
        // Names count from 0: sprites(4) gives sprite0.png to sprite3.png.
        for (int n = 0; n < count; ++n) names.push_back(input("sprite" + std::to_string(n) + ".png"));
        return names;
    }

    // What the tool writes under relative names is kept apart from other tests by this, so a
    // picture left by one cannot pass for the output of the next.
    ScratchFolder folder_;
    static fs::path* inputs_;
    static bool made_;
};

fs::path* PlayerPictures::inputs_ = nullptr;
bool PlayerPictures::made_ = false;

// A file as the demo's reader loads it.
struct Loaded {
    // Starts at a value that is not success, which loadPcx reports as 0.
    std::int16_t status = -1;
    Bytes pixels;
    Palette palette{};  // 6-bit
};

Loaded loadWithTheDemo(const std::string& path)
{
    PcxImage image{};
    std::FILE* handle = nullptr;
    Loaded loaded;
    loaded.status = loadPcx(&handle, path.c_str(), &image);
    // Copies a full frame, and only when the loader has set the pointer; after a failed load
    // pixels may be left empty, so tests check status first.
    if (image.pixels) loaded.pixels.assign(image.pixels, image.pixels + frameBytes);
    loaded.palette = image.palette;
    return loaded;
}

// The same file as Pillow reads it (support/pillow_pcx.py).
struct PillowRead {
    // Stays false on each early return below and is set last, once sizes and contents agree.
    bool read = false;
    std::size_t width = 0, height = 0;
    Bytes pixels;
    Bytes palette;  // 8-bit
};

PillowRead loadWithPillow(const std::string& path)
{
    PillowRead pillow;
    if (run({"/usr/bin/python3", PILLOW_PCX_SCRIPT, path, "pillow.raw"}).status != 0) return pillow;
    const std::string raw = text("pillow.raw");
    // The first four bytes must be there before the width and height are taken from them.
    if (raw.size() < 4) return pillow;
    // Low byte first. The casts keep bytes above 127 from turning negative where char is signed:
    // 0x40 and 0x01 give 64 + 256 = 320.
    pillow.width = static_cast<std::uint8_t>(raw[0]) | static_cast<std::uint8_t>(raw[1]) << 8;
    pillow.height = static_cast<std::uint8_t>(raw[2]) | static_cast<std::uint8_t>(raw[3]) << 8;
    // Four bytes of size, one byte a pixel and 768 of palette: 320 x 200 makes 64,772. An exact
    // match makes the iterator arithmetic below stay in range.
    if (raw.size() != 4 + pillow.width * pillow.height + 768) return pillow;
    pillow.pixels.assign(raw.begin() + 4, raw.end() - 768);
    pillow.palette.assign(raw.end() - 768, raw.end());
    pillow.read = true;
    return pillow;
}

// Where the sheet keeps sprite cell n's pixel that is seen at (x, y): the
// demo shows a sprite a quarter turn clockwise.
std::size_t sheetPlace(int n, int x, int y) { return (n / 4 * 64 + 63 - x) * 320 + n % 4 * 64 + y; }

TEST_F(PlayerPictures, APhotoAndFourSpritesWithAlphaLoadAlikeInTheDemoAndInPillow)
{
    std::vector<std::string> arguments = {input("photo.jpg")};
    for (const std::string& sprite : sprites(4)) arguments.push_back(sprite);
    Outcome outcome = runTool(arguments);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    // No output folder is given, so the files land in the current one and the report names them
    // with a leading ./ path.
    EXPECT_NE(outcome.out.find("./obj16bg.pcx and ./obj16.pcx: "), std::string::npos) << outcome.out;

    for (const char* name : {"obj16bg.pcx", "obj16.pcx"}) {
        SCOPED_TRACE(name);
        const Loaded demo = loadWithTheDemo(name);
        const PillowRead pillow = loadWithPillow(name);
        ASSERT_EQ(demo.status, 0);
        ASSERT_TRUE(pillow.read);
        EXPECT_EQ(pillow.width, 320u);
        EXPECT_EQ(pillow.height, 200u);
        // Two independent readers must agree on the pixels, so a mistake that the writer and the
        // demo's reader have in common would still show.
        EXPECT_EQ(demo.pixels, pillow.pixels);
        for (std::size_t i = 0; i < 768; ++i) {
            // The demo keeps 6 bits of a component and Pillow reads 8. Widening the 6 bits must
            // give back the 8, so nothing is lost between the file and the screen.
            ASSERT_EQ(demo.palette[i], pillow.palette[i] >> 2) << "entry " << i / 3;
            // Each colour one the VGA shows as it is written.
            ASSERT_EQ(own_pictures::widened(demo.palette[i]), pillow.palette[i]) << "entry " << i / 3;
        }
    }
    const Loaded background = loadWithTheDemo("obj16bg.pcx");
    const Loaded sheet = loadWithTheDemo("obj16.pcx");
    EXPECT_EQ(background.palette, sheet.palette) << "the demo shows both in the sheet's palette";
    EXPECT_EQ(std::count(background.pixels.begin(), background.pixels.end(), 0), 0) << "colour 0 is the sprites' alone";
    for (std::size_t i = 0; i < 64000; ++i) {
        // i % 320 is the column and i / 320 the row; the sprites take up 256 x 128 at the top
        // left.
        if (i % 320 >= 256 || i / 320 >= 128) {
            ASSERT_EQ(sheet.pixels[i], 0) << "outside the sprites, at " << i;
        }
    }
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE("sprite " + std::to_string(n));
        // The corners of every sprite are see-through, their middles not;
        // sprites 5 to 8 are 1 to 4 again.
        for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}}) EXPECT_EQ(sheet.pixels[sheetPlace(n, x, y)], 0);
        EXPECT_NE(sheet.pixels[sheetPlace(n, 32, 40)], 0);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                // With four sprites given, cell n repeats cell n % 4. For the first four cells
                // this compares a cell with itself; cells 4 to 7 are where it tests something.
                ASSERT_EQ(sheet.pixels[sheetPlace(n, x, y)], sheet.pixels[sheetPlace(n % 4, x, y)]) << x << ", " << y;
            }
        }
    }
    // The triangle, sprite 2, is upright: narrow at the top, wide at the bottom.
    auto opaqueAcross = [&](int y) {
        // Counts the set pixels of one row as seen on screen. Cells count from 0, so the second
        // sprite is cell 1.
        int count = 0;
        for (int x = 0; x < 64; ++x) count += sheet.pixels[sheetPlace(1, x, y)] != 0;
        return count;
    };
    // Fails if the triangle is upside down, which the corner and middle checks above could miss.
    EXPECT_LT(opaqueAcross(15), opaqueAcross(45));
}

// The capture tool's first frame, where the objects leave the background
// to be seen, against the photo as Pillow resamples it.
TEST_F(PlayerPictures, TheCaptureToolShowsTheBackgroundWithinASmallErrorOfThePhoto)
{
    std::vector<std::string> arguments = {input("photo.jpg")};
    for (const std::string& sprite : sprites(4)) arguments.push_back(sprite);
    ASSERT_EQ(runTool(arguments).status, 0);
    Outcome capture = run({SPRITEDEMO_CAPTURE, "--keys", "\\e", "--png", "frames"});
    ASSERT_EQ(capture.status, 0) << capture.err;
    const DecodedPicture frame = decodePng(readFile("frames/frame-0000.png"));
    ASSERT_EQ(frame.fault, "");
    ASSERT_EQ(frame.width, 320u);
    const Loaded background = loadWithTheDemo("obj16bg.pcx");
    const std::string reference = text(input("reference.rgb"));
    // Plain RGB, three bytes a pixel and no header, so a different size means that the two
    // pictures would be compared out of step.
    ASSERT_EQ(reference.size(), 64000u * 3);

    // Mean errors over blocks of 4 x 4, where dithering averages out.
    std::size_t shown = 0;
    double total = 0, worstBlock = 0;
    for (std::size_t by = 0; by < 200; by += 4) {
        for (std::size_t bx = 0; bx < 320; bx += 4) {
            double sum[3] = {0, 0, 0}, want[3] = {0, 0, 0};
            bool whole = true;
            for (std::size_t y = by; y < by + 4; ++y) {
                for (std::size_t x = bx; x < bx + 4; ++x) {
                    const std::size_t i = y * 320 + x;
                    // Objects are told by palette index: one pixel that differs from the
                    // background file rules out the block. The sums go on regardless and are then
                    // thrown away.
                    whole = whole && frame.indices[i] == background.pixels[i];
                    for (int c = 0; c < 3; ++c) {
                        // An index is looked up in the captured frame's palette, so the comparison
                        // is between colours as shown and not as stored in the sheet.
                        sum[c] += frame.palette[frame.indices[i] * 3 + c];
                        want[c] += static_cast<std::uint8_t>(reference[i * 3 + c]);
                    }
                }
            }
            if (!whole) continue;  // an object over it
            ++shown;
            for (int c = 0; c < 3; ++c) {
                // The sums are subtracted before the sign is dropped, so errors inside a block
                // cancel: one pixel 8 too bright and one 8 too dark add nothing. Dividing by the
                // block's 16 pixels gives a value on the scale of 0 to 255.
                const double error = std::abs(sum[c] - want[c]) / 16;
                total += error;
                worstBlock = std::max(worstBlock, error);
            }
        }
    }
    // 80 x 50 blocks make 4,000. Needing more than half of them also keeps the division below from
    // being by zero.
    ASSERT_GT(shown, 4000u / 2) << "most of the background is seen";
    // Each block that counted has added three errors, one for each component.
    const double mean = total / static_cast<double>(shown * 3);
    EXPECT_LT(mean, 3.0) << "mean error of a component in a 4 x 4 block, of 255";
    EXPECT_LT(worstBlock, 24.0) << "the worst block's error, of 255";
    // Goes into the test report, where the error can be followed while it is still below the
    // limit.
    RecordProperty("meanBlockError", std::to_string(mean));
}

TEST_F(PlayerPictures, OneSheetMakesTheSamePicturesAsItsEightSprites)
{
    std::vector<std::string> arguments = {"-o", "eight", input("photo.jpg")};
    for (const std::string& sprite : sprites(8)) arguments.push_back(sprite);
    ASSERT_EQ(runTool(arguments).status, 0);
    // Uses the long --output where the first run used -o, so both spellings are tried.
    Outcome sheet = runTool({"--output", "sheet", "--sheet", input("photo.jpg"), input("sheet.png")});
    ASSERT_EQ(sheet.status, 0) << sheet.err;
    for (const char* name : {"obj16bg.pcx", "obj16.pcx"}) {
        // The whole files must match, palette included, so cutting the sheet must give the very
        // pixels of the single sprites, in the same order.
        EXPECT_EQ(readFile(std::string("eight/") + name), readFile(std::string("sheet/") + name)) << name;
    }
    // And eight differ from four used twice.
    arguments = {"-o", "four", input("photo.jpg")};
    for (const std::string& sprite : sprites(4)) arguments.push_back(sprite);
    ASSERT_EQ(runTool(arguments).status, 0);
    // Guards the comparison above: were sprites 5 to 8 ignored, the two runs could still agree
    // with each other.
    EXPECT_NE(readFile("four/obj16.pcx"), readFile("eight/obj16.pcx"));
}

TEST_F(PlayerPictures, AColourGivenIsSeeThroughAndIsColourZero)
{
    Outcome outcome = runTool({"--transparent", "#ff00ff", input("photo.jpg"), input("keyed.png")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const Loaded sheet = loadWithTheDemo("obj16.pcx");
    // (2, 32) lies near the left edge, on the coloured ground; (32, 32) in the next check is
    // inside the drawn shape.
    EXPECT_EQ(sheet.pixels[sheetPlace(0, 2, 32)], 0);
    EXPECT_NE(sheet.pixels[sheetPlace(0, 32, 32)], 0);
    // #ff00ff in the demo's 6 bits, as 255 >> 2 is 63. The colour given is kept as entry 0 of the
    // palette.
    EXPECT_EQ((std::vector<std::uint8_t>(sheet.palette.begin(), sheet.palette.begin() + 3)),
              (std::vector<std::uint8_t>{63, 0, 63}));
    // Without it, the magenta ground is solid, and the tool says so.
    outcome = runTool({input("photo.jpg"), input("keyed.png")});
    ASSERT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.err.find(joined({"\"", input("keyed.png"), "\" has nothing see-through"})), std::string::npos)
        << outcome.err;
    EXPECT_NE(loadWithTheDemo("obj16.pcx").pixels[sheetPlace(0, 2, 32)], 0);
}

TEST_F(PlayerPictures, WhatCannotBeMadeIsSaidAndNothingIsWritten)
{
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        // 2 stands for a command line that makes no sense, 1 for a file that cannot be used.
        int status;
        std::string said;
    };
    const std::string photo = input("photo.jpg"), sprite = input("sprite0.png");
    // Eight sprites, the background put in front and one more sprite at the end: nine sprites in
    // ten arguments.
    std::vector<std::string> nine = sprites(8);
    nine.insert(nine.begin(), photo);
    nine.push_back(sprite);
    const Case cases[] = {
        {"no sprites", {photo}, 2, "spritedemo-pictures: no sprites: name the background, then 1 to 8 sprites"},
        {"no pictures", {}, 2, "spritedemo-pictures: no pictures"},
        {"nine sprites", nine, 2, "spritedemo-pictures: 9 sprites: the demo has 8 at most"},
        {"a sheet and a sprite", {"--sheet", photo, sprite, sprite}, 2,
         "spritedemo-pictures: --sheet takes one sheet after the background"},
        {"an unknown fit", {"--sprite-fit", "fill", photo, sprite}, 2,
         "spritedemo-pictures: --sprite-fit takes cover, contain or stretch, not fill"},
        {"a colour that is none", {"--transparent", "pink", photo, sprite}, 2,
         "spritedemo-pictures: --transparent takes a colour as #rrggbb, not pink"},
        {"a broken file", {photo, input("broken.png")}, 1,
         joined({"spritedemo-pictures: \"", input("broken.png"), "\" is a damaged PNG file: "})},
        {"a missing file", {photo, "missing.png"}, 1,
         "spritedemo-pictures: \"missing.png\" cannot be opened: No such file or directory\n"},
        {"a missing background", {"missing.jpg", sprite}, 1,
         "spritedemo-pictures: \"missing.jpg\" cannot be opened: No such file or directory\n"},
        {"a folder", {photo, "."}, 1, "spritedemo-pictures: \".\" is a folder, not a picture\n"},
        {"a GIF picture", {photo, input("anim.gif")}, 1,
         joined({"spritedemo-pictures: \"", input("anim.gif"), "\" is a GIF picture; PNG and JPEG pictures are read\n"})},
        {"a PCX picture", {photo, PICTURES_FOLDER "/obj16.pcx"}, 1,
         "spritedemo-pictures: \"" PICTURES_FOLDER "/obj16.pcx\" is a PCX picture; PNG and JPEG pictures are read\n"},
        {"a sheet too small", {"--sheet", photo, input("tiny.png")}, 1,
         joined({"spritedemo-pictures: \"", input("tiny.png"), "\" is too small a sheet for 4 x 2 sprites\n"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome outcome = runTool(c.arguments);
        EXPECT_EQ(outcome.status, c.status);
        // The message must start the error output, but more may follow. That leaves out wording
        // that is not fixed here, such as the reason a PNG file is damaged.
        EXPECT_EQ(outcome.err.find(c.said), 0u) << outcome.err;
        EXPECT_EQ(outcome.out, "");
        // The cases share one folder, so a picture written by an earlier case would be found here
        // too.
        EXPECT_FALSE(fs::exists("obj16.pcx") || fs::exists("obj16bg.pcx"));
    }
}

// Files cut short and bytes changed: each is read whole or refused with a
// reason, never read past (the sanitize preset runs this under ASan).
TEST_F(PlayerPictures, DamagedFilesAreReadOrRefusedWithAReason)
{
    // A fixed seed makes the same damage on every run, so a failure can be repeated.
    std::mt19937 random(2027);
    for (const char* name : {"photo.jpg", "sprite0.png"}) {
        const Bytes whole = readFile(input(name));
        ASSERT_FALSE(whole.empty());
        int refused = 0;
        for (int trial = 0; trial < 150; ++trial) {
            Bytes file = whole;
            if (trial % 2 == 0) {
                // The remainder is below the size, so the file does get shorter, and it may end up
                // empty.
                file.resize(random() % file.size());
            } else {
                // Changes one to eight bytes. A place may be hit twice or get the value it had, so
                // a file can come through unharmed, and reading it is then right.
                for (int flips = 1 + random() % 8; flips > 0; --flips) {
                    file[random() % file.size()] = static_cast<std::uint8_t>(random());
                }
            }
            const own_pictures::ReadPicture read = own_pictures::decodePicture(file);
            // An empty problem means success and promises a full picture of four bytes a pixel;
            // with a problem, no part of a picture may be handed back.
            if (read.problem.empty()) {
                ASSERT_EQ(read.picture.rgba.size(), read.picture.width * read.picture.height * 4) << name << trial;
                ASSERT_GT(read.picture.width, 0u);
            } else {
                ++refused;
                EXPECT_TRUE(read.picture.rgba.empty());
            }
            // Given the same damaged bytes, PNG files included, the Exif reader must still answer
            // with one of the eight orientations.
            const int orientation = own_pictures::exifOrientation(file);
            ASSERT_TRUE(orientation >= 1 && orientation <= 8);
        }
        // Counted for each format, so the test cannot pass with a reader that accepts everything.
        EXPECT_GT(refused, 0) << name << ": some of them are refused";
    }
}

TEST_F(PlayerPictures, HelpSaysHowTheSheetIsLaidOutAndEveryOption)
{
    Outcome outcome = runTool({"--help"});
    EXPECT_EQ(outcome.status, 0);
    for (const char* wanted : {"usage: spritedemo-pictures", "4 columns and 2 rows", "64 x 64", "colour 0", "--sheet",
                               "--output", "--transparent", "--background-fit", "--sprite-fit", "--dither",
                               "--square-pixels", "cover", "contain"}) {
        // Looks for the words anywhere in the text, so the help can be laid out anew without
        // breaking the test.
        EXPECT_NE(outcome.out.find(wanted), std::string::npos) << wanted;
    }
}

// Pictures made in the test, RGBA, each pixel drawn by pixelAt.
template <typename Draw>
own_pictures::RgbaPicture drawn(std::size_t width, std::size_t height, Draw pixelAt)
{
    own_pictures::RgbaPicture picture{width, height, Bytes(width * height * 4)};
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            // pixelAt gets column and row and returns red, green, blue and alpha, stored row by
            // row in that order.
            const std::array<std::uint8_t, 4> pixel = pixelAt(x, y);
            std::copy(pixel.begin(), pixel.end(), picture.rgba.begin() + static_cast<std::ptrdiff_t>((y * width + x) * 4));
        }
    }
    return picture;
}

const std::uint8_t* pixelOf(const own_pictures::RgbaPicture& picture, std::size_t x, std::size_t y)
{
    // Points into the picture, which must outlive the pointer, so a temporary must not be passed
    // with the result kept. x and y are not checked.
    return picture.rgba.data() + (y * picture.width + x) * 4;
}

TEST(PlayerPicturesFit, ThePhotosShapeAsTheScreenShowsIt)
{
    using own_pictures::Fit;
    // 640 x 480 with a red band along the top 5 per cent: a 4:3 picture
    // fills the 4:3 screen, nothing cut; with square pixels, cover cuts the
    // top and bottom.
    auto banded = drawn(640, 480, [](std::size_t, std::size_t y) {
        return y < 24 ? std::array<std::uint8_t, 4>{255, 0, 0, 255} : std::array<std::uint8_t, 4>{0, 0, 255, 255};
    });
    // The 480 rows become 200, so the band of 24 rows becomes 10 and row 3 is red.
    auto screen = own_pictures::fitPicture(banded, 320, 200, Fit::cover, own_pictures::screenPixelAspect);
    EXPECT_EQ(pixelOf(screen, 160, 3)[0], 255);
    EXPECT_EQ(pixelOf(screen, 160, 100)[2], 255);
    // To cover 320 columns the picture is halved to 320 x 240, and 20 rows go from the top and
    // from the bottom. The band is 12 rows by then and goes with them.
    auto square = own_pictures::fitPicture(banded, 320, 200, Fit::cover, 1.0);
    EXPECT_EQ(pixelOf(square, 160, 3)[0], 0) << "the band is cut off";

    // A wide picture contained: see-through margins above and below, none
    // at the sides.
    auto wide = drawn(320, 100, [](std::size_t, std::size_t) { return std::array<std::uint8_t, 4>{9, 9, 9, 255}; });
    // With square pixels 320 x 100 would shrink to 64 x 20. The screen's aspect changes that
    // height somewhat, but rows 0 and 63 stay in the margins and row 32 in the picture.
    auto contained = own_pictures::fitPicture(wide, 64, 64, Fit::contain, own_pictures::screenPixelAspect);
    EXPECT_EQ(pixelOf(contained, 32, 0)[3], 0);
    EXPECT_EQ(pixelOf(contained, 32, 63)[3], 0);
    EXPECT_EQ(pixelOf(contained, 0, 32)[3], 255);
    EXPECT_EQ(pixelOf(contained, 63, 32)[0], 9);
    auto stretched = own_pictures::fitPicture(wide, 64, 64, Fit::stretch, own_pictures::screenPixelAspect);
    // Stretch ignores the shape, so the row that was margin above is now solid.
    EXPECT_EQ(pixelOf(stretched, 32, 0)[3], 255);

    // Averaged down: a checkerboard of black and white is grey; a
    // see-through pixel adds nothing to the colour beside it.
    auto checks = drawn(128, 128, [](std::size_t x, std::size_t y) {
        const std::uint8_t value = (x + y) % 2 ? 255 : 0;
        return std::array<std::uint8_t, 4>{value, value, value, 255};
    });
    // Each pixel of the result takes in 2 x 2 of the checkerboard, two black and two white, for a
    // mean of 127.5. Picking single pixels would give 0 or 255.
    auto grey = own_pictures::fitPicture(checks, 64, 64, Fit::stretch, 1.0);
    EXPECT_NEAR(pixelOf(grey, 30, 30)[0], 128, 2);
    auto half = drawn(128, 128, [](std::size_t x, std::size_t) {
        return x % 2 ? std::array<std::uint8_t, 4>{0, 0, 0, 0} : std::array<std::uint8_t, 4>{200, 10, 10, 255};
    });
    auto edge = own_pictures::fitPicture(half, 64, 64, Fit::stretch, 1.0);
    // Colour is weighted by alpha. A plain mean of 200 and the clear pixel's 0 would be 100 and
    // put dark rims around sprites; alpha itself is averaged to about half.
    EXPECT_EQ(pixelOf(edge, 30, 30)[0], 200);
    EXPECT_NEAR(pixelOf(edge, 30, 30)[3], 128, 2);

    // The target's very size is taken pixel for pixel.
    auto exact = drawn(64, 64, [](std::size_t x, std::size_t y) {
        return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7, 255};
    });
    // Holds even for cover with the screen's aspect, which would otherwise rescale the picture and
    // blur it.
    EXPECT_EQ(own_pictures::fitPicture(exact, 64, 64, Fit::cover, own_pictures::screenPixelAspect).rgba, exact.rgba);
}

TEST(PlayerPicturesPalette, FewColoursAreKeptExactlyAndManyAreSpreadWell)
{
    // 200 colours the VGA shows: each is one of the palette, and each pixel
    // is mapped to its own, dithered or not.
    auto few = drawn(200, 10, [](std::size_t x, std::size_t) {
        // x % 64 and x / 64 together differ for each x, so the 200 columns have 200 different
        // colours, whatever the third component does.
        return std::array<std::uint8_t, 4>{own_pictures::widened(static_cast<std::uint8_t>(x % 64)),
                                           own_pictures::widened(static_cast<std::uint8_t>(x / 64 * 20)),
                                           own_pictures::widened(static_cast<std::uint8_t>(63 - x % 50)), 255};
    });
    // At most 255 colours, because index 0 is kept for see-through pixels.
    const auto colours = own_pictures::choosePalette({&few}, 255);
    EXPECT_EQ(colours.size(), 200u);
    for (auto dither : {own_pictures::Dither::none, own_pictures::Dither::floydSteinberg}) {
        // The 1 is the index of the palette's first colour, so index i stands for colours[i - 1]
        // in the checks below.
        const auto indices = own_pictures::mapToPalette(few, colours, 1, dither);
        for (std::size_t i = 0; i < indices.size(); ++i) {
            ASSERT_GE(indices[i], 1);
            const auto& colour = colours[indices[i] - 1];
            // With an exact match for each pixel there is no error to pass on, so dithering must
            // change nothing.
            for (int c = 0; c < 3; ++c) ASSERT_EQ(own_pictures::widened(colour[c]), few.rgba[i * 4 + c]) << i;
        }
    }
    // A smooth ramp of 4,096 colours in 255: every pixel within a few
    // steps of its own colour.
    auto ramp = drawn(256, 16, [](std::size_t x, std::size_t y) {
        return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y * 16),
                                           static_cast<std::uint8_t>(255 - x), 255};
    });
    const auto spread = own_pictures::choosePalette({&ramp}, 255);
    EXPECT_LE(spread.size(), 255u);
    // Without dithering, which shifts pixels from their nearest colour on purpose and would make
    // the worst distance say little about the palette.
    const auto mapped = own_pictures::mapToPalette(ramp, spread, 1, own_pictures::Dither::none);
    int worst = 0;
    for (std::size_t i = 0; i < mapped.size(); ++i) {
        for (int c = 0; c < 3; ++c) {
            // The largest error of any single component, out of 255, over the whole picture.
            worst = std::max(worst, std::abs(own_pictures::widened(spread[mapped[i] - 1][c]) - ramp.rgba[i * 4 + c]));
        }
    }
    EXPECT_LE(worst, 20);
    // See-through pixels are 0 and take no colour.
    auto clear = drawn(4, 4, [](std::size_t, std::size_t) { return std::array<std::uint8_t, 4>{50, 50, 50, 10}; });
    EXPECT_TRUE(own_pictures::choosePalette({&clear}, 255).empty());
    EXPECT_EQ(own_pictures::mapToPalette(clear, spread, 1, own_pictures::Dither::floydSteinberg), Bytes(16, 0));
}

TEST(PlayerPicturesExif, EachOrientationIsTurnedUpright)
{
    // A picture 3 wide and 2 tall as it is to be seen, its pixels counting
    // 1 to 6; stored as a camera stores it for each orientation.
    const Bytes seen = {1, 2, 3, 4, 5, 6};
    struct Case {
        int orientation;
        std::size_t width, height;
        Bytes stored;
    };
    // Orientations 5 to 8 are stored on their side, 2 wide and 3 tall. For 6 the rows are 3 6, 2 5
    // and 1 4; a quarter turn clockwise reads the first column from the bottom up and gives 1 2 3.
    const Case cases[] = {
        {1, 3, 2, {1, 2, 3, 4, 5, 6}}, {2, 3, 2, {3, 2, 1, 6, 5, 4}}, {3, 3, 2, {6, 5, 4, 3, 2, 1}},
        {4, 3, 2, {4, 5, 6, 1, 2, 3}}, {5, 2, 3, {1, 4, 2, 5, 3, 6}}, {6, 2, 3, {3, 6, 2, 5, 1, 4}},
        {7, 2, 3, {6, 3, 5, 2, 4, 1}}, {8, 2, 3, {4, 1, 5, 2, 6, 3}},
    };
    for (const Case& c : cases) {
        own_pictures::RgbaPicture stored{c.width, c.height, {}};
        // The red component carries the pixel's number, and i * 4 finds it again below.
        for (std::uint8_t value : c.stored) stored.rgba.insert(stored.rgba.end(), {value, 0, 0, 255});
        const auto upright = own_pictures::turnUpright(stored, c.orientation);
        ASSERT_EQ(upright.width, 3u) << c.orientation;
        Bytes values;
        for (std::size_t i = 0; i < 6; ++i) values.push_back(upright.rgba[i * 4]);
        EXPECT_EQ(values, seen) << "orientation " << c.orientation;
    }

    // The tag found in an Exif block of either byte order, and nothing
    // read past a block that claims more than the file holds.
    auto jpegWith = [](Bytes tiff) {
        Bytes file = {0xFF, 0xD8, 0xFF, 0xE1};
        // The length counts its own two bytes and the six of the Exif mark as well as the block:
        // 26 bytes of TIFF data make 34.
        const std::size_t length = tiff.size() + 8;
        file.push_back(static_cast<std::uint8_t>(length >> 8));
        file.push_back(static_cast<std::uint8_t>(length));
        // The explicit 6 keeps the two zero bytes, at which a string made from the literal alone
        // would stop.
        for (char c : std::string("Exif\0\0", 6)) file.push_back(static_cast<std::uint8_t>(c));
        file.insert(file.end(), tiff.begin(), tiff.end());
        // A start-of-scan marker ends the part of a JPEG file in which Exif data is looked for.
        file.insert(file.end(), {0xFF, 0xDA, 0, 2});
        return file;
    };
    // II means low byte first. The directory at offset 8 has one entry: tag 0x0112, orientation,
    // type 3 for a 16-bit number, count 1, value 6.
    const Bytes little = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0};
    // The same layout with the high byte first. The 16-bit value sits in the first two of its four
    // bytes, so 0, 8 reads as 8.
    const Bytes big = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 8, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(own_pictures::exifOrientation(jpegWith(little)), 6);
    EXPECT_EQ(own_pictures::exifOrientation(jpegWith(big)), 8);
    Bytes claimsMore = jpegWith(little);
    // Byte 4 is the high byte of the block's length, which now claims 0x7F22, or 32,546 bytes, in
    // a file of 42. The answer is then 1, the orientation that needs no turn.
    claimsMore[4] = 0x7F;
    EXPECT_EQ(own_pictures::exifOrientation(claimsMore), 1);
    Bytes manyEntries = jpegWith(little);
    manyEntries[18] = 0xFF;  // the entry count
    manyEntries[19] = 0xFF;
    manyEntries[20] = 0;  // and no orientation tag among those there
    EXPECT_EQ(own_pictures::exifOrientation(manyEntries), 1);
    // A file that ends right after its opening marker has no block to look at and also gives 1.
    EXPECT_EQ(own_pictures::exifOrientation(Bytes{0xFF, 0xD8}), 1);
}

}  // namespace
