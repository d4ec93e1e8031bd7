// copyBytes of a whole frame against std::memmove of the same bytes, in each
// of its directions.
#include "bench_support.h"
#include "display/frame_buffer.h"

#include <cstring>
#include <vector>

namespace {

// Where the source and the destination lie in one area: apart (a frame to
// another frame), overlapping with the source below the destination (copied
// from the last byte down), and at the same place.
struct Direction {
    const char* name;
    std::size_t source, destination;
};
constexpr Direction directions[] = {
    {"forward", 0, 65536},
    {"backward", 0, 1000},
    {"equal", 0, 0},
};

template <bool viaCopyBytes>
void copyFrame(benchmark::State& state, Direction direction)
{
    std::vector<std::uint8_t> area(2 * 65536, 7);
    const std::uint8_t* source = area.data() + direction.source;
    std::uint8_t* destination = area.data() + direction.destination;
    for (auto _ : state) {
        if constexpr (viaCopyBytes) {
            copyBytes(source, destination, frameBytes);
        } else {
            std::memmove(destination, source, frameBytes);
        }
        benchmark::ClobberMemory();
    }
    bench::perUnit(state, "per_byte", frameBytes);
}

const bool registered = [] {
    for (const Direction& direction : directions) {
        benchmark::RegisterBenchmark((std::string("copy/copyBytes/") + direction.name).c_str(), copyFrame<true>,
                                     direction);
        benchmark::RegisterBenchmark((std::string("copy/memmove/") + direction.name).c_str(), copyFrame<false>,
                                     direction);
    }
    return true;
}();

}  // namespace
