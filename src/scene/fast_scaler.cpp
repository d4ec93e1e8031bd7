// The scaler's drawing, fast: the pixels of drawColumns, stored row by row
// rather than column by column. Each pixel of the square is written at most
// once and depends only on its own column's u and its own row's v, so the
// order of the stores cannot change the frame: u is stepped across once, the
// sprite rows shown are transposed in 16 x 16 blocks into strips (strip t is
// every column's texel of sprite column t, or, where a texel spans 16 columns
// or more, its runs filled), and each screen row has its strip laid over it,
// 4 to 32 bytes at a time, colour 0 keeping the frame's byte; in large squares
// a strip of colour 0 alone is skipped and one without it copied. The vectors
// are the compiler's own (GCC and Clang): SSE2 on x86-64, NEON on ARM, plain
// bytes elsewhere.
#include "scene/fast_scaler.h"

#include "display/frame_buffer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

using Bytes4 = std::uint8_t __attribute__((vector_size(4)));
using Bytes8 = std::uint8_t __attribute__((vector_size(8)));
using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
using Bytes32 = std::uint8_t __attribute__((vector_size(32)));
constexpr int lanes = 16;
// The blocks of 16 columns are turned two at a time, one in each half of a
// 32-byte vector.
constexpr int pair = 2 * lanes;

Bytes16 load16(const std::uint8_t* from)
{
    Bytes16 bytes;
    std::memcpy(&bytes, from, lanes);
    return bytes;
}

// Transposes a 16 x 16 block of bytes (row i becomes column i), or, in
// vectors of 32 bytes, two such blocks side by side, each half on its own:
// four rounds of interleaving row i with row i + 8 do it.
template <typename V>
void transposeBlocks(V rows[lanes])
{
    for (int round = 0; round < 4; ++round) {
        V mixed[lanes];
        for (int i = 0; i < lanes / 2; ++i) {
            if constexpr (sizeof(V) == lanes) {
                mixed[2 * i] = __builtin_shufflevector(rows[i], rows[i + 8], 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21,
                                                       6, 22, 7, 23);
                mixed[2 * i + 1] = __builtin_shufflevector(rows[i], rows[i + 8], 8, 24, 9, 25, 10, 26, 11, 27, 12,
                                                           28, 13, 29, 14, 30, 15, 31);
            } else {
                mixed[2 * i] = __builtin_shufflevector(rows[i], rows[i + 8], 0, 32, 1, 33, 2, 34, 3, 35, 4, 36, 5, 37,
                                                       6, 38, 7, 39, 16, 48, 17, 49, 18, 50, 19, 51, 20, 52, 21, 53,
                                                       22, 54, 23, 55);
                mixed[2 * i + 1] = __builtin_shufflevector(rows[i], rows[i + 8], 8, 40, 9, 41, 10, 42, 11, 43, 12,
                                                           44, 13, 45, 14, 46, 15, 47, 24, 56, 25, 57, 26, 58, 27,
                                                           59, 28, 60, 29, 61, 30, 62, 31, 63);
            }
        }
        for (int i = 0; i < lanes; ++i) rows[i] = mixed[i];
    }
}

// A strip holds a row of the square, and room for the last vector of 32
// bytes that fillStrips stores from a column near its end.
constexpr int stripLength = screenWidth + pair;

// A set of texels, bit k for texel k: of v, a sprite column; of u, the
// sprite row spriteRowShown(k).
using Texels = std::uint64_t;

// Steps of this much or less, forwards or backwards: a texel spans at least
// 16 columns of the square, which fillStrips relies on.
constexpr std::uint16_t longRunStep = (1 << 10) / lanes;

// The strips shown, made run by run: the square's columns that show one
// sprite row in turn, each run filled with that row's texel, 32 bytes a
// store. A store that goes past its run is overwritten by the next run's.
void fillStrips(const std::uint8_t* sprite, const std::uint16_t* rowStart, int width, Texels shown,
                std::uint8_t (*strips)[stripLength])
{
    // Runs are at least 16 columns long, and the texels run one way, so a run
    // starts between columns c and c + 16 exactly when the two show
    // different rows; halving finds where.
    int runStart[screenWidth];
    int runs = 0;
    runStart[runs++] = 0;
    for (int c = 0; c + 1 < width; c += lanes) {
        const int next = std::min(c + lanes, width - 1);
        if (rowStart[next] == rowStart[c]) continue;
        int same = c;
        int differs = next;
        while (differs - same > 1) {
            const int middle = (same + differs) / 2;
            (rowStart[middle] == rowStart[c] ? same : differs) = middle;
        }
        runStart[runs++] = differs;
    }
    for (; shown != 0; shown &= shown - 1) {
        const int t = std::countr_zero(shown);
        for (int run = 0; run < runs; ++run) {
            const int end = run + 1 < runs ? runStart[run + 1] : width;
            const Bytes32 fill = Bytes32{} + sprite[rowStart[runStart[run]] + t];
            for (int c = runStart[run]; c < end; c += pair) std::memcpy(&strips[t][c], &fill, pair);
        }
    }
}

// Turns the blocks of sprite columns columns to columns + 15 for the square's
// columns c to c + sizeof(V) - 1 into strips.
template <typename V>
inline void turnBlocks(const std::uint8_t* sprite, const std::uint16_t* rowStart, int columns, int c,
                       std::uint8_t (*strips)[stripLength])
{
    V blocks[lanes];
    const std::uint8_t* from = sprite + columns;
#pragma GCC unroll 16
    for (int i = 0; i < lanes; ++i) {
        const Bytes16 left = load16(from + rowStart[c + i]);
        if constexpr (sizeof(V) == lanes) {
            blocks[i] = left;
        } else {
            const Bytes16 right = load16(from + rowStart[c + lanes + i]);
            blocks[i] = __builtin_shufflevector(left, right, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                                17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
        }
    }
    transposeBlocks(blocks);
    std::uint8_t* to = &strips[columns][c];
#pragma GCC unroll 16
    for (int i = 0; i < lanes; ++i) std::memcpy(to + i * stripLength, &blocks[i], sizeof(V));
}

// A strip laid over a row of the frame, a vector of V at a time; colour 0
// keeps the frame's byte. The vectors in the middle are stored from the first
// multiple of sizeof(V) in memory after the row's start, so that they do not
// straddle cache lines; the first vector, at the row's start, and the last,
// from its end back, overlap them. All are worked out from the frame as it
// was, the two at the ends before and stored after the others, so the bytes
// they share are stored twice with the same value, and no load waits on a
// store it overlaps. width is at least sizeof(V).
template <typename V>
inline void lay(const std::uint8_t* texels, const std::uint8_t* under, V* bytes)
{
    V t;
    V frameBytes;
    std::memcpy(&t, texels, sizeof(V));
    std::memcpy(&frameBytes, under, sizeof(V));
    *bytes = t == 0 ? frameBytes : t;
}

template <typename V>
inline void layRow(const std::uint8_t* strip, std::uint8_t* out, int width)
{
    constexpr int size = sizeof(V);
    V first;
    V last;
    lay(strip, out, &first);
    lay(strip + width - size, out + width - size, &last);
    for (int c = size - static_cast<int>(reinterpret_cast<std::uintptr_t>(out) % size); c + size <= width; c += size) {
        V bytes;
        lay(strip + c, out + c, &bytes);
        std::memcpy(out + c, &bytes, size);
    }
    std::memcpy(out, &first, size);
    std::memcpy(out + width - size, &last, size);
}

// A strip with no colour 0 copied over a row of the frame, stored as layRow
// stores it.
template <typename V>
inline void copyRow(const std::uint8_t* strip, std::uint8_t* out, int width)
{
    constexpr int size = sizeof(V);
    std::memcpy(out, strip, size);
    for (int c = size - static_cast<int>(reinterpret_cast<std::uintptr_t>(out) % size); c + size <= width; c += size) {
        std::memcpy(out + c, strip + c, size);
    }
    std::memcpy(out + width - size, strip + width - size, size);
}

// What a strip holds over the square's width: only colour 0 (nothing to
// draw), no colour 0 (a plain copy), or both.
enum class Cover : std::uint8_t { clear, solid, mixed };

// Strip t holds, across the square, the texels of sprite column t in the
// sprite rows the columns show; so what it holds is known from those rows
// alone, before any strip is made: 64 bytes a row shown, not the whole width
// of every strip. texelsAcross: the texels of u that the columns show.
void coverOfColumns(const std::uint8_t* sprite, Texels texelsAcross, Cover cover[spriteSize])
{
    constexpr int vectors = spriteSize / lanes;
    Bytes16 zeros[vectors] = {};
    Bytes16 colours[vectors] = {};
    for (Texels texels = texelsAcross; texels != 0; texels &= texels - 1) {
        const std::uint8_t* row = sprite + spriteRowShown(std::countr_zero(texels)) * spriteSize;
        for (int k = 0; k < vectors; ++k) {
            const Bytes16 t = load16(row + k * lanes);
            zeros[k] |= reinterpret_cast<Bytes16>(t == 0);
            colours[k] |= t;
        }
    }
    const Bytes16 clear = {};
    const Bytes16 solid = clear + static_cast<std::uint8_t>(Cover::solid);
    const Bytes16 mixed = clear + static_cast<std::uint8_t>(Cover::mixed);
    for (int k = 0; k < vectors; ++k) {
        const Bytes16 kinds = colours[k] == 0 ? clear : zeros[k] != 0 ? mixed : solid;
        std::memcpy(cover + k * lanes, &kinds, lanes);
    }
}

// The sprite columns that cover calls clear, as a set: eight at a time, each
// kind's byte (0 for clear) folded to its lowest bit and the eight bits
// gathered by a multiplication.
Texels clearColumns(const Cover cover[spriteSize])
{
    static_assert(static_cast<int>(Cover::clear) == 0 && static_cast<int>(Cover::mixed) < 4);
    Texels clear = 0;
    for (int t = 0; t < spriteSize; t += 8) {
        std::uint64_t kinds;
        std::memcpy(&kinds, cover + t, sizeof kinds);
        const std::uint64_t drawn = (kinds | kinds >> 1) & 0x0101010101010101u;
        clear |= Texels{~(drawn * 0x0102040810204080u >> 56) & 0xFF} << t;
    }
    return clear;
}

// The coordinate n steps on from start, wrapping as stepping one at a time
// would.
constexpr std::uint16_t stepped(std::uint16_t start, std::uint16_t step, int n)
{
    return static_cast<std::uint16_t>(start + static_cast<unsigned>(n) * step);
}

// The texels that count coordinates, step apart from start, fall in.
Texels texelsVisited(std::uint16_t start, std::uint16_t step, int count)
{
    constexpr int texelSpan = 1 << 10;
    constexpr Texels all = ~Texels{0};
    const int first = texel(start);
    const int within = start & (texelSpan - 1);
    // Steps of at most a texel, forwards or backwards, visit every texel
    // from the first to the last.
    auto range = [&](int lowest, int span) {
        return span >= spriteSize - 1 ? all : std::rotl((Texels{2} << span) - 1, lowest);
    };
    const std::uint32_t steps = static_cast<std::uint32_t>(count - 1);
    if (step <= texelSpan) return range(first, static_cast<int>((within + steps * step) >> 10));
    if (step >= 65536 - texelSpan) {
        const std::uint32_t back = 65536 - step;
        const int span = static_cast<int>((steps * back + (texelSpan - 1 - within)) >> 10);
        return range((first - std::min(span, spriteSize - 1)) & (spriteSize - 1), span);
    }
    Texels seen = 0;
    for (int n = 0; n < count; ++n) seen |= Texels{1} << texel(stepped(start, step, n));
    return seen;
}

// A single row: each pixel fetched on its own costs less than turning whole
// blocks of which the row uses one strip. Colour 0 keeps the frame's byte.
// (GCC stores only the colours, with a branch; on our sprites, whose colour 0
// comes in long runs, that is faster than a select: BENCHMARKS.md.)
void drawFewRows(const SpritePlacement& placement, const std::uint8_t* sprite, std::uint8_t* frame,
                 const std::uint16_t* rowStart)
{
    const int width = placement.right - placement.left;
    std::uint8_t* out = frame + placement.top * screenWidth + placement.left;
    for (int r = 0; r < placement.bottom - placement.top; ++r, out += screenWidth) {
        const std::uint8_t* column = sprite + texel(stepped(placement.vStart, placement.step, r));
        for (int c = 0; c < width; ++c) {
            const std::uint8_t colour = column[rowStart[c]];
            out[c] = colour != 0 ? colour : out[c];
        }
    }
}

// Squares of fewer pixels than this are drawn by the column loop.
constexpr int smallestByStrips = 128;
// Squares of up to this many rows: drawFewRows.
constexpr int fewRows = 1;
// Squares at least this wide and this tall have their strips sorted by what
// they hold; in smaller ones the sorting costs more than it saves.
constexpr int classifiedWidth = 96;
constexpr int classifiedHeight = 32;

// Steps down the rows of the square and lays over each the strip of the
// sprite column it shows, in vectors of V; width is at least sizeof(V).
template <typename V>
inline void drawStripRows(const SpritePlacement& placement, const std::uint8_t (*strips)[stripLength],
                          const Cover cover[spriteSize], Texels drawn, std::uint8_t* frame)
{
    const int width = placement.right - placement.left;
    std::uint8_t* out = frame + placement.top * screenWidth + placement.left;
    for (int r = 0; r < placement.bottom - placement.top; ++r, out += screenWidth) {
        const int shown = texel(stepped(placement.vStart, placement.step, r));
        if (((drawn >> shown) & 1) == 0) continue;
        if (cover[shown] == Cover::solid) {
            copyRow<V>(strips[shown], out, width);
        } else {
            layRow<V>(strips[shown], out, width);
        }
    }
}

// Squares at least 4 columns wide, by strips (a single row pixel by pixel).
//
// Where the processor has AVX2 (x86-64 under Linux), a second copy of this
// drawing built for it is chosen at load time: the blocks are then turned
// and the rows laid 32 bytes at a time. The choice needs the ELF loader's
// ifunc (none on Windows). SPRITEDEMO_PORTABLE_DRAWING builds the portable
// copy alone, so that the sanitizer build's tests hold it to the column loop
// on machines that would otherwise always choose AVX2.
#if defined(__x86_64__) && defined(__linux__) && defined(__ELF__) && defined(__GNUC__) && \
    !defined(SPRITEDEMO_PORTABLE_DRAWING)
__attribute__((target_clones("avx2", "default")))
#endif
void drawStrips(const SpritePlacement& placement, const std::uint8_t* sprite, std::uint8_t* frame)
{
    const int width = placement.right - placement.left;
    const int height = placement.bottom - placement.top;
    const int across = (width + lanes - 1) / lanes * lanes;

    // Step across, on to the end of the last block of 16 columns.
    std::uint16_t rowStart[screenWidth];  // where the sprite row each column shows starts
    for (int c = 0; c < across; ++c) {
        rowStart[c] = static_cast<std::uint16_t>(spriteRowShown(texel(stepped(placement.uStart, placement.step, c))) *
                                                 spriteSize);
    }
    if (height <= fewRows) {
        drawFewRows(placement, sprite, frame, rowStart);
        return;
    }

    // Which sprite columns the rows show, and, in squares large enough,
    // what each of those strips holds: then only those with something to draw
    // are drawn, and those without colour 0 are copied.
    Texels columnsShown = texelsVisited(placement.vStart, placement.step, height);
    Cover cover[spriteSize];
    std::memset(cover, static_cast<int>(Cover::mixed), sizeof cover);
    if (width >= classifiedWidth && height >= classifiedHeight) {
        coverOfColumns(sprite, texelsVisited(placement.uStart, placement.step, width), cover);
        columnsShown &= ~clearColumns(cover);
    }

    // Make the strips to draw. Where the square magnifies the sprite 16 times
    // or more, its columns fall in a few long runs that each show one sprite
    // row, and a strip is those runs filled; elsewhere the blocks of sprite
    // columns that hold a strip to draw are transposed, two blocks of the
    // square's columns at a time where there are two.
    alignas(pair) std::uint8_t strips[spriteSize][stripLength];
    if (placement.step <= longRunStep || placement.step >= 65536 - longRunStep) {
        fillStrips(sprite, rowStart, width, columnsShown, strips);
    } else {
        for (int columns = 0; columns < spriteSize; columns += lanes) {
            if (((columnsShown >> columns) & 0xFFFF) == 0) continue;
            int c = 0;
            for (; c + pair <= across; c += pair) turnBlocks<Bytes32>(sprite, rowStart, columns, c, strips);
            if (c < across) turnBlocks<Bytes16>(sprite, rowStart, columns, c, strips);
        }
    }

    // Step down and draw, in vectors as wide as the square allows.
    if (width >= pair) {
        drawStripRows<Bytes32>(placement, strips, cover, columnsShown, frame);
    } else if (width >= lanes) {
        drawStripRows<Bytes16>(placement, strips, cover, columnsShown, frame);
    } else if (width >= 8) {
        drawStripRows<Bytes8>(placement, strips, cover, columnsShown, frame);
    } else {
        drawStripRows<Bytes4>(placement, strips, cover, columnsShown, frame);
    }
}

}  // namespace

void drawRows(const SpritePlacement& placement, const std::uint8_t* sprite, std::uint8_t* frame)
{
    const int width = placement.right - placement.left;
    const int height = placement.bottom - placement.top;
    if (width <= 0 || height <= 0) return;
    // Too narrow for vectors of 4 bytes, or too small to repay making strips.
    if (width < 4 || width * height < smallestByStrips) {
        drawColumns(placement, sprite, frame);
        return;
    }
    drawStrips(placement, sprite, frame);
}
