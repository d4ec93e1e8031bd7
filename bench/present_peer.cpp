// The peer of the window backend's present: the least an SDL program does to
// put a 320 x 200 picture on a 1280 x 960 window. One streaming texture,
// written each frame, stretched over the whole window in one nearest pass
// (clear, copy, present), each frame held on a 70 Hz grid as ours is. Its
// process CPU per frame is the figure ours is held to. Run under a display.
#include "process_cpu.h"

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

namespace {

void peerPresent(benchmark::State& state)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Window* window = SDL_CreateWindow("present peer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 960, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 200) : nullptr;
    if (!texture) {
        state.SkipWithError(SDL_GetError());
        SDL_Quit();
        return;
    }
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0) state.SetLabel(std::string("renderer ") + info.name);

    const auto refresh = std::chrono::nanoseconds(1'000'000'000 / 70);
    auto next = std::chrono::steady_clock::now();
    std::uint32_t shade = 0;
    bench::perFrameOfProcess(state, [&] {
        void* rows = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture, nullptr, &rows, &pitch) == 0) {
            ++shade;
            for (int y = 0; y < 200; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(rows) + y * pitch);
                for (int x = 0; x < 320; ++x) row[x] = 0xff000000u | ((x + y + shade) & 0xffu) * 0x010101u;
            }
            SDL_UnlockTexture(texture);
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        next += refresh;
        auto now = std::chrono::steady_clock::now();
        if (next > now) {
            std::this_thread::sleep_until(next);
        } else {
            next = now;
        }
    });
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
}

BENCHMARK(peerPresent)->Name("present/peer")->UseRealTime();

}  // namespace
