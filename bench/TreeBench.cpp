// The cost of the forest per simulation step: a grown forest's steps, and the one branch's light that
// every step measures.
#include "../tests/entities/trees/TreeTestWorld.h"

#include "entities/trees/TreeJson.h"
#include "entities/trees/TreeRays.h"
#include "serialization/JsonValues.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <rapidjson/document.h>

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

// What the forest leaves lying about over thirty years: hanging and flying seeds, falling leaves,
// pieces of wood and trunks, every ten years. Seeds and leaves level off; a fallen stem longer than 300
// rots for up to a century and its limbs for part of that, so wood and trunks grow with the forest's
// deaths over these thirty years and level off only when the first trunks rot away.
// The argument is each species' reproductions per year (0: the forest only ages). One long run
// (minutes); ask for it by name.
void BM_ForestLitterOverThirtyYears(benchmark::State& state) {
    for (auto _ : state) {
        Tree::nextUpdateBucket = 0;
        TreeTestWorld world;
        world.flatGround(0.0f, -2000.0f, 300.0f * kForestTrees + 2000.0f);
        for (int i = 0; i < kForestTrees; ++i)
            world.plant(ToEntityType(ToInt(EntityType::Birch) + i % kTreeSpeciesCount),
                        vec2(300.0f * static_cast<float>(i), 0.0f));
        for (int type = ToInt(EntityType::Birch); type <= ToInt(EntityType::MountainBirch); ++type) {
            DynamicEntityInfo& counts = world.species(ToEntityType(type)).info.dynamicInfo;
            counts.reproductionPerYear = static_cast<int32_t>(state.range(0));
            counts.habitatEdgeWest = -2000.0f;
            counts.habitatEdgeEast = 300.0f * kForestTrees + 2000.0f;
        }
        for (int decade = 1; decade <= 3; ++decade) {
            world.run(world.stepsPerYear() * 10);
            const std::string at = "y" + std::to_string(decade * 10) + "_";
            state.counters[at + "trees"] = CountTrees(world.game().world);
            for (const EntityType kind : {EntityType::Seed, EntityType::FlyingSeed, EntityType::FallingLeaf,
                                          EntityType::FallingBranch, EntityType::FallenTrunk})
                state.counters[at + EntityTypeToString(kind)] = world.count(kind);
        }
    }
}
BENCHMARK(BM_ForestLitterOverThirtyYears)->Arg(0)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

// The check of a damaged branch container as full as a file may hold (kMostBranchRecords): a stem with
// every other record its child, each a short path of two key frames with its id and its index, all of
// which passes the checks of one record at a time, and whose last record names a parent that does not
// name it back, so that the whole is read aside before it is refused. What a file that holds the most
// branch records costs a load to refuse.
void BM_BranchContainerCheckAtTheLimit(benchmark::State& state) {
    rapidjson::Document document(rapidjson::kObjectType);
    JSONAllocator& allocator = document.GetAllocator();
    const auto count = static_cast<int>(kMostBranchRecords);
    JSONValue records(rapidjson::kArrayType);
    JSONValue ids(rapidjson::kArrayType);
    for (int i = 0; i < count; ++i) {
        rapidjson::Document record;
        const std::string path = R"({"_keyFrames":[{"value":[0,0]},{"value":[)" + std::to_string(i % 90) +
                                 R"(,-10]}],"_tolerance":1})";
        std::string text = R"({"index":)" + std::to_string(i) + R"(,"targetPath":)" + path;
        if (i > 0) text += R"(,"parentIndices":[)" + std::to_string(i == count - 1 ? 1 : 0) + "]";
        record.Parse((text + "}").c_str());
        records.PushBack(JSONValue(record, allocator), allocator);
        ids.PushBack(JSONValue(static_cast<uint64_t>(i + 1)), allocator);
    }
    JSONValue& stem = records[0];
    JSONValue children(rapidjson::kArrayType);
    JSONValue subtree(rapidjson::kArrayType);
    for (int i = 0; i < count; ++i) {
        if (i > 0 && i < count - 1) children.PushBack(i, allocator);
        subtree.PushBack(i, allocator);
    }
    stem.AddMember("childIndices", children, allocator);
    stem.AddMember("ancestorIndices", subtree, allocator);
    document.AddMember("_entities", records, allocator);
    document.AddMember("_indexToEntityId", ids, allocator);
    // Refused only at the last record, once the whole container was read aside: a refusal anywhere else
    // (or none) would time something other than what the figure stands for.
    const std::string expected = "record " + std::to_string(count - 1) + ":";
    std::string refusal = CheckBranchContainerJSON(document);
    if (refusal.rfind(expected, 0) != 0) {
        state.SkipWithError(
            ("not refused at its last record: " + (refusal.empty() ? "accepted" : refusal)).c_str());
        return;
    }
    for (auto _ : state)
        refusal = CheckBranchContainerJSON(document);
    state.SetLabel(refusal);
    state.counters["records"] = count;
}
BENCHMARK(BM_BranchContainerCheckAtTheLimit)->Unit(benchmark::kMillisecond);

} // namespace
