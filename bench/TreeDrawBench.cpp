// CPU time of the tree layers of one frame (falling wood, foliage, falling leaves, branches, seeds,
// roots, flying seeds) over a forest of 100 trees of all twelve species grown for two years, on a
// headless GUI context, at the zooms a player uses: close up, the usual overviews, as far out as
// the camera goes (1/16), and beyond, with the whole forest in view.
#include "app/AppRunner.h"
#include "TreeGameState.h"
#include "entities/terrain/Ground.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeRenderer.h"
#include "parameters/TreeParameters.h"
#include "view/Camera.h"
#include "view/SeasonColors.h"
#include "widgets/DrawListAdditions.h"

#include "TestWorld.h"

#include "BenchGui.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace Process {
namespace {

constexpr int kTreeCount = 100;
constexpr float kTreeSpacing = 400.0f;
constexpr float kGrowthYears = 2.0f;

// The forest grown through the game's own simulation step, seen in high summer.
std::unique_ptr<testing::TestWorld> GrownForest() {
    // The update buckets counted from 0, so the forest is the same whichever benchmarks ran before.
    Tree::nextUpdateBucket = 0;
    auto world = std::make_unique<testing::TestWorld>();
    const float halfWidth = kTreeSpacing * kTreeCount;
    world->flatGround(0.0f, -halfWidth, halfWidth);
    for (int i = 0; i < kTreeCount; ++i) {
        const auto species = ToEntityType(ToInt(EntityType::Birch) + i % kTreeSpeciesCount);
        const float x = (static_cast<float>(i) - kTreeCount * 0.5f) * kTreeSpacing;
        world->plant(species, vec2(x, 0.0f));
    }
    world->runYears(kGrowthYears);

    world->setView();
    TreeGameState& state = world->game();
    state.yearPhase = 0.5f;
    UpdateSeasonColors(state);
    return world;
}

TreeGameState* Forest() {
    bench::SharedBenchGui();
    static std::unique_ptr<testing::TestWorld> forest = GrownForest();
    return &forest->game();
}

ImDrawList& FreshTreeDrawList() {
    static ImDrawList drawList(ImGui::GetDrawListSharedData());
    drawList._ResetForNewFrame();
    drawList.Flags |=
        ImDrawListFlags_AllowVtxOffset | ImDrawListFlags_AntiAliasedFill | ImDrawListFlags_AntiAliasedLines;
    drawList.PushClipRectFullScreen();
    drawList.PushTextureID(ImGui::GetIO().Fonts->TexID);
    return drawList;
}

// range(0): the camera's zoom in hundredths; the trees stand 400 apart, so at 1 about four of them
// are in view, at 0.06 about sixty and at 0.03 all of them.
void BM_TreeLayersOfOneFrame(benchmark::State& bench) {
    TreeGameState* state = Forest();
    if (state == nullptr) {
        bench.SkipWithError("no forest");
        return;
    }
    state->world.cameraCenter = vec2(0.0f, -700.0f);
    state->world.rawCameraScale = static_cast<float>(bench.range(0)) / 100.0f;
    RefreshCameraScale(*state);
    int64_t vertices = 0;
    for (auto _ : bench) {
        state->world.t += 1.0f / 60.0f;
        ImDrawList& drawList = FreshTreeDrawList();
        TreeRenderer::drawFallingBranches(*state, &drawList);
        TreeRenderer::drawFoliage(*state, &drawList);
        TreeRenderer::drawFallingLeaves(*state, &drawList);
        TreeRenderer::drawTreeBranches(*state, &drawList);
        TreeRenderer::drawSeeds(*state, &drawList);
        TreeRenderer::drawRoots(*state, &drawList, false);
        TreeRenderer::drawFlyingSeeds(*state, &drawList, false);
        vertices = drawList.VtxBuffer.Size;
        benchmark::DoNotOptimize(drawList.VtxBuffer.Data);
    }
    int branches = 0;
    for (Tree& tree : AllTrees(state->world))
        branches += tree.treeBranches.size();
    bench.counters["vertices"] = static_cast<double>(vertices);
    bench.counters["branches"] = static_cast<double>(branches);
    // What the growth left besides branches: the seeds still hanging and the wood still lying.
    bench.counters["seeds"] = state->world.entities[ToInt(EntityType::Seed)].size();
    bench.counters["pieces"] = state->world.entities[ToInt(EntityType::FallingBranch)].size();
}
BENCHMARK(BM_TreeLayersOfOneFrame)->Arg(100)->Arg(50)->Arg(25)->Arg(6)->Arg(3)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Process
