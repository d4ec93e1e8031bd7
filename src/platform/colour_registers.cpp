/*
 * Stores palette entries as 6-bit components and separately widens such a component to 8 bits.
 */
#include "platform/colour_registers.h"

namespace platform {

std::uint8_t expandComponent(std::uint8_t component)
{
    component &= 0x3F;
    // The top two bits fill the gap the shift leaves: 32 gives 128 + 2 = 130.
    return static_cast<std::uint8_t>((component << 2) | (component >> 4));
}

void storeColourRegisters(Palette* registers, std::uint16_t first, std::uint16_t count, const std::uint8_t* rgb)
{
    for (std::uint32_t i = 0; i < count; ++i) {
        // With first 254, the third triple lands in entry 0.
        std::uint32_t entry = (first + i) & 0xFF;
        for (std::uint32_t component = 0; component < 3; ++component) {
            (*registers)[entry * 3 + component] = rgb[i * 3 + component] & 0x3F;
        }
    }
}

}  // namespace platform
