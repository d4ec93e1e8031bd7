/*
 * Tests the keyboard buffer that stands between typed keys and a program reading single
 * characters. Each test types keystrokes as a character and scan code pair, reads them back with
 * takeCharacter or drain, and compares the order and number of characters. Capacity is counted in
 * keystrokes, while reading goes by characters, and several tests turn on that difference.
 */
#include "platform/type_ahead.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::TypeAhead;

// Empties the buffer. It asks characterWaiting instead of stopping at a 0, because 0 is also the
// first character of an extended key.
std::vector<std::uint8_t> drain(TypeAhead* buffer)
{
    std::vector<std::uint8_t> characters;
    while (platform::characterWaiting(buffer)) characters.push_back(platform::takeCharacter(buffer));
    return characters;
}

TEST(TypeAhead, HandsOutKeystrokesInTheOrderTyped)
{
    TypeAhead buffer;
    for (std::uint8_t c : {'1', '2', '3'}) ASSERT_TRUE(platform::typeKeystroke(&buffer, {c, 0}));
    EXPECT_EQ(drain(&buffer), (std::vector<std::uint8_t>{'1', '2', '3'}));
    // Reading an empty buffer gives 0 and does not wait for a key.
    EXPECT_EQ(platform::takeCharacter(&buffer), 0);
}

TEST(TypeAhead, HoldsFifteenKeystrokesAndDropsTheRest)
{
    TypeAhead buffer;
    std::vector<std::uint8_t> kept;
    for (std::uint8_t i = 0; i < 20; ++i) {
        auto c = static_cast<std::uint8_t>('a' + i);
        bool typed = platform::typeKeystroke(&buffer, {c, 0});
        EXPECT_EQ(typed, i < 15) << "keystroke " << int(i);
        if (i < 15) kept.push_back(c);
    }
    // The five refused keystrokes must not have overwritten any of the fifteen already held.
    EXPECT_EQ(drain(&buffer), kept);
}

TEST(TypeAhead, ExtendedKeyIsOneKeystrokeAndTwoCharacters)
{
    TypeAhead buffer;
    // Fifteen extended keys fill the buffer although they read back as 30 characters.
    for (int i = 0; i < 15; ++i) ASSERT_TRUE(platform::typeKeystroke(&buffer, {0, 116}));
    EXPECT_FALSE(platform::typeKeystroke(&buffer, {'x', 0}));
    std::vector<std::uint8_t> expected;
    for (int i = 0; i < 15; ++i) expected.insert(expected.end(), {0, 116});
    EXPECT_EQ(drain(&buffer), expected);
}

TEST(TypeAhead, SlotOfAnExtendedKeyIsFreeOnceItsZeroIsRead)
{
    TypeAhead buffer;
    ASSERT_TRUE(platform::typeKeystroke(&buffer, {0, 72}));
    for (int i = 1; i < 15; ++i) ASSERT_TRUE(platform::typeKeystroke(&buffer, {'x', 0}));
    ASSERT_FALSE(platform::typeKeystroke(&buffer, {'y', 0}));
    EXPECT_EQ(platform::takeCharacter(&buffer), 0);
    // Its scan code waits outside the buffer; the slot takes a new keystroke.
    EXPECT_TRUE(platform::typeKeystroke(&buffer, {'z', 0}));
    std::vector<std::uint8_t> rest = drain(&buffer);
    // 16 characters are left: the waiting scan code 72, fourteen x and the new z.
    ASSERT_EQ(rest.size(), 16u);
    // The waiting scan code must come out before the keystrokes that are still in slots.
    EXPECT_EQ(rest.front(), 72);
    EXPECT_EQ(rest.back(), 'z');
}

TEST(TypeAhead, WrapsAroundItsSlots)
{
    TypeAhead buffer;
    std::vector<std::uint8_t> typed;
    std::vector<std::uint8_t> read;
    for (int round = 0; round < 40; ++round) {
        auto c = static_cast<std::uint8_t>('A' + round % 26);
        ASSERT_TRUE(platform::typeKeystroke(&buffer, {c, 0}));
        typed.push_back(c);
        // Rounds 0, 3, 6 and so on read nothing, so the backlog grows slowly to 14 and no
        // keystroke is refused, while 40 keystrokes force the fifteen places to be used again.
        if (round % 3 != 0) read.push_back(platform::takeCharacter(&buffer));
    }
    std::vector<std::uint8_t> rest = drain(&buffer);
    read.insert(read.end(), rest.begin(), rest.end());
    EXPECT_EQ(read, typed);
}

}  // namespace
