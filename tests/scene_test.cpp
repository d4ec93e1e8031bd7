// The perspective scaler and the painter's order.
#include "display/frame_buffer.h"
#include "platform/headless/headless.h"
#include "scene/composition.h"
#include "scene/scaler.h"
#include "scene/scene.h"
#include "support/scene_model.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

using namespace testing_support;

namespace {

// Checks where an object lands on the screen, which texels reach the frame, and in what order
// objects are drawn. The scaler tests point the global workBuffer and viewWindow at a frame of
// their own, call renderScene and compare the result with modelFrame, an independent computation
// of the same picture. Spot checks with numbers worked out by hand stand beside that comparison,
// so that an error shared by scaler and model would still show. The projection and ordering tests
// mostly skip the drawing and call placeObject, textureStep and paintersOrder directly.
constexpr ViewWindow startWindow = {1, 319, 1, 184};
constexpr std::uint8_t backdrop = 200;  // no sprite below uses it

// Sprites whose texels tell where they came from: in sprite 0 every texel
// holds its row + 1, in sprite 1 its column + 1. Sprite 2 is transparent
// but for its top-left texel; 3 and 4 are solid 10 and 20; 8 is solid 1.
SpriteBank fixtureBank()
{
    // Nine entries, because index 8 is filled as well; 5 to 7 are not set here, and no test below
    // draws them. Sprites 0 and 1 hold values 1 to 64, so they contain no transparent texel and
    // overwrite whatever lies under their square.
    SpriteBank bank(9);
    for (int row = 0; row < 64; ++row) {
        for (int column = 0; column < 64; ++column) {
            bank[0][row * 64 + column] = static_cast<std::uint8_t>(row + 1);
            bank[1][row * 64 + column] = static_cast<std::uint8_t>(column + 1);
        }
    }
    bank[2].fill(0);
    bank[2][0] = 77;
    bank[3].fill(10);
    bank[4].fill(20);
    bank[8].fill(1);
    return bank;
}

// A scene over the fixture bank, drawing into a workBuffer of its own.
class ScalerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless::begin({});
        bank_ = fixtureBank();
        for (auto& sprite : bank_) spritePointers_.push_back(sprite.data());
        frame_.assign(frameBytes, backdrop);
        savedWork_ = workBuffer;
        savedWindow_ = viewWindow;
        workBuffer = frame_.data();
        viewWindow = startWindow;
    }
    // Both globals outlive the fixture. Without restoring them, workBuffer would point into a
    // destroyed vector once the test is over.
    void TearDown() override
    {
        workBuffer = savedWork_;
        viewWindow = savedWindow_;
        headless::end();
    }

    // The objects are kept in objects_ because Scene holds only a pointer to them, and so that a
    // test can hand the same list to expected afterwards. The frame is not cleared here: a test
    // that needs a fresh backdrop refills frame_ first.
    void draw(std::vector<SceneObject> objects)
    {
        objects_ = std::move(objects);
        Scene scene{static_cast<std::int16_t>(objects_.size()), objects_.data(),
                    static_cast<std::int16_t>(spritePointers_.size()), spritePointers_.data()};
        renderScene(&scene);
    }

    // Reads viewWindow at the time of the call, so a test that changes the window gets the
    // matching model without passing it along.
    std::vector<std::uint8_t> expected(const std::vector<SceneObject>& objects) const
    {
        return modelFrame(objects, viewWindow, bank_, std::vector<std::uint8_t>(frameBytes, backdrop));
    }

    std::uint8_t at(int x, int y) const { return frame_[y * 320 + x]; }

    SpriteBank bank_;
    std::vector<std::uint8_t*> spritePointers_;
    std::vector<SceneObject> objects_;
    std::vector<std::uint8_t> frame_;
    std::uint8_t* savedWork_ = nullptr;
    ViewWindow savedWindow_{};
};

// EXPECT_TRUE does not stop the test; if the object is refused, the caller goes on with a
// placement of zeros.
SpritePlacement place(const SceneObject& object, const ViewWindow& window = startWindow)
{
    SpritePlacement placement{};
    EXPECT_TRUE(placeObject(object, window, &placement));
    return placement;
}

TEST(Projection, StartingObjectsLandWhereTheCameraPutsThem)
{
    // Object 2: -27.4 is truncated toward zero before the centre is added:
    // sx 132, half 29.
    SpritePlacement two = place({-120, 700, 128, 2});
    // -120 * 160 / 700 is -27.4, and 159 - 27 gives 132; rounding down to -28 would put the square
    // one column further left. The half size is 20480 / 700, cut to 29.
    EXPECT_EQ(two.left, 132 - 29);
    EXPECT_EQ(two.right, 132 + 29);
    EXPECT_EQ(two.top, 99 - 29);
    EXPECT_EQ(two.bottom, 99 + 29);
    // Object 1 (sx 312, half 27) is cut at the right edge: columns 285 to
    // 318, rows 72 to 125.
    SpritePlacement one = place({720, 750, 128, 1});
    EXPECT_EQ(one.left, 285);
    // Right and bottom are exclusive. Uncut, the right edge would be 312 + 27 = 339; the window
    // limits it to 319, so 318 is the last column drawn.
    EXPECT_EQ(one.right, 319);
    EXPECT_EQ(one.top, 72);
    EXPECT_EQ(one.bottom, 126);
    // The step comes from the full width 2 * 27 + 1 = 55, not from the part left after clipping;
    // otherwise a cut sprite would be squeezed into its visible columns.
    EXPECT_EQ(one.step, 65536 / 55);
}

TEST(Projection, TextureStepIs65536OverWidthAndRunsBackwardsWhenWidthIsNegative)
{
    for (int w = 1; w <= 32767; ++w) {
        ASSERT_EQ(textureStep(static_cast<std::int16_t>(w)), static_cast<std::uint16_t>(65536 / w)) << w;
    }
    // 65536 / 1 does not fit into 16 bits and wraps to 0, whereas width 2 gives 32768, which still
    // fits an unsigned value.
    EXPECT_EQ(textureStep(1), 0);
    EXPECT_EQ(textureStep(2), 32768);
    // Depth 1: w = 2 * 20480 + 1 wraps to -24575, and the step to -2.
    EXPECT_EQ(textureStep(-24575), 65534);
}

TEST(Projection, NothingAtDepthZeroOrBelow)
{
    SpritePlacement placement{};
    // Depth is the divisor of the projection, so 0 has to be refused before the division. With x 0
    // and height 128 the object is centred, which leaves depth as the only reason to refuse it.
    for (std::int32_t depth : {0, -1, -16834, std::numeric_limits<std::int32_t>::min()}) {
        EXPECT_FALSE(placeObject({0, depth, 128, 0}, startWindow, &placement)) << depth;
    }
}

TEST_F(ScalerTest, SquareAtDepth640IsTurnedAQuarterClockwise)
{
    // x 0, eye height, depth 640: half 32, centre (159, 99), columns 127 to
    // 190 and rows 67 to 130.
    draw({{0, 640, 128, 0}});
    EXPECT_EQ(at(127, 67), 64) << "left column shows sprite row 63";
    EXPECT_EQ(at(190, 67), 2) << "right column shows sprite row 1";
    EXPECT_EQ(at(126, 99), backdrop);
    EXPECT_EQ(at(191, 99), backdrop);
    EXPECT_EQ(at(159, 66), backdrop);
    EXPECT_EQ(at(159, 131), backdrop);
    // Across the square the rows fall from 63 to 1, one of them twice, and
    // row 0 never shows.
    std::vector<int> rows;
    for (int c = 127; c <= 190; ++c) rows.push_back(at(c, 80) - 1);
    // A drop of at most one per column means that no sprite row is skipped. The step is 65536 / 65
    // = 1008 in units of 1/1024 texel, so column 63 of the square reaches 63 * 1008 >> 10 = 62,
    // which is sprite row 63 - 62 = 1.
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_LE(rows[i - 1] - rows[i], 1);
    EXPECT_EQ(rows.front(), 63);
    EXPECT_EQ(rows.back(), 1);

    // No refill is needed: this square covers the same pixels as the last one and has no
    // transparent texel.
    draw({{0, 640, 128, 1}});
    EXPECT_EQ(at(127, 67), 1) << "top row shows sprite column 0";
    EXPECT_EQ(at(127, 130), 63) << "bottom row shows sprite column 62";
    EXPECT_EQ(frame_, expected(objects_));
}

TEST_F(ScalerTest, ClippedEdgesStartAtTheMatchingTexel)
{
    // sx 9, half 32: the left 24 columns and (at height 400) the top rows are
    // cut off.
    draw({{-600, 640, 400, 0}});
    EXPECT_EQ(at(0, 5), backdrop) << "column 0 stays outside the window";
    // 24 hidden columns advance the texture by 24 * 1008 >> 10 = 23, so the first visible column
    // shows sprite row 40, stored as 41. Starting again at row 63 would shift the picture instead
    // of cutting it.
    EXPECT_EQ(at(1, 5), 63 - (24 * 1008 >> 10) + 1);
    draw({{-600, 640, 400, 1}});
    const int top = 99 + (128 - 400) * 160 / 640 - 32;  // -35
    EXPECT_EQ(at(1, 1), ((1 - top) * 1008 >> 10) + 1);
    EXPECT_EQ(frame_, expected(objects_));
}

TEST_F(ScalerTest, SmallestSquaresAndBeyond)
{
    // The half size is 20480 / 20480 = 1. Columns run from 159 - 1 up to but not including 159 +
    // 1, which gives two.
    draw({{0, 20480, 128, 3}});  // half 1: a 2 x 2 square at (158, 98)
    for (int y = 97; y <= 100; ++y) {
        for (int x = 157; x <= 160; ++x) {
            bool inside = (x == 158 || x == 159) && (y == 98 || y == 99);
            EXPECT_EQ(at(x, y), inside ? 10 : backdrop) << x << "," << y;
        }
    }
    frame_.assign(frameBytes, backdrop);
    draw({{0, 20481, 128, 3}});  // half 0: nothing
    EXPECT_EQ(frame_, std::vector<std::uint8_t>(frameBytes, backdrop));
}

TEST_F(ScalerTest, FarOffCentreAtDepthTwoWrapsAndFillsTheWindowWithFewTexels)
{
    // sx = 57,759 wraps to -7,777; the square is far wider than the screen.
    draw({{720, 2, 128, 0}});
    std::vector<bool> seen(256, false);
    int distinct = 0;
    for (int y = 1; y < 184; ++y) {
        for (int x = 1; x < 319; ++x) {
            std::uint8_t value = at(x, y);
            ASSERT_NE(value, backdrop) << x << "," << y;
            if (!seen[value]) ++distinct;
            seen[value] = true;
        }
    }
    EXPECT_LE(distinct, 2) << "sprite 0 only tells rows apart: two rows of texels";
    EXPECT_EQ(frame_, expected(objects_));
    draw({{720, 2, 128, 1}});
    EXPECT_EQ(frame_, expected(objects_));
}

TEST_F(ScalerTest, DepthOneRunsTheTextureBackwards)
{
    draw({{0, 1, 128, 0}});
    EXPECT_EQ(frame_, expected(objects_));
    // Sprite 0 stores row + 1, so a larger value on the right means a higher row there, the
    // reverse of the falling rows at depth 640.
    EXPECT_GT(at(318, 50), at(1, 50)) << "sprite rows rise to the right";
}

TEST_F(ScalerTest, TransparentTexelsLeaveTheFrameAlone)
{
    draw({{0, 640, 128, 2}});  // only sprite row 0, column 0 is opaque
    for (std::size_t i = 0; i < frame_.size(); ++i) {
        // A texel of 0 must be skipped, not stored: a written 0 would be neither the backdrop nor
        // 77 and would fail here.
        ASSERT_TRUE(frame_[i] == backdrop || frame_[i] == 77) << i;
    }
    EXPECT_EQ(frame_, expected(objects_));
}

TEST_F(ScalerTest, AnyObjectDrawsExactlyTheModelAndOnlyInsideTheWindow)
{
    std::mt19937 random(12345);
    auto pick = [&](std::int32_t low, std::int32_t high) {
        return std::uniform_int_distribution<std::int32_t>(low, high)(random);
    };
    auto any = [&] { return static_cast<std::int32_t>(random()); };
    for (int trial = 0; trial < 3000; ++trial) {
        frame_.assign(frameBytes, backdrop);
        SceneObject object;
        // A third of the trials use arbitrary 32-bit values to reach the wraps; such objects often
        // miss the window, so the rest stay in ranges where something is likely to be drawn. As 3
        // and 2 share no factor, both sprites occur in both groups.
        if (trial % 3 == 0) {
            object = {any(), any(), any(), 0};
        } else {
            object = {pick(-3000, 3000), pick(1, 4000), pick(-800, 1200), 0};
        }
        object.frame = static_cast<std::int16_t>(trial % 2);
        draw({object});
        ASSERT_EQ(frame_, expected(objects_))
            << "x " << object.x << " depth " << object.depth << " height " << object.height;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                // Looks only at the border outside columns 1 to 318 and rows 1 to 183, without
                // using the model, so a clipping error that the model shared would still be
                // caught.
                if (x >= 1 && x < 319 && y >= 1 && y < 184) continue;
                ASSERT_EQ(at(x, y), backdrop) << x << "," << y;
            }
        }
    }
}

TEST_F(ScalerTest, OtherWindowsClipTheSame)
{
    std::mt19937 random(99);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int trial = 0; trial < 500; ++trial) {
        int xMin = pick(0, 200), yMin = pick(0, 150);
        // The upper limits may equal the lower ones, so empty windows, in which nothing may be
        // drawn, are among the trials.
        viewWindow = {static_cast<std::int16_t>(xMin), static_cast<std::int16_t>(pick(xMin, 320)),
                      static_cast<std::int16_t>(yMin), static_cast<std::int16_t>(pick(yMin, 200))};
        frame_.assign(frameBytes, backdrop);
        SceneObject object = {pick(-2000, 2000), pick(1, 3000), pick(-500, 800), static_cast<std::int16_t>(trial % 2)};
        draw({object});
        ASSERT_EQ(frame_, expected(objects_)) << "trial " << trial;
    }
}

TEST_F(ScalerTest, WindowsBeyondTheScreenNeverLeadOutsideTheFrame)
{
    // The window alone would let rows -29 to -1 and 200 to 226 through, so the renderer has to
    // limit drawing to the 320 x 200 frame as well. The checks take the corners of what remains
    // and the pixels just beside them.
    viewWindow = {-100, 500, -100, 400};
    draw({{0, 160, 128, 3}});  // columns 31 to 286, rows -29 to 226
    EXPECT_EQ(at(31, 0), 10);
    EXPECT_EQ(at(286, 199), 10);
    EXPECT_EQ(at(30, 0), backdrop);
    EXPECT_EQ(at(287, 199), backdrop);
}

TEST_F(ScalerTest, NearerObjectsCoverFartherOnesAndEqualDepthsFavourTheLowerIndex)
{
    draw({{0, 640, 128, 3}, {0, 600, 128, 4}});  // object 1 is nearer
    EXPECT_EQ(at(159, 99), 20);
    draw({{0, 640, 128, 3}, {0, 640, 128, 4}});  // equal: object 1 drawn first
    EXPECT_EQ(at(159, 99), 10);
}

TEST(PaintersOrder, SelectsTheMaximumOfTheLow16BitsOfDepth)
{
    struct Case {
        const char* what;
        std::vector<std::int32_t> depths;
        std::vector<int> order;
    };
    // Keys are the low 16 bits of depth read as signed: 70000 - 65536 = 4464 sorts behind 5000,
    // and -65000 + 65536 = 536 comes before 500. When no remaining key reaches -16834, the index
    // chosen last is repeated, so an order may name one object twice and leave another out.
    const Case cases[] = {
        {"starting scene", {800, 750, 700, 600}, {0, 1, 2, 3}},
        {"nearest first reversed", {600, 700, 750, 800}, {3, 2, 1, 0}},
        {"equal depths: higher index first", {500, 500, 500}, {2, 1, 0}},
        {"zero and negative depths come last", {0, -5, 100}, {2, 0, 1}},
        {"-16834 still qualifies", {-16834, 100}, {1, 0}},
        {"below -16834 never chosen: last placed repeats", {-16835, 100, 50}, {1, 2, 2}},
        {"nothing qualifies: all object 0", {-20000, -30000, -17000}, {0, 0, 0}},
        {"32,768 wraps to -32,768", {32768, 10}, {1, 1}},
        {"70,000 sorts as 4,464", {70000, 5000}, {1, 0}},
        {"-65,000 sorts as 536", {-65000, 500}, {0, 1}},
    };
    for (const Case& c : cases) {
        std::vector<SceneObject> objects;
        for (std::int32_t depth : c.depths) objects.push_back({0, depth, 128, 0});
        Scene scene{static_cast<std::int16_t>(objects.size()), objects.data(), 0, nullptr};
        std::vector<std::uint8_t> placed(objects.size()), order(objects.size());
        std::vector<std::int16_t> key(objects.size());
        paintersOrder(&scene, placed.data(), key.data(), order.data());
        EXPECT_EQ(std::vector<int>(order.begin(), order.end()), c.order) << c.what;
        // Holding the model to the same hand-written orders gives it a footing of its own before
        // the random scenes rely on it.
        EXPECT_EQ(modelOrder(objects), c.order) << c.what << " (model)";
    }
}

// Scenes of up to eight objects whose keys crowd the floor, tie and wrap:
// the selection against the order's consequences (modelOrder).
TEST(PaintersOrder, MeetsItsConsequencesOnRandomScenes)
{
    // 65536 + 7 and 7 share the key 7, so they tie although the depths differ; 49151 wraps to
    // -16385, just above the floor, and 32768 to -32768, far below it.
    const std::int32_t depths[] = {-16835, -16834, -16833, -1, 0, 1, 500, 32767, 32768, 49151, 65536 + 7, 7};
    std::mt19937 random(1634);
    for (int trial = 0; trial < 2000; ++trial) {
        std::vector<SceneObject> objects(1 + random() % 8);
        for (SceneObject& object : objects) object = {0, depths[random() % std::size(depths)], 128, 0};
        Scene scene{static_cast<std::int16_t>(objects.size()), objects.data(), 0, nullptr};
        std::vector<std::uint8_t> placed(objects.size()), order(objects.size());
        std::vector<std::int16_t> key(objects.size());
        paintersOrder(&scene, placed.data(), key.data(), order.data());
        ASSERT_EQ(std::vector<int>(order.begin(), order.end()), modelOrder(objects)) << "trial " << trial;
    }
}

TEST(PaintersOrder, ScratchTablesAreObtainedAndReleasedOnEveryCall)
{
    headless::begin({});
    // Neither depth is above 0, so nothing is drawn. That matters because the scene has no sprite
    // table and this test sets up no workBuffer.
    std::vector<SceneObject> objects = {{0, -5, 128, 0}, {0, 0, 128, 0}};
    Scene scene{2, objects.data(), 0, nullptr};
    std::size_t blocks = headless::blocksInUse();
    renderScene(&scene);
    renderScene(&scene);
    // Three scratch tables for each of the two calls. The unchanged block count then shows that
    // they were released again.
    EXPECT_EQ(headless::heapRequests(), 6u);
    EXPECT_EQ(headless::blocksInUse(), blocks);
    headless::end();
}

}  // namespace
