/*
 * Builds the phrase that says how a file differs from the one kind of picture the decoder handles,
 * or an empty string when there is nothing to say. The file's kind is settled from its first
 * bytes, and only a PCX file with a whole header goes on to the field checks. Those add to facts
 * and wanted in step, and the end joins them into one line. The phrase starts with a verb because
 * loadPicture puts the quoted path in front of it.
 */
#include "image/pcx_expected.h"

#include "image/pcx.h"
#include "image/picture_kind.h"

#include <vector>

namespace {

// Low byte first: 0x40 then 0x01 gives 0x0140, which is 320.
std::uint16_t little16(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | at[1] << 8); }

// The header's fields by their places in the file, read whatever the byte
// order of the machine.
struct HeaderFields {
    std::uint8_t version, encoding, bitsPerPixel, planes;
    std::uint16_t xMin, yMin, xMax, yMax, bytesPerLine;
};

HeaderFields fieldsOf(const std::uint8_t* header)
{
    // The values must stand in the order HeaderFields declares them. Reads as far as byte 67, so
    // the caller checks the length first.
    return {header[1],           header[2],           header[3],           header[65],          little16(header + 4),
            little16(header + 6), little16(header + 8), little16(header + 10), little16(header + 66)};
}

std::string colourDepth(const HeaderFields& fields)
{
    const unsigned bits = fields.bitsPerPixel;
    const unsigned planes = fields.planes;
    const std::string planeCount = std::to_string(planes) + (planes == 1 ? " plane" : " planes");
    if (bits == 8) return "has " + std::to_string(bits * planes) + "-bit colour (" + planeCount + ")";
    const unsigned total = bits * planes;
    // The upper bound keeps the shift inside 32 bits, as two header bytes can multiply to far
    // more. 1 bit in 4 planes gives 16 colours.
    const std::string colours = total > 0 && total <= 24 ? std::to_string(1u << total) + " colours" : "no colours";
    return "has " + colours + " (" + planeCount + " of " + std::to_string(bits) + (bits == 1 ? " bit)" : " bits)");
}

}  // namespace

std::string unexpectedPicture(const std::uint8_t* first, std::size_t count)
{
    // When the file could not be opened, loadPicture's record may still hold the header of an
    // earlier picture, so a count of 0 must end here.
    if (count == 0) return {};
    const PictureKind kind = pictureKindOf(first, count);
    if (kind != PictureKind::pcx) {
        // A file too short to tell by its first bytes may still be a PCX file cut short.
        if (kind == PictureKind::unknown && count < 3 && first[0] == 10) return {};
        if (kind == PictureKind::unknown) return "is not a PCX picture";
        return std::string("is a ") + pictureKindName(kind) + " picture, not PCX";
    }
    if (count < pcxHeaderBytes) return {};

    const HeaderFields fields = fieldsOf(first);
    // What is unlike, each with what the demo reads in its place.
    std::vector<std::string> facts, wanted;
    // The bounds are inclusive: 0 to 319 is 320 wide. The sum is done in int, so a reversed window
    // comes out zero or negative instead of wrapping.
    const int width = fields.xMax - fields.xMin + 1;
    const int height = fields.yMax - fields.yMin + 1;
    if (width <= 0 || height <= 0) {
        facts.push_back("has a picture window from (" + std::to_string(fields.xMin) + ", " +
                        std::to_string(fields.yMin) + ") to (" + std::to_string(fields.xMax) + ", " +
                        std::to_string(fields.yMax) + ")");
        wanted.push_back("shows 320 x 200 pictures");
    } else if (width != screenWidth || height != screenHeight) {
        facts.push_back("is " + std::to_string(width) + " x " + std::to_string(height));
        wanted.push_back("shows 320 x 200 pictures");
    }
    const bool eightBits = fields.bitsPerPixel == 8 && fields.planes == 1;
    if (!eightBits) {
        facts.push_back(colourDepth(fields));
        wanted.push_back("reads 8-bit pictures with a 256-colour palette");
    } else if (fields.version < 5) {
        facts.push_back("is PCX version " + std::to_string(fields.version) + ", without a 256-colour palette");
        wanted.push_back("reads PCX version 5 pictures with a 256-colour palette");
    }
    if (fields.encoding != 1) {
        facts.push_back("is not run-length coded");
        wanted.push_back("reads run-length coded pictures");
    }
    // Lines padded past the picture's width shift every row after the first.
    if (facts.empty() && fields.bytesPerLine != screenWidth) {
        facts.push_back("stores " + std::to_string(fields.bytesPerLine) + " bytes a line");
        wanted.push_back("reads 320 bytes a line");
    }
    if (facts.empty()) return {};

    std::string line;
    for (std::size_t i = 0; i < facts.size(); ++i) {
        if (i > 0) line += i + 1 == facts.size() ? " and " : ", ";
        line += facts[i];
    }
    line += "; the demo ";
    // One fact gets its own counterpart; several get the whole format, which covers them all.
    if (wanted.size() == 1) return line + wanted.front();
    return line + "reads 320 x 200 pictures of 8 bits in one plane, run-length coded, with a 256-colour palette";
}
