// The transparency-run packer, read back by a small unpacker of its own.
#include "image/pack.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Record {
    bool transparent;
    std::uint32_t count;
    Bytes pixels;  // opaque records only
};

// Splits a packed form into its records, or says what is wrong with it.
std::optional<std::vector<Record>> records(const std::uint8_t* packed, std::size_t size, std::string* fault)
{
    std::vector<Record> found;
    std::size_t at = 0;
    while (at < size) {
        std::uint8_t head = packed[at++];
        std::uint32_t count = head & 0x7F;
        if (count == 0) {
            *fault = "a record of no pixels at byte " + std::to_string(at - 1);
            return std::nullopt;
        }
        if (head & 0x80) {
            if (at == size || packed[at] != 0) {
                *fault = "a transparent record not followed by 0 at byte " + std::to_string(at - 1);
                return std::nullopt;
            }
            ++at;
            found.push_back({true, count, {}});
            continue;
        }
        if (size - at < count) {
            *fault = "an opaque record cut short at byte " + std::to_string(at - 1);
            return std::nullopt;
        }
        Record record{false, count, Bytes(packed + at, packed + at + count)};
        for (std::uint8_t pixel : record.pixels) {
            if (pixel == 0) {
                *fault = "a 0 in an opaque record at byte " + std::to_string(at - 1);
                return std::nullopt;
            }
        }
        at += count;
        found.push_back(std::move(record));
    }
    return found;
}

Bytes unpack(const std::vector<Record>& found)
{
    Bytes picture;
    for (const Record& record : found) {
        if (record.transparent) {
            picture.insert(picture.end(), record.count, 0);
        } else {
            picture.insert(picture.end(), record.pixels.begin(), record.pixels.end());
        }
    }
    return picture;
}

class PackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless::begin({});
        picture_.assign(frameBytes, 0);
        image_ = PcxImage{};
        image_.pixels = picture_.data();
    }
    void TearDown() override { headless::end(); }

    // Packs the picture and reads the records back.
    std::vector<Record> pack()
    {
        EXPECT_EQ(packTransparentRuns(&image_), 0);
        std::string fault;
        auto found = records(image_.packed, image_.packedSize, &fault);
        EXPECT_TRUE(found) << fault;
        return found.value_or(std::vector<Record>{});
    }

    Bytes picture_;
    PcxImage image_{};
};

TEST_F(PackTest, AllZeroIs503RecordsOf127AndALastOf119)
{
    std::vector<Record> found = pack();
    ASSERT_EQ(found.size(), 504u);
    EXPECT_EQ(image_.packedSize, 504 * 2);
    for (std::size_t i = 0; i < 503; ++i) {
        ASSERT_EQ(image_.packed[2 * i], 255) << "record " << i;
        ASSERT_EQ(image_.packed[2 * i + 1], 0) << "record " << i;
    }
    EXPECT_EQ(image_.packed[1006], 247);
    EXPECT_EQ(image_.packed[1007], 0);
}

TEST_F(PackTest, NoZeroIs503OpaqueRecordsOf127AndALastOf119)
{
    for (std::size_t i = 0; i < picture_.size(); ++i) picture_[i] = static_cast<std::uint8_t>(1 + i % 255);
    std::vector<Record> found = pack();
    ASSERT_EQ(found.size(), 504u);
    EXPECT_EQ(image_.packedSize, 503 * 128 + 120);
    for (std::size_t i = 0; i < 504; ++i) {
        ASSERT_FALSE(found[i].transparent) << "record " << i;
        ASSERT_EQ(found[i].count, i < 503 ? 127u : 119u) << "record " << i;
    }
    EXPECT_EQ(image_.packed[0], 127);
    EXPECT_EQ(image_.packed[128], 127);
    EXPECT_EQ(image_.packed[503 * 128], 119);
    EXPECT_EQ(unpack(found), picture_);
}

TEST_F(PackTest, ASingleOpaquePixelBetweenZerosIsTheRecordOneThenItsValue)
{
    // Pixel 1,000: after seven full transparent records and one of 111.
    picture_[1000] = 0x9D;
    std::vector<Record> found = pack();
    ASSERT_EQ(found.size(), 8u + 1u + 497u);
    EXPECT_EQ(found[7].count, 111u);
    EXPECT_EQ(image_.packed[16], 1);
    EXPECT_EQ(image_.packed[17], 0x9D);
    EXPECT_EQ(unpack(found), picture_);
}

// Pictures of every texture from solid to sparse come back as they were;
// runs of exactly 127, 128 and 254 pixels sit at the breaks.
TEST_F(PackTest, EveryPictureComesBackAsItWas)
{
    std::mt19937 random(7);
    const int zeroShares[] = {0, 1, 10, 50, 90, 99, 100};
    for (int share : zeroShares) {
        std::uniform_int_distribution<int> percent(0, 99);
        std::uniform_int_distribution<int> colour(1, 255);
        std::uniform_int_distribution<int> stretch(1, 300);
        std::size_t i = 0;
        while (i < picture_.size()) {
            bool zero = percent(random) < share;
            std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(stretch(random)), picture_.size() - i);
            for (std::size_t k = 0; k < length; ++k, ++i) {
                picture_[i] = zero ? 0 : static_cast<std::uint8_t>(colour(random));
            }
        }
        std::fill(picture_.begin(), picture_.begin() + 127, 0);
        std::fill(picture_.begin() + 127, picture_.begin() + 255, 5);
        std::fill(picture_.end() - 254, picture_.end(), 0);

        std::size_t blocks = headless::blocksInUse();
        std::size_t bytes = headless::bytesInUse();
        std::uint8_t* earlier = image_.packed;
        std::uint16_t earlierSize = image_.packedSize;
        std::vector<Record> found = pack();
        ASSERT_EQ(unpack(found), picture_) << share << "% zero";
        for (const Record& record : found) ASSERT_LE(record.count, 127u);
        // The scratch area is gone and the area of the packing before is
        // released: one block of exactly packedSize bytes in their place.
        EXPECT_EQ(headless::blocksInUse(), blocks + (earlier ? 0 : 1));
        EXPECT_EQ(headless::bytesInUse(), bytes - earlierSize + image_.packedSize);
    }
}

// k pairs of a 0 and a 9, then 0s, then t pixels of 9 at the end.
struct Boundary {
    std::uint32_t pairs, tail;
};
std::ostream& operator<<(std::ostream& out, const Boundary& b)
{
    return out << b.pairs << " pairs, " << b.tail << " at the end";
}

// Four bytes a pair and two a transparent record of up to 127 pixels.
std::uint32_t lengthBeforeTail(const Boundary& b)
{
    std::uint32_t zeros = 64000 - 2 * b.pairs - b.tail;
    return 4 * b.pairs + 2 * ((zeros + 126) / 127);
}

// The tail takes a count byte for each record of up to 127 pixels.
std::uint32_t packedLength(const Boundary& b) { return lengthBeforeTail(b) + b.tail + (b.tail + 126) / 127; }

class PackLimit : public PackTest, public ::testing::WithParamInterface<Boundary> {
protected:
    void SetUp() override
    {
        PackTest::SetUp();
        const Boundary& b = GetParam();
        for (std::uint32_t p = 0; p < b.pairs; ++p) picture_[2 * p + 1] = 9;
        std::fill(picture_.end() - b.tail, picture_.end(), 9);
    }
};

TEST_P(PackLimit, AFormThatFitsIn65530BytesIsKeptAndALongerOneRefused)
{
    std::uint32_t length = packedLength(GetParam());
    if (length <= 65530) {
        std::vector<Record> found = pack();
        EXPECT_EQ(image_.packedSize, length);
        EXPECT_EQ(unpack(found), picture_);
        return;
    }
    // An earlier packing that the refusal must leave in place.
    Bytes earlierPicture(frameBytes, 4);
    image_.pixels = earlierPicture.data();
    ASSERT_EQ(packTransparentRuns(&image_), 0);
    std::uint8_t* earlier = image_.packed;
    std::uint16_t earlierSize = image_.packedSize;
    Bytes earlierForm(earlier, earlier + earlierSize);
    std::size_t blocks = headless::blocksInUse();

    image_.pixels = picture_.data();
    EXPECT_EQ(packTransparentRuns(&image_), -1);
    EXPECT_EQ(image_.packed, earlier);
    EXPECT_EQ(image_.packedSize, earlierSize);
    EXPECT_EQ(Bytes(earlier, earlier + earlierSize), earlierForm);
    EXPECT_EQ(headless::blocksInUse(), blocks);  // the scratch area released
}

INSTANTIATE_TEST_SUITE_P(AroundTheScratchArea, PackLimit,
                         ::testing::Values(Boundary{16258, 1},    // 65,530: fills the area exactly
                                           Boundary{16258, 2},    // 65,531: an opaque pixel too many
                                           Boundary{16259, 0},    // 65,532: a transparent record too many
                                           Boundary{16259, 120},  // the area full before a count byte
                                           Boundary{32000, 0}));  // alternating all through: 128,000

// The cases are only worth having if they sit where they say.
TEST(PackLimitCases, SitAtTheEndOfTheScratchArea)
{
    EXPECT_EQ(packedLength({16258, 1}), 65530u);
    EXPECT_EQ(packedLength({16258, 2}), 65531u);
    EXPECT_EQ(packedLength({16259, 0}), 65532u);
    EXPECT_EQ(lengthBeforeTail({16259, 120}), 65530u);
}

TEST_F(PackTest, ARecordWithoutPixelsIsRefusedWithoutTouchingTheHeap)
{
    image_.pixels = nullptr;
    std::size_t requests = headless::heapRequests();
    EXPECT_EQ(packTransparentRuns(&image_), -1);
    EXPECT_EQ(headless::heapRequests(), requests);
    EXPECT_EQ(image_.packed, nullptr);
    EXPECT_EQ(image_.packedSize, 0);
}

TEST(PackHeap, AScratchAreaThatCannotBeObtainedEndsTheProgram)
{
    Bytes picture(frameBytes, 0);
    EXPECT_EXIT(
        {
            headless::Session session;
            session.failingRequest = 1;
            headless::begin(session);
            PcxImage image{};
            image.pixels = picture.data();
            packTransparentRuns(&image);
        },
        ::testing::ExitedWithCode(3), "^Abnormal program termination\n$");
}

}  // namespace
