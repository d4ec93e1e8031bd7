// Decoding each of our two pictures against std::memcpy of the file's bytes.
// The decode reads from the bytes in memory (a stdio stream over them), so
// that it is the decoder that is timed and not the file system; loading from
// the file, open to close, is timed beside it.
#include "bench_support.h"
#include "pcx_peer.h"

#include "image/pcx.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

enum class Way { decode, load, memcpy, peer, maskPeer };

std::vector<std::uint8_t> fileBytes(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void picture(benchmark::State& state, const char* path, Way way)
{
    bench::atFirstFrame(state, [&] {
        std::vector<std::uint8_t> bytes = fileBytes(path);
        std::vector<std::uint8_t> copy(bytes.size());
        std::FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
        PcxImage image{};
        std::vector<std::uint8_t> peerPixels(frameBytes + bench::peerSlack);
        // The mask peer reads a little past the stream's end.
        std::vector<std::uint8_t> padded(bytes);
        padded.resize(bytes.size() + bench::maskPeerInputSlack);
        const std::uint8_t* peerStream = padded.data() + pcxHeaderBytes;
        const std::size_t peerBytes = bytes.size() - pcxHeaderBytes;
        auto* const peerDecode = way == Way::maskPeer ? bench::maskPeerDecode : bench::peerDecode;
        if (way == Way::peer || way == Way::maskPeer) {
            // Ours on the same bytes first: the peer must agree with it.
            std::FILE* check = fmemopen(bytes.data(), bytes.size(), "rb");
            std::fseek(check, pcxHeaderBytes, SEEK_SET);
            const bool ours = decodePcxPixels(check, &image).failure == PcxFailure::none;
            std::fclose(check);
            if (!ours || !peerDecode(peerStream, peerBytes, peerPixels.data()) ||
                !std::equal(image.pixels, image.pixels + frameBytes, peerPixels.begin())) {
                state.SkipWithError("the peer does not decode as ours does");
            }
            platform::release(image.pixels);
        }
        for (auto _ : state) {
            switch (way) {
            case Way::decode:
                // What loadPcx does between opening and closing the file.
                std::fseek(stream, 0, SEEK_SET);
                (void)std::fread(&image.header, 1, pcxHeaderBytes, stream);
                if (decodePcxPixels(stream, &image).failure != PcxFailure::none) state.SkipWithError("the picture does not decode");
                readPcxPalette(stream, &image);
                platform::release(image.pixels);
                break;
            case Way::load: {
                std::FILE* handle = nullptr;
                if (loadPcx(&handle, path, &image) != 0) state.SkipWithError("the picture does not load");
                platform::release(image.pixels);
                break;
            }
            case Way::memcpy:
                std::memcpy(copy.data(), bytes.data(), bytes.size());
                break;
            case Way::peer:
            case Way::maskPeer:
                // The stream in memory into a buffer of its own: no reads,
                // no heap. The palette is the file's last 768 bytes as they are.
                if (!peerDecode(peerStream, peerBytes, peerPixels.data())) state.SkipWithError("the peer fails");
                std::memcpy(image.palette.data(), bytes.data() + bytes.size() - pcxPaletteBytes, pcxPaletteBytes);
                for (std::uint8_t& component : image.palette) component >>= 2;
                break;
            }
            benchmark::ClobberMemory();
        }
        std::fclose(stream);
        state.counters["file_bytes"] = static_cast<double>(bytes.size());
        bench::perUnit(state, "per_file_byte", static_cast<double>(bytes.size()));
    });
}

const bool registered = [] {
    for (const char* path : {"obj16.pcx", "obj16bg.pcx"}) {
        benchmark::RegisterBenchmark((std::string("pcx/decode/") + path).c_str(), picture, path, Way::decode);
        benchmark::RegisterBenchmark((std::string("pcx/load/") + path).c_str(), picture, path, Way::load);
        benchmark::RegisterBenchmark((std::string("pcx/memcpy/") + path).c_str(), picture, path, Way::memcpy);
        benchmark::RegisterBenchmark((std::string("pcx/peer/") + path).c_str(), picture, path, Way::peer);
        benchmark::RegisterBenchmark((std::string("pcx/maskpeer/") + path).c_str(), picture, path, Way::maskPeer);
    }
    return true;
}();

}  // namespace
