#include "platform/HugePageHeap.h"

#include <benchmark/benchmark.h>

// Benchmarks of the simulation and the draw pass live beside this file; this one measures the
// harness itself so an empty run still reports something.
static void BM_Nothing(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(BM_Nothing);

// The game's own start: the step is measured with the heap laid as the game lays it.
int main(int argc, char** argv) {
    Process::PreferHugePageHeap();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
