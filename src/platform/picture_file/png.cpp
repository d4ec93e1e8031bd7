#include "platform/picture_file/png.h"

#include <spng.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace picture_file {

void KeptBlock::Free::operator()(void* bytes) const { std::free(bytes); }

namespace {

// libspng's allocator takes no argument of ours: the encoder at work on
// this thread.
thread_local PngEncoder* encoderAtWork = nullptr;

// A kept block free and large enough, the smallest such; a new one otherwise.
void* keptMalloc(std::size_t size)
{
    std::vector<KeptBlock>& blocks = encoderAtWork->blocks;
    KeptBlock* best = nullptr;
    for (KeptBlock& block : blocks) {
        if (!block.inUse && block.size >= size && (!best || block.size < best->size)) best = &block;
    }
    if (!best) {
        void* bytes = std::malloc(size == 0 ? 1 : size);
        if (!bytes) return nullptr;
        best = &blocks.emplace_back();
        best->bytes.reset(bytes);
        best->size = size;
    }
    best->inUse = true;
    return best->bytes.get();
}

KeptBlock* keptBlockAt(void* bytes)
{
    for (KeptBlock& block : encoderAtWork->blocks) {
        if (block.bytes.get() == bytes) return &block;
    }
    return nullptr;  // not one of ours: never happens
}

void keptFree(void* bytes)
{
    if (KeptBlock* block = bytes ? keptBlockAt(bytes) : nullptr) block->inUse = false;
}

void* keptCalloc(std::size_t count, std::size_t size)
{
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    void* bytes = keptMalloc(count * size);
    if (bytes) std::memset(bytes, 0, count * size);
    return bytes;
}

void* keptRealloc(void* bytes, std::size_t size)
{
    if (!bytes) return keptMalloc(size);
    KeptBlock* block = keptBlockAt(bytes);
    if (!block) return nullptr;
    if (block->size >= size) return bytes;
    std::size_t had = block->size;
    void* larger = keptMalloc(size);  // may move the vector: `block` is not used after
    if (!larger) return nullptr;
    std::memcpy(larger, bytes, had);
    keptFree(bytes);
    return larger;
}

struct ContextFree {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

void check(int status)
{
    if (status != 0) throw std::runtime_error(std::string("PNG: ") + spng_strerror(status));
}

int appendToFile(spng_ctx*, void* user, void* bytes, std::size_t length)
{
    auto* file = static_cast<std::vector<std::uint8_t>*>(user);
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    file->insert(file->end(), first, first + length);
    return 0;
}

struct Picture {
    std::size_t width = 0;
    std::size_t height = 0;
    const Palette* palette = nullptr;  // widened
    bool zeroTransparent = false;
};

// The file of a picture whose rows `rows` hands out one after another:
// rows(y, &row) gives row y and whether it repeats the row above.
template <typename Rows>
void encodeRows(PngEncoder* encoder, const Picture& picture, const PngCompression& compression, Rows rows)
{
    struct Release {
        PngEncoder* before;
        ~Release() { encoderAtWork = before; }
    } release{encoderAtWork};
    encoderAtWork = encoder;
    static spng_alloc kept{keptMalloc, keptRealloc, keptCalloc, keptFree};
    encoder->file.clear();
    std::unique_ptr<spng_ctx, ContextFree> context(spng_ctx_new2(&kept, SPNG_CTX_ENCODER));
    if (!context) throw std::runtime_error("PNG: no memory for the encoder");
    spng_ctx* png = context.get();
    check(spng_set_png_stream(png, appendToFile, &encoder->file));
    // Both filters from the start: libspng keeps the row above only for a
    // filter that needs it.
    check(spng_set_option(png, SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_NONE | SPNG_FILTER_CHOICE_UP));
    check(spng_set_option(png, SPNG_IMG_COMPRESSION_LEVEL, compression.level));
    // Set always: given filters, libspng would choose Z_FILTERED itself.
    check(spng_set_option(png, SPNG_IMG_COMPRESSION_STRATEGY, compression.strategy));

    spng_ihdr header{};
    header.width = static_cast<std::uint32_t>(picture.width);
    header.height = static_cast<std::uint32_t>(picture.height);
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_INDEXED;
    check(spng_set_ihdr(png, &header));

    spng_plte palette{};
    palette.n_entries = 256;
    const Palette& colours = *picture.palette;
    for (std::size_t i = 0; i < 256; ++i) palette.entries[i] = {colours[i * 3], colours[i * 3 + 1], colours[i * 3 + 2], 0};
    check(spng_set_plte(png, &palette));
    if (picture.zeroTransparent) {
        spng_trns transparency{};
        transparency.n_type3_entries = 1;  // entry 0 fully transparent, the rest opaque
        check(spng_set_trns(png, &transparency));
    }

    // A row at a time, each with the filter chosen for it: libspng's own
    // choice between several weighs every row and often takes Up where it
    // does not pay.
    check(spng_encode_image(png, nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE));
    for (std::size_t y = 0; y < picture.height; ++y) {
        const std::uint8_t* row = nullptr;
        bool repeats = rows(y, &row) && compression.upWhereItHelps;
        check(spng_set_option(png, SPNG_FILTER_CHOICE, repeats ? SPNG_FILTER_CHOICE_UP : SPNG_FILTER_CHOICE_NONE));
        int status = spng_encode_row(png, row, picture.width);
        if (status != SPNG_EOI) check(status);
    }
}

}  // namespace

std::vector<std::uint8_t> encodePng(const IndexedImage& image, const PngCompression& compression)
{
    if (image.width == 0 || image.height == 0 || image.pixels.size() != image.width * image.height) {
        throw std::invalid_argument("PNG: the pixels do not fill the picture");
    }
    PngEncoder encoder;
    encodeRows(&encoder, {image.width, image.height, &image.palette, image.zeroTransparent}, compression,
               [&image](std::size_t y, const std::uint8_t** row) {
                   *row = image.pixels.data() + y * image.width;
                   return y > 0 && std::memcmp(*row, *row - image.width, image.width) == 0;
               });
    return std::move(encoder.file);
}

const std::vector<std::uint8_t>& encodeFramePng(PngEncoder* encoder, const std::uint8_t* pixels,
                                                const Palette& registers, PixelScale scale,
                                                const PngCompression& compression)
{
    const Palette palette = widenPalette(registers);
    const std::size_t width = frameWidth * scale.across;
    if (scale.across > 1) encoder->row.resize(width);
    encodeRows(encoder, {width, frameHeight * scale.down, &palette, false}, compression,
               [&](std::size_t y, const std::uint8_t** row) {
                   std::size_t source = y / scale.down;
                   const std::uint8_t* from = pixels + source * frameWidth;
                   bool firstOfBand = y % scale.down == 0;
                   if (scale.across == 1) {
                       *row = from;
                   } else {
                       if (firstOfBand) scaleRow(from, frameWidth, scale.across, encoder->row.data());
                       *row = encoder->row.data();
                   }
                   // The rows of a band repeat its first; a first repeats the
                   // band above where the frame's rows are the same.
                   return !firstOfBand || (source > 0 && std::memcmp(from, from - frameWidth, frameWidth) == 0);
               });
    return encoder->file;
}

}  // namespace picture_file
