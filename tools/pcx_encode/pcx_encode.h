// Writes 320 x 200 256-colour PCX files the way common paint programs do:
// version 5, one plane of 8 bits, 320 bytes per line, each line run-length
// coded on its own, then the byte 0x0C and a palette of 8-bit components.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pcx {

// 64,000 pixels, row after row; a palette of 256 8-bit red, green, blue.
std::vector<std::uint8_t> encode(const std::vector<std::uint8_t>& pixels, const platform::Palette& palette);

// The run-length coding of one line, as it stands in the file.
std::vector<std::uint8_t> encodeLine(const std::uint8_t* line, std::size_t length);

// Writes bytes to path; false if it cannot.
bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace pcx
