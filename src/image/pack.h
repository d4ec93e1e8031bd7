// The transparency-run packer: a service that the program provides and the
// demo itself never calls. Built into the library of such services
// (spriteservices) and held to its behaviour by the tests. Depends on: image
// (pcx.h), platform (heap).
#pragma once

#include "image/pcx.h"

#include <cstdint>

// Packs the picture's pixels into runs of colour 0 and runs of other colours
// (at most 127 pixels a record) into a new area in packed, its length in
// packedSize, and releases the area of an earlier packing (packed must be
// null or such an area). -1, with the record left as it was, when it holds
// no pixels or the packed form would not fit in 65,530 bytes.
std::int16_t packTransparentRuns(PcxImage* image);
