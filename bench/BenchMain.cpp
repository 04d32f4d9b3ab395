#include <benchmark/benchmark.h>

// Benchmarks of the simulation and the draw pass live beside this file; this one measures the
// harness itself so an empty run still reports something.
static void BM_Nothing(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(BM_Nothing);
