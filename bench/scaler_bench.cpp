// drawScaledSprite for one object, per pixel of its square, against the
// plain column loop and against what a user of SDL2 would write instead:
// SDL_BlitScaled of a 64 x 64 32-bit surface with a colour key onto a
// 320 x 200 32-bit surface clipped to the ViewWindow. SDL2 cannot scale an
// 8-bit surface with a colour key at all.
#include "bench_support.h"

#include "app/program.h"
#include "display/fixed_width.h"
#include "display/frame_buffer.h"
#include "platform/colour_registers.h"
#include "platform/headless/headless.h"
#include "scene/scaler.h"

#include <SDL.h>

#include <cstring>
#include <string>

namespace {

enum class Scaler { ours, columns, sdl, floor };

constexpr const char* scalerNames[] = {"ours", "columns", "sdl", "floor"};

// The colour registers widened to 8 bits, as a 32-bit ARGB pixel.
std::uint32_t argb(std::uint8_t index)
{
    const auto& dac = headless::colourRegisters();
    auto widen = [](std::uint8_t c) { return std::uint32_t{platform::expandComponent(c)}; };
    return 0xFF000000u | widen(dac[index * 3]) << 16 | widen(dac[index * 3 + 1]) << 8 | widen(dac[index * 3 + 2]);
}

SDL_Surface* surfaceOf(const std::uint8_t* pixels, int width, int height)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < width; ++x) row[x] = argb(pixels[y * width + x]);
    }
    return surface;
}

// The object's whole square, as the projection puts it before clipping.
SDL_Rect unclippedSquare(const SceneObject& object)
{
    const std::int16_t half = wrap16(std::int32_t{objectHalfWidth * focalLength} / object.depth);
    const std::int16_t sx = wrap16(wrap32(std::int64_t{focalLength} * object.x) / object.depth + centreX);
    const std::int16_t sy = wrap16(wrap32(std::int64_t{eyeHeight - object.height} * focalLength) / object.depth + centreY);
    return {sx - half, sy - half, 2 * half, 2 * half};
}

void blitWithSdl(benchmark::State& state, const SceneObject& object)
{
    SDL_Surface* sprite = surfaceOf(scene.sprites[object.frame], spriteSize, spriteSize);
    SDL_SetColorKey(sprite, SDL_TRUE, argb(0));
    SDL_Surface* target = surfaceOf(workBuffer, screenWidth, screenHeight);
    const SDL_Rect window = {viewWindow.xMin, viewWindow.yMin, viewWindow.xMax - viewWindow.xMin,
                             viewWindow.yMax - viewWindow.yMin};
    SDL_SetClipRect(target, &window);
    const SDL_Rect square = unclippedSquare(object);
    for (auto _ : state) {
        SDL_Rect placed = square;  // SDL writes the clipped rectangle back
        if (SDL_BlitScaled(sprite, nullptr, target, &placed) != 0) {
            state.SkipWithError(SDL_GetError());
            break;
        }
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(target);
    SDL_FreeSurface(sprite);
}

void drawOne(benchmark::State& state, Scaler scaler, SceneObject object, ViewWindow window)
{
    bench::atFirstFrame(state, [&] {
        viewWindow = window;
        SpritePlacement placement;
        if (!placeObject(object, viewWindow, &placement)) {
            state.SkipWithError("the object is not drawn at all");
            return;
        }
        const std::uint8_t* sprite = scene.sprites[object.frame];
        scene.objects[0] = object;
        switch (scaler) {
        case Scaler::ours:
            for (auto _ : state) {
                drawScaledSprite(0, &scene);
                benchmark::ClobberMemory();
            }
            break;
        case Scaler::columns:
            // drawScaledSprite as it was: the same placement, the plain loop.
            for (auto _ : state) {
                SpritePlacement placed;
                placeObject(object, viewWindow, &placed);
                drawColumns(placed, sprite, workBuffer);
                benchmark::ClobberMemory();
            }
            break;
        case Scaler::sdl:
            blitWithSdl(state, object);
            break;
        case Scaler::floor:
            // What no drawing of the square can beat: one store a pixel.
            for (auto _ : state) {
                std::memset(workBuffer, 1,
                            static_cast<std::size_t>((placement.right - placement.left) * (placement.bottom - placement.top)));
                benchmark::ClobberMemory();
            }
            break;
        }
        const int pixels = (placement.right - placement.left) * (placement.bottom - placement.top);
        state.counters["pixels"] = pixels;
        bench::perUnit(state, "per_pixel", pixels);
    });
}

struct Case {
    std::string name;
    SceneObject object;
    ViewWindow window = {1, 319, 1, 184};  // the ViewWindow the program starts with
};

const bool registered = [] {
    // The four of the figures, with sprite 0 (object 0's in the starting
    // scene): one texel per pixel; magnified and clipped; small; and depth 2
    // far off centre, wrapped and covering the whole ViewWindow.
    std::vector<Case> cases = {
        {"depth:640", {0, 640, 128, 0}},
        {"depth:160", {0, 160, 128, 0}},
        {"depth:2000", {0, 2000, 128, 0}},
        {"depth:2_x:720", {720, 2, 128, 0}},
    };
    // Squares from 8 to 256 pixels across, centred, for the plot.
    for (int size : {8, 12, 16, 24, 32, 48, 64, 96, 128, 160, 192, 256}) {
        cases.push_back({"size:" + std::to_string(size), {0, objectHalfWidth * focalLength / (size / 2), 128, 0}});
    }
    // Strips: the 256-pixel square at depth 160 seen through a window of 1
    // to 16 rows (all 256 columns) or 1 to 16 columns (all 183 rows).
    for (int shown : {1, 2, 3, 4, 8, 12, 15, 16}) {
        const auto k = static_cast<std::int16_t>(shown);
        cases.push_back({"rows:" + std::to_string(shown), {0, 160, 128, 0}, {1, 319, 99, static_cast<std::int16_t>(99 + k)}});
        cases.push_back({"cols:" + std::to_string(shown), {0, 160, 128, 0}, {159, static_cast<std::int16_t>(159 + k), 1, 184}});
    }
    for (const Case& c : cases) {
        for (Scaler scaler : {Scaler::ours, Scaler::columns, Scaler::sdl, Scaler::floor}) {
            const std::string name = "scaler/" + std::string(scalerNames[static_cast<int>(scaler)]) + "/" + c.name;
            benchmark::RegisterBenchmark(name.c_str(), drawOne, scaler, c.object, c.window);
        }
    }
    return true;
}();

}  // namespace
