/*
 * Decodes PNG and GIF files with libspng and giflib into palette indices and colours that tests
 * can compare. Both decoders return a result whose fault text tells why a file was refused, so
 * callers look at that before the rest. The GIF path also replays the images onto one canvas,
 * giving each frame as the whole screen it leaves. Two helpers at the end spread frames over
 * hundredths of a second, one from a decoded file and one from the platform's own timing, so the
 * two can be compared.
 */
#include "support/picture_files.h"

#include "platform/frame_time.h"

#include <gif_lib.h>
#include <spng.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace testing_support {

namespace {

struct SpngFree {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

// giflib reads the file from memory through this.
struct GifSource {
    const std::vector<std::uint8_t>* file;
    std::size_t at = 0;
};

int readGifBytes(GifFileType* gif, GifByteType* into, int wanted)
{
    auto* source = static_cast<GifSource*>(gif->UserData);
    // Near the end of the file this hands over fewer bytes than wanted, which giflib takes as a
    // failed read. The position never passes the end, and decodeGif uses it later to find bytes
    // left over.
    std::size_t count = std::min(static_cast<std::size_t>(wanted), source->file->size() - source->at);
    std::memcpy(into, source->file->data() + source->at, count);
    source->at += count;
    return static_cast<int>(count);
}

struct GifClose {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};

// Whether a block list holds the looping extension: NETSCAPE2.0, then a
// sub-block 1 with a loop count of 0.
bool loopsForEver(const ExtensionBlock* blocks, int count)
{
    // giflib keeps the name and its data as two neighbouring blocks, so the search goes by pairs
    // and a name in last place has no partner to test.
    for (int i = 0; i + 1 < count; ++i) {
        const ExtensionBlock& name = blocks[i];
        const ExtensionBlock& loop = blocks[i + 1];
        if (name.Function == APPLICATION_EXT_FUNC_CODE && name.ByteCount == 11 &&
            std::memcmp(name.Bytes, "NETSCAPE2.0", 11) == 0 && loop.Function == CONTINUE_EXT_FUNC_CODE &&
            loop.ByteCount == 3) {
            // The loop count is two bytes, low byte first; both must be 0. The first matching pair
            // decides.
            return loop.Bytes[0] == 1 && loop.Bytes[1] == 0 && loop.Bytes[2] == 0;
        }
    }
    return false;
}

std::vector<std::uint8_t> tableOf(const ColorMapObject* map)
{
    std::vector<std::uint8_t> table;
    for (int i = 0; i < map->ColorCount; ++i) {
        table.insert(table.end(), {map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
    }
    return table;
}

}  // namespace

DecodedPicture decodePng(const std::vector<std::uint8_t>& file)
{
    DecodedPicture picture;
    std::unique_ptr<spng_ctx, SpngFree> context(spng_ctx_new(0));
    spng_ctx* png = context.get();
    auto failed = [&](int status) {
        if (status != 0) picture.fault = spng_strerror(status);
        return status != 0;
    };
    if (!png) {
        picture.fault = "no memory for the decoder";
        return picture;
    }
    if (failed(spng_set_png_buffer(png, file.data(), file.size()))) return picture;
    spng_ihdr header{};
    if (failed(spng_get_ihdr(png, &header))) return picture;
    // At 8 bits without interlacing, the raw format decoded below is one palette index per byte,
    // row after row. At 4 bits, for instance, one byte would hold two pixels.
    if (header.bit_depth != 8 || header.color_type != SPNG_COLOR_TYPE_INDEXED || header.interlace_method != 0) {
        picture.fault = "not an 8-bit indexed picture without interlacing";
        return picture;
    }
    spng_plte palette{};
    if (failed(spng_get_plte(png, &palette))) return picture;
    std::size_t bytes = 0;
    if (failed(spng_decoded_image_size(png, SPNG_FMT_RAW, &bytes))) return picture;
    std::vector<std::uint8_t> indices(bytes);
    if (failed(spng_decode_image(png, indices.data(), indices.size(), SPNG_FMT_RAW, 0))) return picture;
    spng_trns transparency{};
    // The transparency chunk is optional: its absence leaves alpha empty and is no fault. It may
    // also list fewer entries than the palette has.
    if (int status = spng_get_trns(png, &transparency); status != SPNG_ECHUNKAVAIL) {
        if (failed(status)) return picture;
        picture.alpha.assign(transparency.type3_alpha, transparency.type3_alpha + transparency.n_type3_entries);
    }
    picture.width = header.width;
    picture.height = header.height;
    picture.indices = std::move(indices);
    for (std::uint32_t i = 0; i < palette.n_entries; ++i) {
        const spng_plte_entry& entry = palette.entries[i];
        picture.palette.insert(picture.palette.end(), {entry.red, entry.green, entry.blue});
    }
    return picture;
}

DecodedGif decodeGif(const std::vector<std::uint8_t>& file)
{
    DecodedGif gif;
    // Returns the result as far as it got, so frames finished before the fault are still in it.
    auto fail = [&](const std::string& why) {
        gif.fault = why;
        return gif;
    };
    if (file.size() < 6 || std::memcmp(file.data(), "GIF89a", 6) != 0) return fail("no GIF89a signature");
    // Declared before the decoder, which holds a pointer to it, and so destroyed after it.
    GifSource source{&file};
    int error = 0;
    std::unique_ptr<GifFileType, GifClose> opened(DGifOpen(&source, readGifBytes, &error));
    if (!opened) return fail(GifErrorString(error));
    GifFileType* decoder = opened.get();
    // DGifSlurp reads on to the trailer and only then calls a file of no
    // images corrupt: such a file is whole all the same.
    if (DGifSlurp(decoder) == GIF_ERROR && !(decoder->ImageCount == 0 && decoder->Error == D_GIF_ERR_NO_IMAG_DSCR)) {
        return fail(GifErrorString(decoder->Error));
    }
    // giflib asks only for the bytes it needs and stops at the trailer, so a position short of the
    // end means something follows.
    if (source.at != file.size()) return fail("bytes after the trailer");

    gif.width = static_cast<std::size_t>(decoder->SWidth);
    gif.height = static_cast<std::size_t>(decoder->SHeight);
    gif.loops = loopsForEver(decoder->ExtensionBlocks, decoder->ExtensionBlockCount);
    // Both carry over from image to image: an image that covers part of the screen changes only
    // that part. They start as index 0 and black.
    std::vector<std::uint8_t> canvas(gif.width * gif.height, 0);
    std::vector<std::uint8_t> colours(gif.width * gif.height * 3, 0);
    for (int i = 0; i < decoder->ImageCount; ++i) {
        const SavedImage& image = decoder->SavedImages[i];
        const GifImageDesc& area = image.ImageDesc;
        // giflib attaches extensions read before an image to that image, so a looping extension at
        // the head of the file turns up with the first one.
        if (i == 0) gif.loops = gif.loops || loopsForEver(image.ExtensionBlocks, image.ExtensionBlockCount);
        if (area.Interlace) return fail("interlaced image");
        // The copying below writes to the canvas unchecked and relies on this. On a screen 320
        // wide, an image at 300 with width 30 would end at 330 and is refused.
        if (area.Left < 0 || area.Top < 0 || area.Width < 0 || area.Height < 0 ||
            static_cast<std::size_t>(area.Left + area.Width) > gif.width ||
            static_cast<std::size_t>(area.Top + area.Height) > gif.height) {
            return fail("image outside the logical screen");
        }
        // An image's own table takes precedence over the file's.
        const ColorMapObject* map = area.ColorMap ? area.ColorMap : decoder->SColorMap;
        if (!map) return fail("no colour table");
        DecodedGifFrame frame;
        frame.localTable = area.ColorMap != nullptr;
        GraphicsControlBlock control{};
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        // An image without a graphics control block leaves the frame's delay, disposal and
        // transparency at their initial values.
        if (DGifSavedExtensionToGCB(decoder, i, &control) == GIF_OK) {
            frame.delay = static_cast<std::uint16_t>(control.DelayTime);
            frame.disposal = static_cast<std::uint8_t>(control.DisposalMode);
            frame.transparent = control.TransparentColor;
        }
        std::vector<std::uint8_t> table = tableOf(map);
        const auto left = static_cast<std::size_t>(area.Left), top = static_cast<std::size_t>(area.Top);
        const auto w = static_cast<std::size_t>(area.Width), h = static_cast<std::size_t>(area.Height);
        frame.left = left, frame.top = top, frame.width = w, frame.height = h;
        for (std::size_t y = 0; y < h; ++y) {
            for (std::size_t x = 0; x < w; ++x) {
                // On a screen 320 wide, pixel (5, 1) of an image placed at (10, 2) lands at 3 *
                // 320 + 15 = 975.
                std::size_t at = (top + y) * gif.width + left + x;
                std::uint8_t index = image.RasterBits[y * w + x];
                if (index == frame.transparent) continue;  // the canvas shows through
                // A table of 4 colours has 12 bytes: index 3 ends exactly at 12 and passes, index
                // 4 would need 15.
                if (index * 3u + 3 > table.size()) return fail("an index past the colour table");
                canvas[at] = index;
                // Colours are kept beside the indices because a later image may bring another
                // table, after which indices left from earlier images no longer match the frame's
                // palette.
                std::memcpy(&colours[at * 3], &table[index * 3u], 3);
            }
        }
        frame.canvas.width = gif.width;
        frame.canvas.height = gif.height;
        // Copied rather than moved, since the next image is drawn over the same canvas.
        frame.canvas.indices = canvas;
        frame.canvas.palette = std::move(table);
        frame.colours = colours;
        gif.frames.push_back(std::move(frame));
    }
    return gif;
}

std::vector<const DecodedGifFrame*> hundredthsShown(const DecodedGif& gif)
{
    std::vector<const DecodedGifFrame*> shown;
    // A delay of 4 puts the frame in the list four times, a delay of 0 not at all. The pointers
    // lead into gif.frames and last only as long as it stays unchanged.
    for (const DecodedGifFrame& frame : gif.frames) shown.insert(shown.end(), frame.delay, &frame);
    return shown;
}

std::vector<std::size_t> framesInHundredths(std::size_t frames)
{
    std::vector<std::size_t> given;
    // The same layout with frame numbers: lengths of 3 and 2 for the first two frames would give 0
    // 0 0 1 1.
    for (std::size_t i = 0; i < frames; ++i) given.insert(given.end(), platform::frameHundredths(i), i);
    return given;
}

std::vector<std::uint8_t> readFile(const std::string& path)
{
    // A file that cannot be opened comes back as an empty vector, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace testing_support
