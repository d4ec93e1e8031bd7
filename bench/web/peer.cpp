// The least a page does for the demo's picture, done as well as a page can:
// a 320 x 200 frame of colour indices, turned into RGBA through a palette
// and put into an opaque canvas on each animation frame, the context asked
// for once. peer.html shows the canvas as our page does, 960 x 720 and
// pixelated. Its script counts each keydown where the program reads it
// (Module.keysTyped, an address in the heap); with window.spritedemoKeyLog an
// array before the page loads, each key also adds {arrival, put, next} to
// it, as our page's key log does: when its keydown came, when the frame
// that shows it was put, and when the next animation frame began. The page
// benchmark (page_bench.mjs) and the latency benchmark (page_latency.mjs)
// measure our page against it.
#include <emscripten.h>

#include <cstdint>

namespace {

constexpr int width = 320;
constexpr int height = 200;
std::uint8_t indices[width * height];
std::uint32_t palette[256];
std::uint32_t rgba[width * height];
unsigned frame = 0;
// Keydowns counted by the page, and those the picture has shown.
unsigned keysTyped = 0;
unsigned keysShown = 0;
std::uint8_t keyShade = 0;

void showFrame()
{
    // A picture that moves, so that every frame is a new one; each key
    // taken turns its colours half way round, so that the frame that shows
    // the key is known.
    const unsigned taken = keysTyped - keysShown;
    keysShown = keysTyped;
    if (taken) keyShade ^= 0x80;
    const std::uint8_t shift = static_cast<std::uint8_t>(frame + keyShade);
    for (int i = 0; i < width * height; ++i) rgba[i] = palette[static_cast<std::uint8_t>(indices[i] + shift)];
    ++frame;
    EM_ASM({
        var pixels = new Uint8ClampedArray(HEAPU8.buffer, $0, $1 * $2 * 4);
        Module['context'].putImageData(new ImageData(pixels, $1, $2), 0, 0);
        if ($3 && Module['framePut']) Module['framePut']($3);
    }, rgba, width, height, taken);
}

}  // namespace

int main()
{
    for (int i = 0; i < width * height; ++i) indices[i] = static_cast<std::uint8_t>((i % width) ^ (i / width));
    for (unsigned c = 0; c < 256; ++c) palette[c] = 0xFF000000u | (c * 0x010101u);
    EM_ASM({
        Module['context'] = Module['canvas'].getContext('2d', {alpha: false});
        Module['keysTyped'] = $0;
    }, &keysTyped);
    emscripten_set_main_loop(showFrame, 0, false);
}
