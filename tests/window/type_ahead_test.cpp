/*
 * Checks the keyboard buffer between typed keys and a program that reads one character at a time.
 * Keystrokes go in as a pair of character and scan code, and come out as one byte, or as two (0,
 * then the scan code) when the character is 0. Room is counted in keystrokes, not bytes: 15 fit,
 * and a further one is refused without disturbing those held.
 */
#include "platform/window/type_ahead.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using window::Keystroke;
using window::TypeAhead;

// Empties the buffer, asking before each take, because a 0 taken may be real data.
std::vector<std::uint8_t> drain(TypeAhead* buffer)
{
    std::vector<std::uint8_t> characters;
    while (window::characterWaiting(buffer)) characters.push_back(window::takeCharacter(buffer));
    return characters;
}

TEST(TypeAheadTest, HoldsFifteenKeystrokesAndDropsTheRest)
{
    TypeAhead buffer;
    std::vector<std::uint8_t> expected;
    for (int i = 0; i < 20; ++i) {
        auto c = static_cast<std::uint8_t>('a' + i);
        EXPECT_EQ(window::typeKeystroke(&buffer, {c, 0}), i < 15) << i;
        if (i < 15) expected.push_back(c);
    }
    EXPECT_EQ(drain(&buffer), expected);
}

TEST(TypeAheadTest, AnExtendedKeyIsOneKeystrokeOfTwoCharacters)
{
    TypeAhead buffer;
    std::vector<std::uint8_t> expected;
    for (int i = 0; i < 16; ++i) {
        auto scanCode = static_cast<std::uint8_t>(59 + i);
        EXPECT_EQ(window::typeKeystroke(&buffer, {0, scanCode}), i < 15) << i;
        // Fifteen extended keys read back as 30 bytes, so a limit counted in bytes would fail
        // here.
        if (i < 15) expected.insert(expected.end(), {0, scanCode});
    }
    EXPECT_EQ(drain(&buffer), expected);
}

TEST(TypeAheadTest, ReadingMakesRoomOneKeystrokeAtATime)
{
    TypeAhead buffer;
    for (int i = 0; i < 15; ++i) window::typeKeystroke(&buffer, {'x', 0});
    EXPECT_FALSE(window::typeKeystroke(&buffer, {'y', 0}));
    EXPECT_EQ(window::takeCharacter(&buffer), 'x');
    EXPECT_TRUE(window::typeKeystroke(&buffer, {'y', 0}));
    EXPECT_FALSE(window::typeKeystroke(&buffer, {'z', 0}));
    std::vector<std::uint8_t> rest = drain(&buffer);
    ASSERT_EQ(rest.size(), 15u);
    EXPECT_EQ(rest.back(), 'y');
}

TEST(TypeAheadTest, TheScanCodeOfAnExtendedKeyBeingReadTakesNoSlot)
{
    TypeAhead buffer;
    for (int i = 0; i < 15; ++i) window::typeKeystroke(&buffer, {0, 72});
    EXPECT_EQ(window::takeCharacter(&buffer), 0);
    // Its scan code is still to come, but the keystroke has left the buffer.
    EXPECT_TRUE(window::typeKeystroke(&buffer, {'q', 0}));
    EXPECT_EQ(window::takeCharacter(&buffer), 72);
    std::vector<std::uint8_t> rest = drain(&buffer);
    // The 14 extended keys left give 28 bytes, and the 'q' one more.
    ASSERT_EQ(rest.size(), 29u);
    EXPECT_EQ(rest.back(), 'q');
}

TEST(TypeAheadTest, KeepsOrderAcrossManyWrapsOfTheRing)
{
    TypeAhead buffer;
    int typed = 0;
    int read = 0;
    // Letters repeat only after 26, more than the buffer holds, so a stale or skipped slot shows
    // up as a wrong letter.
    auto letter = [](int n) { return static_cast<std::uint8_t>('A' + n % 26); };
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 7; ++i) ASSERT_TRUE(window::typeKeystroke(&buffer, {letter(typed++), 0}));
        for (int i = 0; i < 7; ++i) ASSERT_EQ(window::takeCharacter(&buffer), letter(read++));
    }
    EXPECT_FALSE(window::characterWaiting(&buffer));
}

TEST(TypeAheadTest, EmptyBufferHasNothingWaiting)
{
    TypeAhead buffer;
    EXPECT_FALSE(window::characterWaiting(&buffer));
    // Taking from an empty buffer answers 0, the same as the first byte of an extended key; only
    // characterWaiting tells them apart.
    EXPECT_EQ(window::takeCharacter(&buffer), 0);
    EXPECT_FALSE(window::characterWaiting(&buffer));
}

TEST(TypeAheadTest, ALongTextEventFillsTheBufferAndTheRestIsDropped)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strcpy(event.text.text, "abcdefghijklmnopqrst");
    window::MappedKeys keys = window::mapKeyEvent(&event);
    TypeAhead buffer;
    window::typeKeystroke(&buffer, {0, 80});
    window::typeKeystrokes(&buffer, &keys);
    std::vector<std::uint8_t> expected{0, 80};
    // The extended key takes one of the 15 places, which leaves 14 for the text: 'a' to 'n'.
    for (char c = 'a'; c <= 'n'; ++c) expected.push_back(static_cast<std::uint8_t>(c));
    EXPECT_EQ(drain(&buffer), expected);
}

TEST(TypeAheadTest, ActionsTypeNothing)
{
    window::MappedKeys keys;
    keys.action = window::KeyAction::programBreak;
    // A keystroke is filled in and counted, so it must be the action that keeps it out of the
    // buffer.
    keys.count = 1;
    keys.keystrokes[0] = {3, 0};
    TypeAhead buffer;
    window::typeKeystrokes(&buffer, &keys);
    EXPECT_FALSE(window::characterWaiting(&buffer));
}

}  // namespace
