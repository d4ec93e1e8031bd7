// The transparency-run packer. Records: c (1 to 127) then c pixels, none of
// them 0; or 128 + c then a single 0 for c pixels of colour 0. No header, no
// end marker.
#include "image/pack.h"

#include "platform/platform.h"

#include <cstring>

namespace {

// Deliberately 65,530, not 65,536: the scratch area the program has always
// obtained, which a packed form must fit. Do not round it up.
constexpr std::uint32_t scratchBytes = 65530;
constexpr std::uint32_t longestRun = 127;
constexpr std::uint8_t transparentRun = 128;

// Alternating transparent and opaque pixels take two bytes each, twice the
// picture, so every byte is tested against the end of the scratch area.
// False, storing nothing, when it is full.
bool put(std::uint8_t* scratch, std::uint32_t* o, std::uint8_t byte)
{
    if (*o == scratchBytes) return false;
    scratch[(*o)++] = byte;
    return true;
}

}  // namespace

std::int16_t packTransparentRuns(PcxImage* image)
{
    const std::uint8_t* pixels = image->pixels;
    if (pixels == nullptr) return -1;

    auto* scratch = static_cast<std::uint8_t*>(platform::allocate(scratchBytes));
    std::uint32_t i = 0;
    std::uint32_t o = 0;
    bool fits = true;
    while (i < frameBytes && fits) {
        std::uint32_t n = 0;
        if (pixels[i] == 0) {
            while (pixels[i] == 0) {
                ++i;
                ++n;
                if (n == longestRun || i == frameBytes) break;
            }
            fits = put(scratch, &o, static_cast<std::uint8_t>(transparentRun + n)) && put(scratch, &o, 0);
        } else {
            std::uint32_t countAt = o;
            fits = put(scratch, &o, 0);
            while (fits && pixels[i] != 0) {
                fits = put(scratch, &o, pixels[i]);
                ++i;
                ++n;
                if (n == longestRun || i == frameBytes) break;
            }
            if (fits) scratch[countAt] = static_cast<std::uint8_t>(n);
        }
    }
    if (!fits) {
        platform::release(scratch);
        return -1;
    }

    auto* packed = static_cast<std::uint8_t*>(platform::allocate(o));
    std::memcpy(packed, scratch, o);
    if (image->packed != nullptr) platform::release(image->packed);
    image->packed = packed;
    platform::release(scratch);
    image->packedSize = static_cast<std::uint16_t>(o);
    return 0;
}
