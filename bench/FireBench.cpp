// A forest fire: a hundred trees 150 apart, grown for two years, burning from ten places at once and
// lit again whenever the flames have died down. Items are steps, so the rate reads as steps per
// second; the fastest game speed needs 270 a second, and the step should keep four times that.
#include "../tests/entities/trees/TreeTestWorld.h"

#include "entities/terrain/Fire.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using namespace Process;
using Process::testing::TreeTestWorld;

namespace {

constexpr int kFireForestTrees = 100;
constexpr float kSpacing = 150.0f;

TreeTestWorld& YoungForest() {
    static std::unique_ptr<TreeTestWorld> forest = [] {
        Tree::nextUpdateBucket = 0;
        auto world = std::make_unique<TreeTestWorld>();
        world->flatGround(0.0f, -2000.0f, kSpacing * kFireForestTrees + 2000.0f);
        for (int i = 0; i < kFireForestTrees; ++i) {
            const EntityType species = ToEntityType(ToInt(EntityType::Birch) + i % kTreeSpeciesCount);
            world->plant(species, vec2(kSpacing * static_cast<float>(i), 0.0f));
        }
        world->run(world->stepsPerYear() * 2);
        world->game().world.balancePoints = 1 << 30;
        return world;
    }();
    return *forest;
}

// Ten fires high on the stems of every tenth tree.
void LightTenFires(TreeTestWorld& forest) {
    int lit = 0;
    for (Tree& tree : AllTrees(forest.game().world)) {
        if (lit++ % 10 != 0) continue;
        const Branch& stem = tree.stem();
        LightFireAt(forest.game(), stem.targetPath.pointAtDistance(stem.length * 0.8f));
    }
}

void BM_ForestFireStep(benchmark::State& state) {
    TreeTestWorld& forest = YoungForest();
    EntityVectorV2& fires = forest.container(EntityType::Fire);
    int64_t fireSteps = 0;
    int64_t mostFires = 0;
    for (auto _ : state) {
        if (fires.size() == 0) LightTenFires(forest);
        forest.step();
        fireSteps += fires.size();
        mostFires = std::max<int64_t>(mostFires, fires.size());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["steps/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["fires"] = static_cast<double>(fireSteps) / static_cast<double>(state.iterations());
    state.counters["mostFires"] = static_cast<double>(mostFires);
    state.counters["particles"] = forest.container(EntityType::FireParticle).size();
}
BENCHMARK(BM_ForestFireStep)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

} // namespace
