#include "platform/picture_file/png.h"

#include <spng.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace picture_file {

namespace {

struct ContextFree {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

struct BufferFree {
    void operator()(void* bytes) const { std::free(bytes); }
};

void check(int status)
{
    if (status != 0) throw std::runtime_error(std::string("PNG: ") + spng_strerror(status));
}

}  // namespace

std::vector<std::uint8_t> encodePng(const IndexedImage& image, const PngCompression& compression)
{
    if (image.width == 0 || image.height == 0 || image.pixels.size() != image.width * image.height) {
        throw std::invalid_argument("PNG: the pixels do not fill the picture");
    }
    std::unique_ptr<spng_ctx, ContextFree> context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context) throw std::runtime_error("PNG: no memory for the encoder");
    spng_ctx* png = context.get();
    check(spng_set_option(png, SPNG_ENCODE_TO_BUFFER, 1));
    // Both filters from the start: libspng keeps the row above only for a
    // filter that needs it.
    check(spng_set_option(png, SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_NONE | SPNG_FILTER_CHOICE_UP));
    check(spng_set_option(png, SPNG_IMG_COMPRESSION_LEVEL, compression.level));
    // Set always: given filters, libspng would choose Z_FILTERED itself.
    check(spng_set_option(png, SPNG_IMG_COMPRESSION_STRATEGY, compression.strategy));

    spng_ihdr header{};
    header.width = static_cast<std::uint32_t>(image.width);
    header.height = static_cast<std::uint32_t>(image.height);
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_INDEXED;
    check(spng_set_ihdr(png, &header));

    spng_plte palette{};
    palette.n_entries = 256;
    for (std::size_t i = 0; i < 256; ++i) {
        palette.entries[i] = {image.palette[i * 3], image.palette[i * 3 + 1], image.palette[i * 3 + 2], 0};
    }
    check(spng_set_plte(png, &palette));
    if (image.zeroTransparent) {
        spng_trns transparency{};
        transparency.n_type3_entries = 1;  // entry 0 fully transparent, the rest opaque
        check(spng_set_trns(png, &transparency));
    }

    // A row at a time, each with the filter chosen for it: libspng's own
    // choice between several weighs every row and often takes Up where it
    // does not pay.
    check(spng_encode_image(png, nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE));
    const std::uint8_t* above = nullptr;
    for (std::size_t y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.pixels.data() + y * image.width;
        bool repeats = compression.upWhereItHelps && above && std::memcmp(row, above, image.width) == 0;
        check(spng_set_option(png, SPNG_FILTER_CHOICE, repeats ? SPNG_FILTER_CHOICE_UP : SPNG_FILTER_CHOICE_NONE));
        int status = spng_encode_row(png, row, image.width);
        if (status != SPNG_EOI) check(status);
        above = row;
    }
    std::size_t length = 0;
    int error = 0;
    std::unique_ptr<void, BufferFree> bytes(spng_get_png_buffer(png, &length, &error));
    check(error);
    if (!bytes) throw std::runtime_error("PNG: libspng gave no file");
    const auto* first = static_cast<const std::uint8_t*>(bytes.get());
    return std::vector<std::uint8_t>(first, first + length);
}

}  // namespace picture_file
