#include "platform/web/canvas.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

web::Palette testRegisters()
{
    web::Palette registers{};
    for (int i = 0; i < 256; ++i) {
        registers[i * 3] = static_cast<std::uint8_t>(i & 63);
        registers[i * 3 + 1] = static_cast<std::uint8_t>((i >> 2) & 63);
        registers[i * 3 + 2] = static_cast<std::uint8_t>(63 - (i & 63));
    }
    return registers;
}

std::vector<std::uint8_t> testPicture()
{
    std::vector<std::uint8_t> pixels(web::pictureBytes);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>((i * 7 + i / 320) & 0xFF);
    return pixels;
}

TEST(CanvasColours, EachPixelTakesTheColourOfItsIndexOpaque)
{
    web::Palette registers = testRegisters();
    // One more byte of display memory than the picture: it is not shown.
    std::vector<std::uint8_t> pixels = testPicture();
    pixels.push_back(1);
    auto canvas = std::make_unique<web::CanvasPixels>();
    canvas->fill(0xEE);
    web::convertFrame(pixels.data(), &registers, canvas.get());
    for (std::size_t i = 0; i < web::pictureBytes; ++i) {
        const std::uint8_t index = pixels[i];
        const std::uint8_t* out = canvas->data() + i * 4;
        ASSERT_EQ(out[0], platform::expandComponent(registers[index * 3])) << "pixel " << i;
        ASSERT_EQ(out[1], platform::expandComponent(registers[index * 3 + 1])) << "pixel " << i;
        ASSERT_EQ(out[2], platform::expandComponent(registers[index * 3 + 2])) << "pixel " << i;
        ASSERT_EQ(out[3], 255) << "pixel " << i;
    }
}

// Pixels changed, by their offsets in the picture, and the rows that must be
// drawn again for them.
struct Change {
    const char* what;
    std::vector<std::size_t> offsets;
    web::Rows rows;
};

TEST(CanvasRows, TheRowsFromTheFirstChangeToTheLast)
{
    const Change cases[] = {
        {"nothing", {}, {0, 0}},
        {"the first pixel", {0}, {0, 1}},
        {"the last pixel", {web::pictureBytes - 1}, {199, 200}},
        {"the last pixel of row 0 and the first of row 1", {319, 320}, {0, 2}},
        {"a pixel in the middle of a word", {37 * 320 + 13}, {37, 38}},
        {"rows 10 and 150, the rows between them unchanged", {10 * 320 + 5, 150 * 320 + 300}, {10, 151}},
        {"the first and the last pixel", {0, web::pictureBytes - 1}, {0, 200}},
    };
    const std::vector<std::uint8_t> before = testPicture();
    for (const Change& c : cases) {
        std::vector<std::uint8_t> after = before;
        for (std::size_t offset : c.offsets) after[offset] ^= 0x5A;
        web::Rows rows = web::changedRows(before.data(), after.data());
        EXPECT_EQ(rows.first, c.rows.first) << c.what;
        EXPECT_EQ(rows.end, c.rows.end) << c.what;
        EXPECT_EQ(web::noRows(rows), c.offsets.empty()) << c.what;
    }
}

// The canvas kept up to date frame by frame holds what converting each
// frame whole gives, and only the rows that changed are converted.
TEST(CanvasRows, AFrameBroughtUpToDateIsTheFrameConvertedWhole)
{
    web::Palette registers = testRegisters();
    auto shown = std::make_unique<platform::ShownPicture>();
    auto canvas = std::make_unique<web::CanvasPixels>();
    auto whole = std::make_unique<web::CanvasPixels>();
    std::vector<std::uint8_t> pixels = testPicture();
    // Brings the canvas up to date and keeps the picture as shown.
    auto show = [&](bool current) {
        web::Rows rows = web::updateCanvas(pixels.data(), &registers, shown.get(), current, canvas.get());
        std::copy(pixels.begin(), pixels.end(), shown->pixels.begin());
        shown->dac = registers;
        web::convertFrame(pixels.data(), &registers, whole.get());
        return rows;
    };
    auto expectRows = [](web::Rows rows, int first, int end, const char* what) {
        EXPECT_EQ(rows.first, first) << what;
        EXPECT_EQ(rows.end, end) << what;
    };

    canvas->fill(0xEE);
    expectRows(show(false), 0, 200, "the first frame");
    EXPECT_TRUE(*canvas == *whole);

    // A byte of row 0 spoilt shows which rows are converted again: it stays
    // spoilt while row 0 is not.
    (*canvas)[0] ^= 1;
    expectRows(show(true), 0, 0, "the same frame");
    pixels[120 * 320 + 7] ^= 0x33;
    pixels[121 * 320 + 319] ^= 0x33;
    expectRows(show(true), 120, 122, "two pixels changed");
    EXPECT_EQ((*canvas)[0], (*whole)[0] ^ 1) << "row 0 was converted again";
    (*canvas)[0] ^= 1;
    EXPECT_TRUE(*canvas == *whole);

    registers[5 * 3 + 1] ^= 0x11;
    expectRows(show(true), 0, 200, "a colour register changed, no pixel");
    EXPECT_TRUE(*canvas == *whole);

    canvas->fill(0);
    expectRows(show(false), 0, 200, "the same frame into a blanked canvas");
    EXPECT_TRUE(*canvas == *whole);
}

}  // namespace
