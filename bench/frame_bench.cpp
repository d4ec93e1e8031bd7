// One compose-and-show frame of the starting scene against its floor, and
// the heap the program holds once started.
#include "bench_support.h"

#include "app/program.h"
#include "display/frame_buffer.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "scene/composition.h"
#include "scene/scaler.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The scenes a frame is timed on: the starting one; none at all; and the
// worst, its four objects moved to the line of sight at one depth, each
// covering the whole ViewWindow.
enum class Setting { start, empty, worst };

void arrange(Setting setting, std::int32_t depth)
{
    if (setting == Setting::empty) scene.objectCount = 0;
    if (setting != Setting::worst) return;
    for (std::int16_t i = 0; i < scene.objectCount; ++i) {
        scene.objects[i].x = 0;
        scene.objects[i].height = eyeHeight;
        // Equal depths would draw in index order from the last; a unit apart
        // keeps the starting scene's order of sprites.
        scene.objects[i].depth = depth + (depth > 1 ? i : 0);
    }
}

// Background into workBuffer, the objects, workBuffer to display memory: the
// frame without the backend's showFrame.
void frame(benchmark::State& state, Setting setting, std::int32_t depth)
{
    bench::atFirstFrame(state, [&] {
        arrange(setting, depth);
        for (auto _ : state) {
            copyBytes(backgroundBuffer, workBuffer, frameBytes);
            renderScene(&scene);
            copyBytes(workBuffer, screen, frameBytes);
            benchmark::ClobberMemory();
        }
    });
}

// The same frame with the objects drawn by the plain column loop.
void frameByColumns(benchmark::State& state, Setting setting, std::int32_t depth)
{
    bench::atFirstFrame(state, [&] {
        arrange(setting, depth);
        const auto count = static_cast<std::size_t>(scene.objectCount);
        for (auto _ : state) {
            copyBytes(backgroundBuffer, workBuffer, frameBytes);
            auto* placed = static_cast<std::uint8_t*>(platform::allocate(count));
            auto* key = static_cast<std::int16_t*>(platform::allocate(count * sizeof(std::int16_t)));
            auto* order = static_cast<std::uint8_t*>(platform::allocate(count));
            paintersOrder(&scene, placed, key, order);
            for (std::size_t pass = 0; pass < count; ++pass) {
                const SceneObject& object = scene.objects[order[pass]];
                SpritePlacement placement;
                if (placeObject(object, viewWindow, &placement)) {
                    drawColumns(placement, scene.sprites[object.frame], workBuffer);
                }
            }
            platform::release(placed);
            platform::release(key);
            platform::release(order);
            copyBytes(workBuffer, screen, frameBytes);
            benchmark::ClobberMemory();
        }
    });
}

// What no frame can beat: the two whole-frame copies, and one store for
// each pixel that the four squares cover.
void frameFloor(benchmark::State& state, Setting setting, std::int32_t depth)
{
    bench::atFirstFrame(state, [&] {
        arrange(setting, depth);
        std::size_t covered = 0;
        for (std::int16_t i = 0; i < scene.objectCount; ++i) {
            SpritePlacement placement;
            if (placeObject(scene.objects[i], viewWindow, &placement)) {
                covered += static_cast<std::size_t>((placement.right - placement.left) * (placement.bottom - placement.top));
            }
        }
        state.counters["covered_pixels"] = static_cast<double>(covered);
        for (auto _ : state) {
            std::memmove(workBuffer, backgroundBuffer, frameBytes);
            // Beyond one frame's bytes the stores go round again.
            for (std::size_t done = 0; done < covered; done += frameBytes) {
                std::memset(workBuffer, 1, std::min<std::size_t>(covered - done, frameBytes));
            }
            std::memmove(screen, workBuffer, frameBytes);
            benchmark::ClobberMemory();
        }
    });
}

// Each row that each square covers read, changed and written back in place.
// Built for AVX2 as well where the scaler is, so that this floor uses vectors
// as wide as the drawing it is set against.
#if defined(__x86_64__) && defined(__linux__) && defined(__ELF__) && defined(__GNUC__)
__attribute__((target_clones("avx2", "default")))
#endif
void rewriteRows(std::uint8_t* frame, const SpritePlacement* squares, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const SpritePlacement& square = squares[i];
        // In locals: a byte stored could otherwise change the bounds.
        const std::size_t width = static_cast<std::size_t>(square.right - square.left);
        const std::int32_t bottom = square.bottom;
        for (std::int32_t row = square.top; row < bottom; ++row) {
            std::uint8_t* const line = frame + row * screenWidth + square.left;
            for (std::size_t column = 0; column < width; ++column) line[column] ^= 1;
        }
    }
}

// The floor of drawing over a picture: the two whole-frame copies, and each
// row that each square covers read, changed and written back in place, as a
// blend must (a memset writes whole lines without reading them first).
void frameRewriteFloor(benchmark::State& state, Setting setting, std::int32_t depth)
{
    bench::atFirstFrame(state, [&] {
        arrange(setting, depth);
        std::vector<SpritePlacement> squares;
        for (std::int16_t i = 0; i < scene.objectCount; ++i) {
            SpritePlacement placement;
            if (placeObject(scene.objects[i], viewWindow, &placement)) squares.push_back(placement);
        }
        for (auto _ : state) {
            std::memmove(workBuffer, backgroundBuffer, frameBytes);
            rewriteRows(workBuffer, squares.data(), squares.size());
            std::memmove(screen, workBuffer, frameBytes);
            benchmark::ClobberMemory();
        }
    });
}

// The heap once start-up is over: the two frame buffers, the sprite table
// and its sprites, the object table and the two picture areas.
void heapAfterStartUp(benchmark::State& state)
{
    bench::atFirstFrame(state, [&] {
        for (auto _ : state) benchmark::DoNotOptimize(headless::bytesInUse());
        state.counters["heap_bytes"] = static_cast<double>(headless::bytesInUse());
        state.counters["heap_blocks"] = static_cast<double>(headless::blocksInUse());
    });
}

const bool registered = [] {
    struct Case {
        const char* name;
        Setting setting;
        std::int32_t depth;
    };
    for (const Case& c : {Case{"", Setting::start, 0}, Case{"/empty", Setting::empty, 0},
                          Case{"/worst:100", Setting::worst, 100}, Case{"/worst:10", Setting::worst, 10},
                          Case{"/worst:1", Setting::worst, 1}}) {
        benchmark::RegisterBenchmark((std::string("frame/compose") + c.name).c_str(), frame, c.setting, c.depth);
        benchmark::RegisterBenchmark((std::string("frame/columns") + c.name).c_str(), frameByColumns, c.setting, c.depth);
        benchmark::RegisterBenchmark((std::string("frame/floor") + c.name).c_str(), frameFloor, c.setting, c.depth);
        benchmark::RegisterBenchmark((std::string("frame/rewritefloor") + c.name).c_str(), frameRewriteFloor, c.setting, c.depth);
    }
    return true;
}();
BENCHMARK(heapAfterStartUp)->Name("startup/heap")->Iterations(1);

}  // namespace
