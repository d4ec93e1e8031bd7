// The capture tool's encoders on the frames of a run of the demo (a key
// script that moves, turns and selects objects): a PNG file per frame, with
// the settings in use against level 9 without filtering (what the files had
// before), and the animated GIF against the least a giflib program does for
// the same animation (gif_peer.cpp). Each reports its bytes per frame
// beside its time.
#include "bench_support.h"
#include "platform/picture_file/gif.h"
#include "gif_peer.h"
#include "platform/picture_file/png.h"

#include "platform/headless/headless.h"

#include <zlib.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::vector<headless::ShownFrame>& demoFrames()
{
    static const std::vector<headless::ShownFrame> frames =
        bench::framesOfKeys("1111 3333 tttt 2222 4444 5555 6666 t t t 1111 3333 tttt 2222 4444 5555 6666 t t t ");
    return frames;
}

void perFrame(benchmark::State& state, std::size_t bytes, std::size_t frames)
{
    state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(frames);
    bench::perUnit(state, "per_frame", static_cast<double>(frames));
}

void png(benchmark::State& state, const std::vector<headless::ShownFrame>& frames, picture_file::PixelScale scale,
         picture_file::PngCompression compression)
{
    if (frames.empty()) return state.SkipWithError("no frames");
    std::vector<picture_file::IndexedImage> images;
    for (const auto& frame : frames) images.push_back(picture_file::scaledFrame(frame.pixels.data(), frame.palette, scale));
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const auto& image : images) bytes += picture_file::encodePng(image, compression).size();
    }
    perFrame(state, bytes, images.size());
}

void gif(benchmark::State& state)
{
    const auto& frames = demoFrames();
    if (frames.empty()) return state.SkipWithError("no frames");
    std::size_t bytes = 0;
    for (auto _ : state) {
        picture_file::GifWriter encoder;
        picture_file::startGif(&encoder, 1);
        bytes = 0;
        for (const auto& frame : frames) {
            picture_file::addGifFrame(&encoder, frame.pixels.data(), frame.palette);
            bytes += encoder.out.size();
            encoder.out.clear();
        }
        picture_file::finishGif(&encoder);
        bytes += encoder.out.size();
    }
    perFrame(state, bytes, frames.size());
}

void gifPeer(benchmark::State& state)
{
    std::vector<headless::ShownFrame> frames = demoFrames();
    if (frames.empty()) return state.SkipWithError("no frames");
    std::size_t bytes = 0;
    for (auto _ : state) bytes = bench::peerGif(frames).size();
    perFrame(state, bytes, frames.size());
}

constexpr picture_file::PngCompression levelNineUnfiltered{9, false};

// The settings the one in use was chosen from, on every tenth frame: zlib's
// levels and strategies unfiltered at 320 x 200, where rows rarely repeat;
// the levels unfiltered and with Up where rows repeat at 5 x 6.
const std::vector<headless::ShownFrame>& everyTenthFrame()
{
    static const std::vector<headless::ShownFrame> frames = [] {
        std::vector<headless::ShownFrame> some;
        for (std::size_t i = 0; i < demoFrames().size(); i += 10) some.push_back(demoFrames()[i]);
        return some;
    }();
    return frames;
}

void pngSweep(benchmark::State& state, picture_file::PixelScale scale, picture_file::PngCompression compression)
{
    png(state, everyTenthFrame(), scale, compression);
}

[[maybe_unused]] const bool sweepRegistered = [] {
    const std::pair<const char*, int> strategies[] = {{"default", Z_DEFAULT_STRATEGY}, {"filtered", Z_FILTERED},
                                                      {"rle", Z_RLE}};
    for (int level : {1, 3, 4, 5, 6, 9}) {
        for (const auto& [name, strategy] : strategies) {
            std::string full = "png/sweep/1x1/level:" + std::to_string(level) + "/" + name + "/unfiltered";
            picture_file::PngCompression compression{level, false, strategy};
            benchmark::RegisterBenchmark(full.c_str(), pngSweep, picture_file::PixelScale(1), compression);
        }
    }
    for (int level : {3, 4, 5, 6, 9}) {
        for (bool up : {false, true}) {
            std::string full = "png/sweep/5x6/level:" + std::to_string(level) + "/default/" +
                               (up ? "up_where_repeated" : "unfiltered");
            picture_file::PngCompression compression{level, up, Z_DEFAULT_STRATEGY};
            benchmark::RegisterBenchmark(full.c_str(), pngSweep, picture_file::PixelScale(5, 6), compression);
        }
    }
    return true;
}();

void pngOfAll(benchmark::State& state, picture_file::PixelScale scale, picture_file::PngCompression compression)
{
    png(state, demoFrames(), scale, compression);
}

// A frame's PNG as the capture tool makes it now: from the 320 x 200 frame,
// scaled as it is encoded, into an encoder that keeps its memory.
void pngOfFrames(benchmark::State& state, picture_file::PixelScale scale)
{
    const auto& frames = demoFrames();
    if (frames.empty()) return state.SkipWithError("no frames");
    picture_file::PngEncoder encoder;
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const auto& frame : frames) {
            bytes += picture_file::encodeFramePng(&encoder, frame.pixels.data(), frame.palette, scale).size();
        }
    }
    perFrame(state, bytes, frames.size());
}

// The floor of a PNG of the frame: its bytes as the file holds them, copied
// whole, and deflated at zlib's fastest level in one call, by a stream kept
// from frame to frame.
void pngFloor(benchmark::State& state, picture_file::PixelScale scale)
{
    const auto& frames = demoFrames();
    if (frames.empty()) return state.SkipWithError("no frames");
    std::vector<picture_file::IndexedImage> images;
    for (const auto& frame : frames) images.push_back(picture_file::scaledFrame(frame.pixels.data(), frame.palette, scale));
    std::vector<std::uint8_t> copy(images[0].pixels.size());
    std::vector<std::uint8_t> out(compressBound(static_cast<uLong>(copy.size())));
    z_stream stream{};
    deflateInit(&stream, 1);
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const auto& image : images) {
            std::memcpy(copy.data(), image.pixels.data(), copy.size());
            deflateReset(&stream);
            stream.next_in = copy.data();
            stream.avail_in = static_cast<uInt>(copy.size());
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, Z_FINISH);
            bytes += out.size() - stream.avail_out;
        }
        benchmark::DoNotOptimize(out.data());
    }
    deflateEnd(&stream);
    perFrame(state, bytes, images.size());
}

BENCHMARK_CAPTURE(pngOfFrames, 1x1, picture_file::PixelScale(1))->Name("png/frame/1x1");
BENCHMARK_CAPTURE(pngOfFrames, 5x6, picture_file::PixelScale(5, 6))->Name("png/frame/5x6");
BENCHMARK_CAPTURE(pngFloor, 1x1, picture_file::PixelScale(1))->Name("png/floor/1x1");
BENCHMARK_CAPTURE(pngFloor, 5x6, picture_file::PixelScale(5, 6))->Name("png/floor/5x6");
BENCHMARK_CAPTURE(pngOfAll, 1x1, picture_file::PixelScale(1), picture_file::filePng)->Name("png/in_use/1x1");
BENCHMARK_CAPTURE(pngOfAll, 1x1, picture_file::PixelScale(1), levelNineUnfiltered)->Name("png/level9_unfiltered/1x1");
BENCHMARK_CAPTURE(pngOfAll, 5x6, picture_file::PixelScale(5, 6), picture_file::filePng)->Name("png/in_use/5x6");
BENCHMARK_CAPTURE(pngOfAll, 5x6, picture_file::PixelScale(5, 6), levelNineUnfiltered)->Name("png/level9_unfiltered/5x6");
BENCHMARK(gif)->Name("gif/ours");
BENCHMARK(gifPeer)->Name("gif/peer");

}  // namespace
