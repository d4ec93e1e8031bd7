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

// A row of texels laid over a row of the frame, a vector of V at a time;
// colour 0 keeps the frame's byte. The last vector is laid from the right
// edge back, so where the width is no multiple of V it overlaps the one
// before it; both are worked out from the frame as it was, so the bytes they
// share are stored twice with the same value. width is at least sizeof(V).
template <typename V>
inline void layVector(const std::uint8_t* texels, const std::uint8_t* under, std::uint8_t* to)
{
    V t;
    V frameBytes;
    std::memcpy(&t, texels, sizeof(V));
    std::memcpy(&frameBytes, under, sizeof(V));
    const V bytes = t == 0 ? frameBytes : t;
    std::memcpy(to, &bytes, sizeof(V));
}

template <typename V>
inline void layRow(const std::uint8_t* strip, std::uint8_t* out, int width)
{
    constexpr int size = sizeof(V);
    alignas(V) std::uint8_t last[size];
    layVector<V>(strip + width - size, out + width - size, last);
    for (int c = 0; c + size <= width; c += size) layVector<V>(strip + c, out + c, out + c);
    std::memcpy(out + width - size, last, size);
}

using Bytes32 = std::uint8_t __attribute__((vector_size(32)));

}  // namespace

namespace {

// What a strip holds over the square's width: only colour 0 (nothing to
// draw), no colour 0 (a plain copy), or both.
enum class Cover : std::uint8_t { clear, solid, mixed };

Cover coverOf(const std::uint8_t* strip, int width)
{
    Bytes16 zeros = {};
    Bytes16 colours = {};
    auto take = [&](const std::uint8_t* at) {
        const Bytes16 t = load16(at);
        zeros |= reinterpret_cast<Bytes16>(t == 0);
        colours |= t;
    };
    for (int c = 0; c + lanes <= width; c += lanes) take(strip + c);
    take(strip + width - lanes);
    bool anyZero = false;
    bool anyColour = false;
    for (int i = 0; i < lanes; ++i) {
        anyZero |= zeros[i] != 0;
        anyColour |= colours[i] != 0;
    }
    return !anyColour ? Cover::clear : anyZero ? Cover::mixed : Cover::solid;
}

// A few rows: each pixel fetched on its own costs less than turning whole
// blocks of which these rows use one strip each. Colour 0 keeps the frame's
// byte without a branch, which random transparency would mispredict.
void drawFewRows(const SpritePlacement& placement, const std::uint8_t* sprite, std::uint8_t* frame,
                 const std::uint16_t* rowStart)
{
    const int width = placement.right - placement.left;
    std::uint16_t v = placement.vStart;
    std::uint8_t* out = frame + placement.top * screenWidth + placement.left;
    for (int r = placement.top; r < placement.bottom; ++r, out += screenWidth) {
        const std::uint8_t* column = sprite + texel(v);
        for (int c = 0; c < width; ++c) {
            const std::uint8_t colour = column[rowStart[c]];
            out[c] = colour != 0 ? colour : out[c];
        }
        v = static_cast<std::uint16_t>(v + placement.step);
    }
}

// Rows of up to this many: drawFewRows.
constexpr int fewRows = 2;
// Squares this wide or wider have their strips sorted by what they hold
// (a branch a row); in narrower ones that costs more than the copies save.
constexpr int classifiedWidth = 96;

}  // namespace

// Where the processor has AVX2 (x86-64 under Linux), a second copy of the
// drawing built for it is chosen at load time: the rows are then laid 32
// bytes at a time with one blend each. The choice needs the ELF loader's
// ifunc (none on Windows). SPRITEDEMO_PORTABLE_DRAWING builds the portable
// copy alone, so that the sanitizer build's tests hold it to the column loop
// on machines that would otherwise always choose AVX2.
#if defined(__x86_64__) && defined(__linux__) && defined(__ELF__) && defined(__GNUC__) && \
    !defined(SPRITEDEMO_PORTABLE_DRAWING)
__attribute__((target_clones("avx2", "default")))
#endif
void drawRows(const SpritePlacement& placement, const std::uint8_t* sprite, std::uint8_t* frame)
{
    const int width = placement.right - placement.left;
    const int height = placement.bottom - placement.top;
    if (width <= 0 || height <= 0) return;
    // Too narrow to fill one block: transposing costs more than it saves.
    if (width < lanes) {
        drawColumns(placement, sprite, frame);
        return;
    }
    const int blocksAcross = (width + lanes - 1) / lanes;

    // Step across, on to the end of the last block of 16 columns.
    std::uint16_t rowStart[screenWidth];  // where the sprite row each column shows starts
    std::uint16_t u = placement.uStart;
    for (int c = 0; c < blocksAcross * lanes; ++c) {
        rowStart[c] = static_cast<std::uint16_t>(spriteRowShown(texel(u)) * spriteSize);
        u = static_cast<std::uint16_t>(u + placement.step);
    }
    if (height <= fewRows) {
        drawFewRows(placement, sprite, frame, rowStart);
        return;
    }

    // Which sprite columns the rows show.
    bool columnsShown[spriteSize] = {};
    std::uint16_t v = placement.vStart;
    for (int r = placement.top; r < placement.bottom; ++r) {
        columnsShown[texel(v)] = true;
        v = static_cast<std::uint16_t>(v + placement.step);
    }

    // Transpose, and find out what each strip shown holds.
    alignas(lanes) std::uint8_t strips[spriteSize][screenWidth];
    Cover cover[spriteSize];
    for (int columns = 0; columns < spriteSize; columns += lanes) {
        bool any = false;
        for (int i = 0; i < lanes; ++i) any |= columnsShown[columns + i];
        if (!any) continue;
        for (int across = 0; across < blocksAcross * lanes; across += lanes) {
            Bytes16 block[lanes];
            for (int i = 0; i < lanes; ++i) block[i] = load16(sprite + rowStart[across + i] + columns);
            transposeBlock(block);
            for (int i = 0; i < lanes; ++i) store16(&strips[columns + i][across], block[i]);
        }
        for (int i = 0; i < lanes; ++i) {
            if (!columnsShown[columns + i]) continue;
            cover[columns + i] = width >= classifiedWidth ? coverOf(strips[columns + i], width) : Cover::mixed;
        }
    }

    // Step down and draw.
    v = placement.vStart;
    std::uint8_t* out = frame + placement.top * screenWidth + placement.left;
    for (int r = placement.top; r < placement.bottom; ++r, out += screenWidth) {
        const int shown = texel(v);
        v = static_cast<std::uint16_t>(v + placement.step);
        const std::uint8_t* strip = strips[shown];
        if (cover[shown] == Cover::clear) continue;
        if (cover[shown] == Cover::solid) {
            std::memcpy(out, strip, static_cast<std::size_t>(width));
            continue;
        }
        if (width >= 32) {
            layRow<Bytes32>(strip, out, width);
        } else {
            layRow<Bytes16>(strip, out, width);
        }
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
