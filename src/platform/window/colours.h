// Mode-13h pixels as 32-bit colour: each index through the colour registers.
#pragma once

#include <array>
#include <cstdint>

namespace window {

using ColourRegisters = std::array<std::uint8_t, 768>;  // 6-bit red, green, blue
using ArgbColours = std::array<std::uint32_t, 256>;

// A 6-bit DAC component spread over 8 bits so that 0 stays 0 and 63 becomes 255.
std::uint8_t expandComponent(std::uint8_t component);

// The 256 colours as opaque 0xAARRGGBB.
ArgbColours argbColours(const ColourRegisters* registers);

// 320 x 200 indices into rows of 32-bit pixels pitchBytes apart.
void convertFrame(const std::uint8_t* pixels, const ArgbColours* colours, std::uint8_t* rows, int pitchBytes);

}  // namespace window
