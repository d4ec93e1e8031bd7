// The key commands, applied one at a time to the program's scene.
#include "app/program.h"
#include "display/frame_buffer.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "scene/scaler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

// The limits let the key cases step across both ends of the 32-bit range: int32Max - 1 plus 4
// comes out as int32Min + 2.
constexpr std::int32_t int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int32Min = std::numeric_limits<std::int32_t>::min();

// The program's scene with the starting objects and a bank of blank sprites
// (the highlight square solid colour 1), the buffers ready for Space.
class ControlsTest : public ::testing::Test {
protected:
    // Runs before each test, so changes to the objects don't carry over. The sprites and objects
    // must be allocated before the lines below write into them.
    void SetUp() override
    {
        headless::begin({});
        allocateFrameBuffers();
        screen = platform::displayMemory();
        allocateSprites(9, &scene);
        allocateObjects(4, &scene);
        std::memset(scene.sprites[highlightFrame], 1, spriteBytes);
        // Each object's frame equals its index, which lets the Space test recognise object 0's own
        // sprite by frame 0.
        const SceneObject start[4] = {{-620, 800, 128, 0}, {720, 750, 128, 1}, {-120, 700, 128, 2}, {120, 600, 128, 3}};
        for (int i = 0; i < 4; ++i) scene.objects[i] = start[i];
        viewWindow = {1, 319, 1, 184};
    }
    // Runs even when an ASSERT has left the test body early, so each begin is matched by an end.
    void TearDown() override { headless::end(); }
};

// Every case compares all four fields, so a key that also disturbs a second field fails. Keys 1 to
// 5 move a field by 4, while 6 subtracts 4 and then holds the result at 128 or more: 130 would
// become 126 and ends at 128.
TEST_F(ControlsTest, EachKeyChangesOneFieldOfTheSelectedObject)
{
    struct Case {
        std::uint8_t key;
        SceneObject before;
        SceneObject after;
    };
    const Case cases[] = {
        {'1', {10, 20, 130, 3}, {14, 20, 130, 3}},
        {'2', {10, 20, 130, 3}, {6, 20, 130, 3}},
        {'3', {10, 20, 130, 3}, {10, 24, 130, 3}},
        {'4', {10, 2, 130, 3}, {10, -2, 130, 3}},  // no lower limit on depth
        {'5', {10, 20, 130, 3}, {10, 20, 134, 3}},
        {'6', {10, 20, 130, 3}, {10, 20, 128, 3}},  // clamped at 128
        {'6', {10, 20, 128, 3}, {10, 20, 128, 3}},
        {'6', {10, 20, 200, 3}, {10, 20, 196, 3}},
        {'6', {10, 20, -50, 3}, {10, 20, 128, 3}},
        {'t', {10, 20, 130, 3}, {10, 20, 130, 4}},
        {'t', {10, 20, 130, 7}, {10, 20, 130, 0}},  // the sheet's eight, round again
        {'t', {10, 20, 130, 8}, {10, 20, 130, 0}},
        {'1', {int32Max - 1, 0, 0, 0}, {int32Min + 2, 0, 0, 0}},  // 32-bit wrap
        {'4', {0, int32Min + 1, 0, 0}, {0, int32Max - 2, 0, 0}},
        {'5', {0, 0, int32Max, 0}, {0, 0, int32Min + 3, 0}},
        // Not commands: the upper-case T, digits beyond 6, the extended-key
        // prefix, Enter, Esc.
        {'T', {10, 20, 130, 3}, {10, 20, 130, 3}},
        {'7', {10, 20, 130, 3}, {10, 20, 130, 3}},
        {0, {10, 20, 130, 3}, {10, 20, 130, 3}},
        {13, {10, 20, 130, 3}, {10, 20, 130, 3}},
        {27, {10, 20, 130, 3}, {10, 20, 130, 3}},
        // The second half of Ctrl+Right is 116, which is 't'.
        {116, {10, 20, 130, 5}, {10, 20, 130, 6}},
    };
    for (const Case& c : cases) {
        // Repeating the case for each index shows that the command follows the selection. The
        // object is overwritten with the starting values on every pass, so results don't
        // accumulate.
        for (std::int16_t selected = 0; selected < 4; ++selected) {
            scene.objects[selected] = c.before;
            std::int16_t stillSelected = selected;
            applyKey(c.key, &stillSelected);
            const SceneObject& now = scene.objects[selected];
            EXPECT_EQ(stillSelected, selected);
            EXPECT_EQ(now.x, c.after.x) << "key " << int(c.key);
            EXPECT_EQ(now.depth, c.after.depth) << "key " << int(c.key);
            EXPECT_EQ(now.height, c.after.height) << "key " << int(c.key);
            EXPECT_EQ(now.frame, c.after.frame) << "key " << int(c.key);
        }
    }
    EXPECT_EQ(headless::shownFrameCount(), 0u) << "only Space shows a frame";
}

TEST_F(ControlsTest, SpaceSelectsTheNextObjectAndShowsItAsASolidSquareForOneFrame)
{
    // Starting from the last object makes the first press exercise the wrap to 0.
    std::int16_t selected = 3;
    applyKey(' ', &selected);
    EXPECT_EQ(selected, 0) << "object 3 is followed by object 0";
    // This has to stop the test on failure, because the pixel checks below read element 0 of the
    // list.
    ASSERT_EQ(headless::shownFrames().size(), 1u);
    EXPECT_EQ(scene.objects[0].frame, 0) << "the object gets its own sprite back";

    // Object 0 (x -620, depth 800): sx 35, half 25.
    const auto& shown = headless::shownFrames()[0].pixels;
    // With half 25, the square spans 50 pixels each way: columns 35 - 25 = 10 up to 59, and rows
    // 74 to 123 around row 99.
    for (int y = 74; y < 124; ++y) {
        for (int x = 10; x < 60; ++x) ASSERT_EQ(shown[y * 320 + x], 1) << x << "," << y;
    }
    // The pixels just left and right of the square on its middle row must differ from colour 1,
    // which fixes its width there at exactly 50.
    EXPECT_NE(shown[99 * 320 + 9], 1);
    EXPECT_NE(shown[99 * 320 + 60], 1);

    // The selection is already 0 here, so four more presses go once round and end on 0 again.
    for (std::int16_t expected : {1, 2, 3, 0}) {
        applyKey(' ', &selected);
        EXPECT_EQ(selected, expected);
    }
}

TEST_F(ControlsTest, SpaceWrapsAfterObjectThreeWhateverTheObjectCount)
{
    // With six objects, index 4 exists, so a wrap based on the object count would move the
    // selection from 3 to 4 rather than to the expected 0.
    allocateObjects(6, &scene);
    for (int i = 0; i < 6; ++i) scene.objects[i] = {0, -1, 128, 0};
    std::int16_t selected = 3;
    applyKey(' ', &selected);
    EXPECT_EQ(selected, 0);
}

}  // namespace
