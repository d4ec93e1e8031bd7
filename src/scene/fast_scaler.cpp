// The scaler the program draws with: the pixels of drawColumns, stored row
// by row.
//
// Why rows: drawColumns walks down the frame buffer 320 bytes at a time and
// takes a branch per texel. Each pixel of the square is written at most once
// and depends only on its own column's u and its own row's v, so the order of
// the stores cannot change the frame. Here u is stepped once across the
// square into a table; then each screen row, which shows one sprite column,
// is gathered through that table into a line, and the line is laid over the
// frame row with colour 0 keeping what is there. Storing the frame's own byte
// back where the texel is 0 changes nothing and lets the blend go sixteen
// bytes at a time. A row that shows the same sprite column as the row above
// (every magnified square has runs of them) reuses the line.
//
// The gather is the cost that is left. Where the processor has byte shuffles
// (SSSE3) and the square is large enough to pay for it, the sprite is first
// turned into a stack copy with its columns as rows, and sixteen texels are
// then picked out of a 64-byte sprite column with four shuffles.
#include "scene/scaler.h"

#include "display/frame_buffer.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define SPRITEDEMO_BYTE_SHUFFLES 1
#endif

namespace {

constexpr int texel(std::uint16_t coordinate) { return (coordinate >> 10) & 63; }

// Steps v down the square. A row that shows another sprite column than the
// row above has its line gathered; every row then has the line laid over it,
// colour 0 keeping the frame's byte.
template <typename Gather, typename Lay>
[[gnu::always_inline]] inline void eachRow(const SpritePlacement& placement, std::uint8_t* frame, Gather gather,
                                           Lay lay)
{
    int lineColumn = -1;
    std::uint16_t v = placement.vStart;
    std::uint8_t* out = frame + placement.top * screenWidth + placement.left;
    for (int r = placement.top; r < placement.bottom; ++r, out += screenWidth) {
        const int spriteColumn = texel(v);
        if (spriteColumn != lineColumn) {
            gather(spriteColumn);
            lineColumn = spriteColumn;
        }
        lay(out);
        v = static_cast<std::uint16_t>(v + placement.step);
    }
}

}  // namespace

void drawRowsGathered(const SpritePlacement& placement, const std::uint8_t* sprite, std::uint8_t* frame)
{
    const int width = placement.right - placement.left;
    if (width <= 0 || placement.top >= placement.bottom) return;

    // Step across: the sprite row each screen column shows, as a byte offset.
    std::uint16_t rowOffset[screenWidth];
    std::uint16_t u = placement.uStart;
    for (int c = 0; c < width; ++c) {
        rowOffset[c] = static_cast<std::uint16_t>((63 - texel(u)) * spriteSize);
        u = static_cast<std::uint16_t>(u + placement.step);
    }

    std::uint8_t line[screenWidth];
    eachRow(
        placement, frame,
        [&](int spriteColumn) {
            const std::uint8_t* column = sprite + spriteColumn;
            for (int c = 0; c < width; ++c) line[c] = column[rowOffset[c]];
        },
        [&](std::uint8_t* out) {
            for (int c = 0; c < width; ++c) out[c] = line[c] != 0 ? line[c] : out[c];
        });
}

#ifdef SPRITEDEMO_BYTE_SHUFFLES
namespace {

constexpr int lanes = 16;
constexpr int maxChunks = screenWidth / lanes;
// Turning the sprite over costs about as much as gathering a thousand texels
// one by one; squares that need fewer are gathered.
constexpr int shuffledArea = 1024;

// Sixteen bytes to and from memory that need not be aligned.
[[gnu::target("ssse3")]] __m128i load16(const std::uint8_t* from)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
}
[[gnu::target("ssse3")]] void store16(std::uint8_t* to, __m128i bytes)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
}

// transposed[t * 64 + s] = sprite[s * 64 + t], in 16 x 16 blocks: four rounds
// of interleaving row i with row i + 8 turn a block over.
[[gnu::target("ssse3")]] void transposeSprite(const std::uint8_t* sprite, std::uint8_t* transposed)
{
    for (int blockRow = 0; blockRow < spriteSize; blockRow += lanes) {
        for (int blockColumn = 0; blockColumn < spriteSize; blockColumn += lanes) {
            __m128i rows[lanes];
            for (int i = 0; i < lanes; ++i) rows[i] = load16(sprite + (blockRow + i) * spriteSize + blockColumn);
            for (int round = 0; round < 4; ++round) {
                __m128i mixed[lanes];
                for (int i = 0; i < lanes / 2; ++i) {
                    mixed[2 * i] = _mm_unpacklo_epi8(rows[i], rows[i + 8]);
                    mixed[2 * i + 1] = _mm_unpackhi_epi8(rows[i], rows[i + 8]);
                }
                for (int i = 0; i < lanes; ++i) rows[i] = mixed[i];
            }
            for (int i = 0; i < lanes; ++i) store16(transposed + (blockColumn + i) * spriteSize + blockRow, rows[i]);
        }
    }
}

// Lays sixteen gathered texels over sixteen frame bytes.
[[gnu::target("ssse3")]] void blend16(__m128i texels, std::uint8_t* out)
{
    const __m128i transparent = _mm_cmpeq_epi8(texels, _mm_setzero_si128());
    store16(out, _mm_or_si128(_mm_and_si128(transparent, load16(out)), _mm_andnot_si128(transparent, texels)));
}

[[gnu::target("ssse3")]] void drawRowsShuffled(const SpritePlacement& placement, const std::uint8_t* sprite,
                                               std::uint8_t* frame)
{
    const int width = placement.right - placement.left;
    const int chunks = (width + lanes - 1) / lanes;

    alignas(16) std::uint8_t transposed[spriteBytes];
    transposeSprite(sprite, transposed);

    // Step across, sixteen columns at a time. A shuffle picks from one
    // quarter of a sprite column; each quarter gets a control that holds the
    // index where the texel lies in that quarter and has bit 7 set (giving
    // 0) where it does not. Adding 0x70 with saturation does both at once:
    // 0 to 15 keep their low bits, and everything else reaches 0x80 or more.
    __m128i pick[maxChunks][4];
    std::uint16_t u = placement.uStart;
    for (int k = 0; k < chunks; ++k) {
        alignas(16) std::uint8_t spriteRows[lanes];
        for (int j = 0; j < lanes; ++j) {
            spriteRows[j] = static_cast<std::uint8_t>(63 - texel(u));
            u = static_cast<std::uint16_t>(u + placement.step);
        }
        const __m128i rows = load16(spriteRows);
        for (int quarter = 0; quarter < 4; ++quarter) {
            const __m128i inQuarter = _mm_sub_epi8(rows, _mm_set1_epi8(static_cast<char>(quarter * lanes)));
            pick[k][quarter] = _mm_adds_epu8(inQuarter, _mm_set1_epi8(0x70));
        }
    }

    // Step down and draw. The last sixteen columns of a row are laid from
    // its right edge back, over columns already laid: laying a line twice
    // gives what laying it once gives.
    alignas(16) std::uint8_t line[screenWidth];
    eachRow(
        placement, frame,
        [&](int spriteColumn) __attribute__((target("ssse3"))) {
            const std::uint8_t* column = transposed + spriteColumn * spriteSize;
            const __m128i q0 = load16(column), q1 = load16(column + 16);
            const __m128i q2 = load16(column + 32), q3 = load16(column + 48);
            for (int k = 0; k < chunks; ++k) {
                const __m128i low = _mm_or_si128(_mm_shuffle_epi8(q0, pick[k][0]), _mm_shuffle_epi8(q1, pick[k][1]));
                const __m128i high = _mm_or_si128(_mm_shuffle_epi8(q2, pick[k][2]), _mm_shuffle_epi8(q3, pick[k][3]));
                store16(line + k * lanes, _mm_or_si128(low, high));
            }
        },
        [&](std::uint8_t* out) __attribute__((target("ssse3"))) {
            for (int c = 0; c + lanes <= width; c += lanes) blend16(load16(line + c), out + c);
            blend16(load16(line + width - lanes), out + width - lanes);
        });
}

}  // namespace
#endif

void drawRows(const SpritePlacement& placement, const std::uint8_t* sprite, std::uint8_t* frame)
{
#ifdef SPRITEDEMO_BYTE_SHUFFLES
    // The lines to gather: one per sprite column that the rows step over.
    const int width = placement.right - placement.left;
    const int rows = placement.bottom - placement.top;
    const int lines = rows <= 0 ? 0 : std::min({rows, int{spriteSize}, ((rows * placement.step) >> 10) + 1});
    if (width >= lanes && width * lines >= shuffledArea && __builtin_cpu_supports("ssse3")) {
        drawRowsShuffled(placement, sprite, frame);
        return;
    }
#endif
    drawRowsGathered(placement, sprite, frame);
}
