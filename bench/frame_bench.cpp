// One compose-and-show frame of the starting scene against its floor, and
// the heap the program holds once started.
#include "bench_support.h"

#include "app/program.h"
#include "display/frame_buffer.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "scene/composition.h"
#include "scene/scaler.h"

#include <cstring>

namespace {

// Background into workBuffer, the objects, workBuffer to display memory: the
// frame without the backend's frameShown.
void frame(benchmark::State& state)
{
    bench::atFirstFrame(state, [&] {
        for (auto _ : state) {
            copyBytes(backgroundBuffer, workBuffer, frameBytes);
            renderScene(&scene);
            copyBytes(workBuffer, screen, frameBytes);
            benchmark::ClobberMemory();
        }
    });
}

// The same frame with the objects drawn by the plain column loop.
void frameByColumns(benchmark::State& state)
{
    bench::atFirstFrame(state, [&] {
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
void frameFloor(benchmark::State& state)
{
    bench::atFirstFrame(state, [&] {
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
            std::memset(workBuffer, 1, covered);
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

BENCHMARK(frame)->Name("frame/compose");
BENCHMARK(frameByColumns)->Name("frame/columns");
BENCHMARK(frameFloor)->Name("frame/floor");
BENCHMARK(heapAfterStartUp)->Name("startup/heap")->Iterations(1);

}  // namespace
