/*
 * Checks how blocks of colour components are stored into a 256-entry palette and how a stored
 * component is widened to eight bits. The storing tests set the registers to a known value first,
 * so a write outside the requested block shows up.
 */
#include "platform/colour_registers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::Palette;

// Components that say where they came from: entry i of the block, component k.
std::vector<std::uint8_t> block(std::size_t entries)
{
    // The remainder keeps each value at 60 or less, so storing only six bits leaves the test data
    // unchanged.
    std::vector<std::uint8_t> rgb(entries * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i % 61);
    return rgb;
}

TEST(ColourRegisters, BlockLandsFromItsFirstEntryAndLeavesTheOthers)
{
    Palette registers;
    // The three entries hold 0 to 8, so 0x2A (42) can only be an untouched component.
    registers.fill(0x2A);
    std::vector<std::uint8_t> rgb = block(3);
    platform::storeColourRegisters(&registers, 10, 3, rgb.data());
    for (std::size_t entry = 0; entry < 256; ++entry) {
        for (std::size_t k = 0; k < 3; ++k) {
            std::uint8_t expected = entry >= 10 && entry < 13 ? rgb[(entry - 10) * 3 + k] : 0x2A;
            ASSERT_EQ(registers[entry * 3 + k], expected) << "entry " << entry << " component " << k;
        }
    }
}

TEST(ColourRegisters, IndexWrapsAfterTheLastEntry)
{
    Palette registers{};
    std::vector<std::uint8_t> rgb = block(4);
    // Four entries from 254 land in 254, 255, 0 and 1; entry 2 must stay zero.
    platform::storeColourRegisters(&registers, 254, 4, rgb.data());
    EXPECT_EQ(registers[254 * 3], rgb[0]);
    EXPECT_EQ(registers[255 * 3 + 2], rgb[5]);
    EXPECT_EQ(registers[0], rgb[6]);
    EXPECT_EQ(registers[1 * 3 + 2], rgb[11]);
    EXPECT_EQ(registers[2 * 3], 0);
}

TEST(ColourRegisters, KeepOnlyTheLowSixBits)
{
    Palette registers{};
    // Masking with 0x3F gives 0x3F, 0 and 0x3F; clamping would turn 0x40 into 0x3F instead.
    const std::uint8_t rgb[] = {0xFF, 0x40, 0x7F};
    platform::storeColourRegisters(&registers, 0, 1, rgb);
    EXPECT_EQ(registers[0], 0x3F);
    EXPECT_EQ(registers[1], 0x00);
    EXPECT_EQ(registers[2], 0x3F);
}

TEST(ColourRegisters, ZeroCountStoresNothing)
{
    Palette registers;
    registers.fill(7);
    const std::uint8_t rgb[] = {1, 2, 3};
    platform::storeColourRegisters(&registers, 5, 0, rgb);
    for (std::uint8_t value : registers) ASSERT_EQ(value, 7);
}

// What the window, the page and the picture files all show a component as.
TEST(ColourRegisters, SixBitComponentsSpreadOverEightBits)
{
    struct Case {
        std::uint8_t component;
        std::uint8_t expected;
    };
    // Past 63, only the low 6 bits count, as the DAC keeps them.
    for (Case c : {Case{0, 0}, Case{1, 4}, Case{15, 60}, Case{16, 65}, Case{32, 130}, Case{62, 251}, Case{63, 255},
                   Case{64, 0}, Case{0x40 | 5, 20}, Case{0xFF, 255}, Case{0x80 | 21, 85}}) {
        EXPECT_EQ(platform::expandComponent(c.component), c.expected) << int(c.component);
    }
    // Strictly rising results keep all 64 levels distinct after widening.
    for (int c = 1; c < 64; ++c) {
        EXPECT_GT(platform::expandComponent(static_cast<std::uint8_t>(c)),
                  platform::expandComponent(static_cast<std::uint8_t>(c - 1)));
    }
}

}  // namespace
