// The ground's work per frame and per walker: growing the profile toward a wide view (with the lakes
// of a water level) and the walkable range every walking animal asks for each step.
#include "TreeGameState.h"
#include "entities/terrain/Ground.h"
#include "model/WorldExtension.h"
#include "registry/RegisterEntityTypes.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace Process;

namespace {

std::unique_ptr<TreeGameState> LakeWorld(float cameraScale) {
    auto state = std::make_unique<TreeGameState>();
    state->_registerEntityTypes = RegisterAllEntityTypes;
    state->world.setup(*state);
    GroundNoise& terrain = state->world.settings.groundNoise;
    terrain.noiseFunctions.resize(2);
    terrain.noiseFunctions[0].frequency = 1.2f;
    terrain.noiseFunctions[0].height = 0.3f;
    terrain.hasWaterLevel = true;
    state->viewSize = vec2(1920.0f, 1080.0f);
    state->world.cameraScale = cameraScale;
    return state;
}

void BM_FirstFrameOfAWideLakeWorld(benchmark::State& bench) {
    for (auto _ : bench) {
        bench.PauseTiming();
        auto state = LakeWorld(1.0f / 16.0f);
        bench.ResumeTiming();
        GrowGroundTowardView(*state, false);
        benchmark::DoNotOptimize(state->world.ground().path.getLength());
    }
}
BENCHMARK(BM_FirstFrameOfAWideLakeWorld)->Unit(benchmark::kMillisecond);

void BM_WalkableRange(benchmark::State& bench) {
    auto state = LakeWorld(1.0f / 4.0f);
    GrowGroundTowardView(*state, false);
    const Ground& ground = state->world.ground();
    float x = -700.0f;
    for (auto _ : bench) {
        benchmark::DoNotOptimize(ground.walkableRangeAt(*state, x));
        x = x > 700.0f ? -700.0f : x + 13.0f;
    }
}
BENCHMARK(BM_WalkableRange);

} // namespace
