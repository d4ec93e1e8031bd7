// Arithmetic at the widths the program was written for. Sums and products
// that the program lets wrap are formed wider and reduced here, so the wrap
// is explicit and no signed overflow ever happens.
#pragma once

#include <cstdint>

// The low 16 bits, taken as signed.
constexpr std::int16_t wrap16(std::int64_t value)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(value)));
}

// The low 32 bits, taken as signed.
constexpr std::int32_t wrap32(std::int64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

// The low 16 bits, unsigned.
constexpr std::uint16_t low16(std::int64_t value)
{
    return static_cast<std::uint16_t>(static_cast<std::uint64_t>(value));
}
