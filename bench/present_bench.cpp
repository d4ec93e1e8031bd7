// The window backend's present: 320 x 200 palette indices to 32-bit colour,
// uploaded to a texture and put on the screen by the renderer SDL picks. Its
// present function is the backend's own, so the whole of it is reached the
// way the program reaches it: mode 13h, then showFrame after every frame.
// showFrame also holds each frame for one refresh (vsync, or 70 Hz), so its
// wall time is the refresh; its CPU time is what the present costs this
// thread (the X server's share of the work is not counted); process_cpu is
// that of every thread of this process, the GL driver's included. The colour
// conversion alone is timed beside it. Run under a display, e.g. xvfb-run.
#include "platform/platform.h"
#include "platform/window/colours.h"
#include "process_cpu.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

void convert(benchmark::State& state)
{
    window::Palette registers{};
    for (std::size_t i = 0; i < registers.size(); ++i) registers[i] = static_cast<std::uint8_t>(i % 64);
    std::vector<std::uint8_t> pixels(64000);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
    std::vector<std::uint8_t> rows(320 * 4 * 200);
    for (auto _ : state) {
        const window::PixelColours colours = window::pixelColours(&registers, window::PixelOrder::argb);
        window::convertFrame(pixels.data(), &colours, rows.data(), 320 * 4);
        benchmark::ClobberMemory();
    }
}

void showFrame(benchmark::State& state)
{
    platform::setVideoMode(platform::graphicsMode);
    SDL_Renderer* renderer = SDL_GetRenderer(SDL_GetWindowFromID(1));
    SDL_RendererInfo info{};
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0) state.SetLabel(std::string("renderer ") + info.name);
    std::uint8_t* display = platform::displayMemory();
    std::uint8_t shade = 0;
    bench::perFrameOfProcess(state, [&] {
        // A frame that differs from the one shown, or the backend only waits.
        display[0] = ++shade;
        platform::showFrame();
    });
    platform::setVideoMode(platform::textMode);
}

BENCHMARK(convert)->Name("present/convert");
BENCHMARK(showFrame)->Name("present/showFrame")->UseRealTime();

}  // namespace
