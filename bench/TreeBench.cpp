// The cost of the forest per simulation step: a grown forest's steps, and the one branch's light that
// every step measures.
#include "../tests/entities/trees/TreeTestWorld.h"

#include "entities/trees/TreeRays.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace Process;
using Process::testing::TreeTestWorld;

namespace {

constexpr int kForestTrees = 100;
constexpr int kForestYears = 10;

// A hundred trees of every species, 300 apart along flat ground, grown for ten years. Built once and
// shared by the benchmarks (growing it takes a while).
TreeTestWorld& GrownForest() {
    static std::unique_ptr<TreeTestWorld> forest = [] {
        Tree::nextUpdateBucket = 0;
        auto world = std::make_unique<TreeTestWorld>();
        world->flatGround(0.0f, -2000.0f, 300.0f * kForestTrees + 2000.0f);
        for (int i = 0; i < kForestTrees; ++i) {
            const EntityType species = ToEntityType(ToInt(EntityType::Birch) + i % kTreeSpeciesCount);
            world->plant(species, vec2(300.0f * static_cast<float>(i), 0.0f));
        }
        world->run(world->stepsPerYear() * kForestYears);
        return world;
    }();
    return *forest;
}

// Steps of the ten-year-old forest; items are steps, so the rate reads as steps per second.
void BM_GrownForestStep(benchmark::State& state) {
    TreeTestWorld& forest = GrownForest();
    for (auto _ : state)
        forest.step();
    state.SetItemsProcessed(state.iterations());
    state.counters["trees"] = CountTrees(forest.game().world);
    int branches = 0;
    for (const Tree& tree : AllTrees(forest.game().world))
        branches += tree.treeBranches.size() + tree.rootBranches.size();
    state.counters["branches"] = branches;
}
BENCHMARK(BM_GrownForestStep)->Unit(benchmark::kMicrosecond);

// The light of the tallest stem of the forest: two rays per segment through its neighbours.
void BM_StemSunshine(benchmark::State& state) {
    TreeTestWorld& forest = GrownForest();
    Tree* tallest = nullptr;
    for (Tree& tree : AllTrees(forest.game().world))
        if (tallest == nullptr || tree.stem().length > tallest->stem().length) tallest = &tree;
    for (auto _ : state)
        tallest->stem().calcSunshine(*tallest, forest.game());
    state.counters["segments"] = static_cast<double>(tallest->stem().targetPath.getSegments().size());
}
BENCHMARK(BM_StemSunshine)->Unit(benchmark::kMicrosecond);

// One upward ray through the middle of the forest against every tree.
void BM_ForestRay(benchmark::State& state) {
    TreeTestWorld& forest = GrownForest();
    RayQuery ray;
    ray.origin = vec2(150.0f * kForestTrees, -100.0f);
    ray.direction = glm::normalize(vec2(0.2f, -0.98f));
    ray.maxDistance = 1500.0f;
    ray.onlyWithinGrownLength = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(CountRayHits(forest.game(), ray));
}
BENCHMARK(BM_ForestRay);

} // namespace
