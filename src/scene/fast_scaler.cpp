// The scaler the program draws with: the pixels of drawColumns, stored row
// by row; and drawScaledSprite, which places an object and draws it so.
//
// Why it is shaped so: drawColumns walks down the frame buffer 320 bytes at
// a time, takes a branch per texel and works out every texel's address. But
// each pixel of the square is written at most once and depends only on its
// own column's u and its own row's v, so the order of the stores cannot
// change the frame, and the texels can be fetched in bulk first.
//
// Step across: u is stepped once over the square's columns, giving the
// sprite row each column shows. Transpose: those sprite rows, 16 at a time,
// are transposed in 16 x 16 blocks into `strips`, so that strip t holds, for
// every column of the square, the texel of sprite column t; that is the
// whole content of any screen row that shows sprite column t. Only the
// blocks of sprite columns that some row shows are transposed. Draw: v is
// stepped down the rows, and each row has its strip laid over it, colour 0
// keeping the frame's byte. Storing the frame's own byte back where the
// texel is 0 changes nothing and lets every step go 16 bytes at a time.
//
// The vectors are the compiler's own (GCC and Clang), so the same code runs
// on any processor: SSE2 on x86-64, NEON on ARM, plain bytes elsewhere.
#include "scene/fast_scaler.h"

#include "display/frame_buffer.h"

#include <cstring>

namespace {

using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
constexpr int lanes = 16;

Bytes16 load16(const std::uint8_t* from)
{
    Bytes16 bytes;
    std::memcpy(&bytes, from, lanes);
    return bytes;
}

void store16(std::uint8_t* to, Bytes16 bytes) { std::memcpy(to, &bytes, lanes); }

// Transposes a 16 x 16 block of bytes (row i becomes column i): four rounds
// of interleaving row i with row i + 8 do it.
void transposeBlock(Bytes16 rows[lanes])
{
    for (int round = 0; round < 4; ++round) {
        Bytes16 mixed[lanes];
        for (int i = 0; i < lanes / 2; ++i) {
            mixed[2 * i] = __builtin_shufflevector(rows[i], rows[i + 8], 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21,
                                                   6, 22, 7, 23);
            mixed[2 * i + 1] = __builtin_shufflevector(rows[i], rows[i + 8], 8, 24, 9, 25, 10, 26, 11, 27, 12, 28,
                                                       13, 29, 14, 30, 15, 31);
        }
        for (int i = 0; i < lanes; ++i) rows[i] = mixed[i];
    }
}

// 16 texels laid over 16 frame bytes; colour 0 keeps the frame's byte.
Bytes16 laid(const std::uint8_t* texels, const std::uint8_t* out)
{
    const Bytes16 t = load16(texels);
    const Bytes16 transparent = reinterpret_cast<Bytes16>(t == 0);
    return (load16(out) & transparent) | (t & ~transparent);
}

}  // namespace

void drawRows(const SpritePlacement& placement, const std::uint8_t* sprite, std::uint8_t* frame)
{
    const int width = placement.right - placement.left;
    if (width <= 0 || placement.top >= placement.bottom) return;
    // Too narrow to fill one block: transposing costs more than it saves.
    if (width < lanes) {
        drawColumns(placement, sprite, frame);
        return;
    }
    const int blocksAcross = (width + lanes - 1) / lanes;

    // Step across, on to the end of the last block of 16 columns.
    std::uint8_t rowShown[screenWidth];  // the sprite row each column shows
    std::uint16_t u = placement.uStart;
    for (int c = 0; c < blocksAcross * lanes; ++c) {
        rowShown[c] = static_cast<std::uint8_t>(spriteRowShown(texel(u)));
        u = static_cast<std::uint16_t>(u + placement.step);
    }

    // Which blocks of 16 sprite columns the rows show.
    bool columnsShown[spriteSize / lanes] = {};
    std::uint16_t v = placement.vStart;
    for (int r = placement.top; r < placement.bottom; ++r) {
        columnsShown[texel(v) / lanes] = true;
        v = static_cast<std::uint16_t>(v + placement.step);
    }

    // Transpose.
    alignas(lanes) std::uint8_t strips[spriteSize][screenWidth];
    for (int columns = 0; columns < spriteSize; columns += lanes) {
        if (!columnsShown[columns / lanes]) continue;
        for (int across = 0; across < blocksAcross * lanes; across += lanes) {
            Bytes16 block[lanes];
            for (int i = 0; i < lanes; ++i) block[i] = load16(sprite + rowShown[across + i] * spriteSize + columns);
            transposeBlock(block);
            for (int i = 0; i < lanes; ++i) store16(&strips[columns + i][across], block[i]);
        }
    }

    // Step down and draw. The last 16 columns are laid from the right edge
    // back, so where the width is no multiple of 16 they overlap the block
    // before them; both are worked out from the frame as it was, so the
    // bytes they share are stored twice with the same value.
    v = placement.vStart;
    std::uint8_t* out = frame + placement.top * screenWidth + placement.left;
    for (int r = placement.top; r < placement.bottom; ++r, out += screenWidth) {
        const std::uint8_t* strip = strips[texel(v)];
        const Bytes16 last = laid(strip + width - lanes, out + width - lanes);
        for (int c = 0; c + lanes <= width; c += lanes) store16(out + c, laid(strip + c, out + c));
        store16(out + width - lanes, last);
        v = static_cast<std::uint16_t>(v + placement.step);
    }
}

ViewWindow viewWindow = {0, 319, 0, 199};

void drawScaledSprite(std::int16_t objectIndex, const Scene* scene)
{
    const SceneObject& object = scene->objects[objectIndex];
    SpritePlacement placement;
    if (!placeObject(object, viewWindow, &placement)) return;
    drawRows(placement, scene->sprites[object.frame], workBuffer);
}
