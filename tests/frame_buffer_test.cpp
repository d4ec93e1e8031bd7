// The video services: copyBytes, the fills, the colour table, the mode,
// cutRectangle, and the window update and clear.
#include "display/frame_buffer.h"
#include "display/window_services.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Never 0 and never the untouched mark, so a byte shows whether it came from
// here, and a shift by any small distance changes it.
std::uint8_t patternAt(std::size_t offset) { return static_cast<std::uint8_t>(1 + offset % 199); }
constexpr std::uint8_t untouched = 0xEE;

Bytes patternFrame()
{
    Bytes frame(frameBytes);
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = patternAt(i);
    return frame;
}

// --- copyBytes ---

TEST(CopyBytes, CountZeroCopiesNothing)
{
    Bytes source(16, 7);
    Bytes destination(16, untouched);
    copyBytes(source.data(), destination.data(), 0);
    EXPECT_EQ(destination, Bytes(16, untouched));
}

struct OverlapCase {
    std::size_t source, destination, count;
};
std::ostream& operator<<(std::ostream& out, const OverlapCase& c)
{
    return out << "from " << c.source << " to " << c.destination << ", " << c.count << " bytes";
}

class CopyBytesOverlap : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(CopyBytesOverlap, EqualsACopyThroughATemporaryArea)
{
    const OverlapCase& c = GetParam();
    Bytes buffer(1024);
    for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = patternAt(i);
    Bytes expected = buffer;
    Bytes temporary(buffer.begin() + static_cast<std::ptrdiff_t>(c.source),
                    buffer.begin() + static_cast<std::ptrdiff_t>(c.source + c.count));
    std::copy(temporary.begin(), temporary.end(), expected.begin() + static_cast<std::ptrdiff_t>(c.destination));

    copyBytes(buffer.data() + c.source, buffer.data() + c.destination, static_cast<std::uint16_t>(c.count));
    EXPECT_EQ(buffer, expected);
}

INSTANTIATE_TEST_SUITE_P(BothDirections, CopyBytesOverlap,
                         ::testing::Values(OverlapCase{0, 1, 500},     // source lower, by one byte
                                           OverlapCase{10, 300, 700},  // source lower, odd count
                                           OverlapCase{1, 0, 500},     // source higher, by one byte
                                           OverlapCase{301, 10, 701},  // source higher, odd addresses
                                           OverlapCase{64, 64, 900}));  // the same place

// --- fillFrame and clearFrame ---

TEST(Fills, FillFrameWithZeroAndClearFrameLeaveTheSameBuffer)
{
    Bytes filled = patternFrame();
    Bytes cleared = patternFrame();
    fillFrame(filled.data(), 0);
    clearFrame(cleared.data());
    EXPECT_EQ(filled, cleared);
    EXPECT_EQ(cleared, Bytes(frameBytes, 0));
}

TEST(Fills, FillFrameStoresTheValueIntoEveryByte)
{
    Bytes frame = patternFrame();
    fillFrame(frame.data(), 0xA7);
    EXPECT_EQ(frame, Bytes(frameBytes, 0xA7));
}

// --- setPalette and setVideoMode ---

class VideoBios : public ::testing::Test {
protected:
    void SetUp() override { headless::begin({}); }
    void TearDown() override { headless::end(); }
};

TEST_F(VideoBios, SetPaletteSetsAll256RegistersAsTheyArePassed)
{
    // Components up to 255: the DAC keeps their low six bits. A program that
    // clamped or shifted them would show here (200 would not become 8).
    Palette palette;
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i * 7 + 3);
    setPalette(palette);
    const auto& registers = headless::colourRegisters();
    for (std::size_t i = 0; i < palette.size(); ++i) {
        ASSERT_EQ(registers[i], palette[i] & 0x3F) << "component " << i;
    }
}

TEST_F(VideoBios, SetVideoModeTakesTheLowByteOfItsArgument)
{
    setVideoMode(0x1213);
    EXPECT_EQ(headless::videoMode(), 0x13);
    setVideoMode(0xFF03);
    EXPECT_EQ(headless::videoMode(), 0x03);
}

// --- cutRectangle ---

TEST(CutRectangle, A64By64RectangleAt192By64TakesRows64To127AndColumns192To255)
{
    // One source says which column a byte came from, the other which row.
    Bytes columns(frameBytes);
    Bytes rows(frameBytes);
    for (std::size_t i = 0; i < frameBytes; ++i) {
        columns[i] = static_cast<std::uint8_t>(i % 320);
        rows[i] = static_cast<std::uint8_t>(i / 320);
    }
    Bytes fromColumns(64 * 64, untouched);
    Bytes fromRows(64 * 64, untouched);
    cutRectangle(192, 64, columns.data(), fromColumns.data(), 64, 64);
    cutRectangle(192, 64, rows.data(), fromRows.data(), 64, 64);
    for (std::size_t i = 0; i < 64; ++i) {
        for (std::size_t j = 0; j < 64; ++j) {
            ASSERT_EQ(fromColumns[i * 64 + j], 192 + j) << "row " << i << " column " << j;
            ASSERT_EQ(fromRows[i * 64 + j], 64 + i) << "row " << i << " column " << j;
        }
    }
}

struct CutCase {
    std::int16_t x, y;
    std::uint16_t width, height;
};
std::ostream& operator<<(std::ostream& out, const CutCase& c)
{
    return out << c.width << " x " << c.height << " at " << c.x << ", " << c.y;
}

class CutRectangleOutside : public ::testing::TestWithParam<CutCase> {};

// Bytes whose offset (y + i) * 320 + x + j lies in the source are taken as
// the formula says (one that sticks out at the side runs into the next
// row); the others are not read and leave the bitmap as it was.
TEST_P(CutRectangleOutside, TakesTheBytesInsideTheSourceAndLeavesTheRest)
{
    const CutCase& c = GetParam();
    Bytes source = patternFrame();
    Bytes bitmap(std::size_t{c.width} * c.height, untouched);
    cutRectangle(c.x, c.y, source.data(), bitmap.data(), c.width, c.height);
    for (std::int32_t i = 0; i < c.height; ++i) {
        for (std::int32_t j = 0; j < c.width; ++j) {
            std::int32_t offset = (c.y + i) * 320 + c.x + j;
            std::uint8_t expected = offset >= 0 && offset < frameBytes ? patternAt(static_cast<std::size_t>(offset))
                                                                       : untouched;
            ASSERT_EQ(bitmap[static_cast<std::size_t>(i * c.width + j)], expected) << "row " << i << " column " << j;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Edges, CutRectangleOutside,
                         ::testing::Values(CutCase{300, 190, 40, 20},  // bottom right
                                           CutCase{-5, -3, 20, 10},    // top left
                                           CutCase{0, 199, 320, 2},    // the last row and one past it
                                           CutCase{-32768, -32768, 64, 64}, CutCase{32767, 32767, 64, 64},
                                           CutCase{0, -300, 320, 600}));  // taller than the source

// --- putWindow and clearWindow ---

struct WindowCase {
    std::int16_t x, y;
    std::uint16_t width, height;
};
std::ostream& operator<<(std::ostream& out, const WindowCase& c)
{
    return out << c.width << " x " << c.height << " at " << c.x << ", " << c.y;
}

// The offsets that the window services address: the start y * 320 + x in
// unsigned 16-bit arithmetic, width / 2 words a row, rows 320 apart, the
// offset wrapping at 65,536. Only those below 64,000 are inside a buffer.
std::vector<bool> windowBytes(const WindowCase& c)
{
    std::vector<bool> covered(65536, false);
    std::uint16_t rowStart = static_cast<std::uint16_t>(c.y * 320 + c.x);
    for (std::uint32_t row = 0; row < c.height; ++row) {
        for (std::uint32_t k = 0; k < (c.width / 2u) * 2u; ++k) {
            covered[(rowStart + k) & 0xFFFF] = true;
        }
        rowStart = static_cast<std::uint16_t>(rowStart + 320);
    }
    return covered;
}

// The display memory with every byte marked untouched.
std::uint8_t* markedDisplay()
{
    std::uint8_t* display = platform::displayMemory();
    std::memset(display, untouched, platform::displayMemorySize);
    return display;
}

class WindowServices : public ::testing::TestWithParam<WindowCase> {
protected:
    void SetUp() override { headless::begin({}); }
    void TearDown() override { headless::end(); }
};

TEST_P(WindowServices, PutWindowCopiesTheAddressedBytesInsideTheFrameAndNoOthers)
{
    Bytes source = patternFrame();
    std::uint8_t* display = markedDisplay();
    putWindow(GetParam().x, GetParam().y, GetParam().width, GetParam().height, source.data());
    std::vector<bool> covered = windowBytes(GetParam());
    for (std::size_t offset = 0; offset < platform::displayMemorySize; ++offset) {
        bool copied = covered[offset] && offset < frameBytes;
        ASSERT_EQ(display[offset], copied ? patternAt(offset) : untouched) << "offset " << offset;
    }
}

TEST_P(WindowServices, ClearWindowZeroesTheAddressedBytesInsideTheFrameAndNoOthers)
{
    Bytes frame = patternFrame();
    clearWindow(GetParam().x, GetParam().y, GetParam().width, GetParam().height, frame.data());
    std::vector<bool> covered = windowBytes(GetParam());
    for (std::size_t offset = 0; offset < frameBytes; ++offset) {
        ASSERT_EQ(frame[offset], covered[offset] ? 0 : patternAt(offset)) << "offset " << offset;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, WindowServices,
    ::testing::Values(WindowCase{10, 20, 30, 5},        // inside
                      WindowCase{0, 0, 320, 200},       // the whole frame
                      WindowCase{0, 199, 320, 3},       // below the last row: offsets 64,000 up
                      WindowCase{7, -2, 33, 4},         // above the first row: the offset wraps round
                      WindowCase{310, 50, 20, 2},       // off the right edge: runs into the next row
                      WindowCase{-1, 0, 4, 1},          // starts at 65,535, goes on at 0
                      WindowCase{0, 250, 64, 40},       // wholly below: 80,000 wraps to 14,464
                      WindowCase{100, 100, 65535, 3},   // rows wider than the segment
                      WindowCase{3, 5, 6, 65535},       // every row start the 16-bit offset can reach
                      WindowCase{-32768, 32767, 320, 300}));

// The rules spelled out on their own, without the offset model.
// The rules spelled out on their own, without the offset model: both
// services on the same rectangle, putWindow from source_ into the display,
// clearWindow in frame_.
class WindowRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless::begin({});
        display_ = markedDisplay();
    }
    void TearDown() override { headless::end(); }

    void both(std::int16_t x, std::int16_t y, std::uint16_t width, std::uint16_t height)
    {
        putWindow(x, y, width, height, source_.data());
        clearWindow(x, y, width, height, frame_.data());
    }
    std::ptrdiff_t untouchedInDisplay() const
    {
        return std::count(display_, display_ + platform::displayMemorySize, untouched);
    }

    Bytes source_ = patternFrame();
    Bytes frame_ = patternFrame();
    std::uint8_t* display_ = nullptr;
};

TEST_F(WindowRules, AnOddWidthLeavesTheRightmostColumnAndAWidthOfOneChangesNothing)
{
    both(40, 10, 5, 3);
    for (std::size_t row = 10; row < 13; ++row) {
        for (std::size_t column = 40; column < 44; ++column) {
            EXPECT_EQ(display_[row * 320 + column], patternAt(row * 320 + column));
            EXPECT_EQ(frame_[row * 320 + column], 0);
        }
        EXPECT_EQ(display_[row * 320 + 44], untouched);
        EXPECT_NE(frame_[row * 320 + 44], 0);
    }
    EXPECT_EQ(untouchedInDisplay(), static_cast<std::ptrdiff_t>(platform::displayMemorySize - 3 * 4));

    Bytes before = frame_;
    both(60, 10, 1, 3);
    EXPECT_EQ(untouchedInDisplay(), static_cast<std::ptrdiff_t>(platform::displayMemorySize - 3 * 4));
    EXPECT_EQ(frame_, before);
}

TEST_F(WindowRules, AHeightOfZeroDoesNothing)
{
    both(0, 0, 320, 0);
    EXPECT_EQ(untouchedInDisplay(), static_cast<std::ptrdiff_t>(platform::displayMemorySize));
    EXPECT_EQ(frame_, patternFrame());
}

TEST_F(WindowRules, RowsAboveAndBelowTheFrameAreDroppedWhileTheOthersLandInPlace)
{
    // Rows -2 to 201 of columns 100 to 107: rows 0 to 199 change, and no
    // other byte does, in the display's last 1,536 bytes neither.
    both(100, -2, 8, 204);
    for (std::size_t offset = 0; offset < platform::displayMemorySize; ++offset) {
        bool inside = offset < frameBytes && offset % 320 >= 100 && offset % 320 < 108;
        ASSERT_EQ(display_[offset], inside ? patternAt(offset) : untouched) << "offset " << offset;
        if (offset < frameBytes) {
            ASSERT_EQ(frame_[offset], inside ? 0 : patternAt(offset)) << "offset " << offset;
        }
    }
}

}  // namespace
