// The CPU time of the whole process, every thread of it: a GL driver that
// renders in software (llvmpipe) does most of a present's work in threads of
// its own, which a benchmark's CPU time (the calling thread's) leaves out.
#pragma once

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace bench {

inline double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Times the body's iterations and reports the process's CPU per iteration
// as the counter "process_cpu" (seconds).
template <typename Body>
void perFrameOfProcess(benchmark::State& state, Body body)
{
    const double before = processCpuSeconds();
    for (auto _ : state) body();
    const double spent = processCpuSeconds() - before;
    if (state.iterations() > 0) state.counters["process_cpu"] = spent / static_cast<double>(state.iterations());
}

}  // namespace bench
