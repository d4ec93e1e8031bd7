// What makes a file unlike the pictures the demo shows: 320 x 200, one plane
// of 8 bits, run-length coded, with a 256-colour palette. The reader decodes
// any file all the same; this only names what it was given.
// Depends on: image (picture_kind).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// From the first `count` bytes of a file (its header, when 128 were read):
// "is 640 x 400; the demo shows 320 x 200 pictures", "is a PNG picture, not
// PCX", ... Empty when nothing is unlike, or too little was read to tell.
std::string unexpectedPicture(const std::uint8_t* first, std::size_t count);
