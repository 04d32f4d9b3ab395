// Simulation steps per second through the frame's own update, without a window: an empty world, and
// one with 1000 small entities that drift with the wind every step.
#include "HeadlessDriver.h"
#include "TreeGameState.h"
#include "registry/MakeEntityTypeRecord.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace Process {
namespace {

// A stand-in for an animal: moves with the wind and turns at the edge of its stretch of ground.
struct Drifter : Entity {
    float home = 0.0f;

    void update(TreeGameState& state) override {
        position.x += (state.world.windVelocity.x * 20.0f + directionX * speed) * state.stepLength;
        if (std::abs(position.x - home) > 200.0f) directionX = -directionX;
    }
};

HeadlessOptions WithDrifters() {
    HeadlessOptions options;
    options.bindMore = [](TreeGameState&, GameWorld& world) {
        const EntityType type = EntityType::Deer;
        world.entities[ToInt(type)].setupForTypeWithoutJSON<Drifter>();
        world.entityTypeRecords()[ToInt(type)] =
            MakeEntityTypeRecord<Drifter>(world, type, world.entityTypeRecords()[ToInt(type)].info, {});
    };
    return options;
}

void RunSteps(benchmark::State& bench, HeadlessGame& game) {
    game.runSteps(60); // the ground has grown to the view and the clock runs
    int64_t steps = 0;
    for (auto _ : bench)
        steps += game.runSteps(1);
    bench.SetItemsProcessed(steps);
    bench.counters["steps/s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}

void BM_StepEmptyWorld(benchmark::State& bench) {
    HeadlessGame game;
    RunSteps(bench, game);
}
BENCHMARK(BM_StepEmptyWorld);

void BM_StepWorldWith1000Entities(benchmark::State& bench) {
    HeadlessGame game(WithDrifters());
    EntityVectorV2& drifters = game.state().world.entities[ToInt(EntityType::Deer)];
    for (int i = 0; i < 1000; ++i) {
        Drifter& drifter = drifters.addEntity<Drifter>();
        drifter.home = drifter.position.x = static_cast<float>(i - 500) * 10.0f;
        drifter.speed = 30.0f;
    }
    RunSteps(bench, game);
}
BENCHMARK(BM_StepWorldWith1000Entities);

} // namespace
} // namespace Process
