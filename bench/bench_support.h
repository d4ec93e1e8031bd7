// What the benchmarks share: the program started on the headless backend, in
// the build's folder of pictures, so that every figure is taken on the
// starting scene and the sprites of our own sprite sheet.
#pragma once

#include <benchmark/benchmark.h>

#include "platform/headless/headless.h"

#include <functional>
#include <string_view>
#include <vector>

namespace bench {

// Runs the program's start-up (the frame buffers, mode 13h, the sprite bank,
// the objects, the background, the ViewWindow) and calls body at its first
// shown frame, with `scene`, workBuffer and the ViewWindow as the frame loop
// has them; then ends the run and releases what it obtained. Reports an
// error on state when the pictures cannot be found.
void atFirstFrame(benchmark::State& state, const std::function<void()>& body);

// Every frame the program shows for the key script `keys` (capture-tool
// syntax), from its start to the end of the keys; none when the pictures
// cannot be found or the script does not parse.
std::vector<headless::ShownFrame> framesOfKeys(std::string_view keys);

// Reports the time of one iteration divided by units, as the counter name
// ("per_pixel", "per_byte"), in seconds.
void perUnit(benchmark::State& state, const char* name, double units);

}  // namespace bench
