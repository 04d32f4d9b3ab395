// CPU time of the tree layers of one frame (foliage, then branches) over a forest of 100 grown trees
// of all twelve species, on a headless GUI context, at the zooms a player uses: close up, the usual
// overview, and zoomed out over the whole forest.
#include "AppRunner.h"
#include "TreeGameState.h"
#include "entities/Ground.h"
#include "entities/Tree.h"
#include "parameters/GraphJson.h"
#include "parameters/TreeParameters.h"
#include "registry/RegisterEntityTypes.h"
#include "view/Camera.h"
#include "view/SeasonColors.h"
#include "view/TreeRenderer.h"
#include "widgets/DrawListAdditions.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace Process {
namespace {

constexpr int kTreeCount = 100;
constexpr float kTreeSpacing = 260.0f;
constexpr int kGrowthCycles = 160;

struct HeadlessContext {
    HeadlessContext() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1280, 800);
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        ImGui::NewFrame();
    }
};

// Lets every branch and root grow along its planned path and plan ahead, all trees in step:
// side branches up to a share of what their parent has left above them, roots to half the stem.
void GrowShapes(TreeGameState& state) {
    for (Tree& tree : AllTrees(state.world)) {
        const TreeBranchParameters& values = tree.parameters(state).branch;
        const float stemLength = tree.stem().length + values.growthSpeed;
        for (EntityVector<Branch>* branches : {&tree.treeBranches, &tree.rootBranches}) {
            for (Branch& branch : branches->entities()) {
                float target = branch.targetPath.getLength();
                if (branch.isRoot && branch.parentIndices.size() <= 1) {
                    target = std::min(target, 0.5f * stemLength);
                } else if (!branch.parentIndices.empty()) {
                    const Branch& parent = (*branches)[branch.parentIndices.back()];
                    target = std::min(target, values.maxParentLengthRatio * (parent.length - branch.parentOffset));
                }
                branch.length = std::max(branch.length, std::min(branch.length + values.growthSpeed, target));
            }
            const std::vector<int32_t> order = (*branches)[0].ancestorIndices;
            for (const int32_t i : order)
                (*branches)[i].autoBuild(state.world.random, state, tree);
        }
    }
    for (int type = ToInt(EntityType::Birch); type <= ToInt(EntityType::MountainBirch); ++type)
        state.entityTypeRecord(ToEntityType(type)).processPendingDeletions();
}

// What the tree update keeps for drawing: widths, fully grown leaves, boxes and measured light.
void FinishShapes(TreeGameState& state) {
    for (Tree& tree : AllTrees(state.world)) {
        const TreeBranchParameters& values = tree.parameters(state).branch;
        for (EntityVector<Branch>* branches : {&tree.treeBranches, &tree.rootBranches}) {
            for (Branch& branch : branches->entities()) {
                const bool stem = branch.parentIndices.empty();
                branch.widthToLength =
                    stem && values.stemWidthToLength != -1.0f ? values.stemWidthToLength : values.widthToLength;
                branch.trailingLength = branch.length;
            }
            (*branches)[0].rebuildAncestorIndices(*branches);
            (*branches)[0].recalculateSubtreeBounds(*branches);
        }
        for (Branch& branch : tree.treeBranches.entities()) {
            branch.calcSunshine(tree, state);
            for (BranchSegmentData& data : branch.perSegmentData)
                data.smoothSunshine = data.sunshine;
        }
    }
}

std::unique_ptr<TreeGameState> GrownForest() {
    auto state = std::make_unique<TreeGameState>();
    Graph document;
    uint64_t nodeIds = 1;
    const std::string error = LoadParameterDocument(assetPath("tree_game.json"), nodeIds, document);
    if (!error.empty() || document.nodes.empty()) {
        std::fprintf(stderr, "Cannot read the parameters: %s\n", error.c_str());
        return nullptr;
    }
    state->parameters.load(document.nodes.back());
    state->parameters.game.currentWind = state->parameters.game.standardWind;
    state->_registerEntityTypes = RegisterAllEntityTypes;
    state->world.setup(*state);

    const float halfWidth = kTreeSpacing * kTreeCount;
    Ground& ground = state->world.ground();
    ground.path._keyFrames.clear();
    for (float x = -halfWidth; x <= halfWidth; x += 200.0f)
        ground.path._keyFrames.push_back(KeyFrame{vec2(x, 0.0f)});
    ground.path.rebuild();
    ground.burntAmounts.assign(ground.path.getKeyFrames().size(), 0.0f);

    for (int i = 0; i < kTreeCount; ++i) {
        const auto species = ToEntityType(ToInt(EntityType::Birch) + i % kTreeSpeciesCount);
        const float x = (static_cast<float>(i) - kTreeCount * 0.5f) * kTreeSpacing;
        state->entityTypeRecord(species).spawn(*state, false, vec2(x, 0.0f), 0.0f);
    }
    for (int cycle = 0; cycle < kGrowthCycles; ++cycle)
        GrowShapes(*state);
    FinishShapes(*state);

    state->viewSize = vec2(1280.0f, 800.0f);
    state->yearPhase = 0.5f;
    UpdateSeasonColors(*state);
    return state;
}

TreeGameState* Forest() {
    static HeadlessContext context;
    static std::unique_ptr<TreeGameState> forest = GrownForest();
    return forest.get();
}

ImDrawList& FreshDrawList() {
    static ImDrawList drawList(ImGui::GetDrawListSharedData());
    drawList._ResetForNewFrame();
    drawList.Flags |= ImDrawListFlags_AllowVtxOffset | ImDrawListFlags_AntiAliasedFill |
                      ImDrawListFlags_AntiAliasedLines;
    drawList.PushClipRectFullScreen();
    drawList.PushTextureID(ImGui::GetIO().Fonts->TexID);
    return drawList;
}

// range(0): the camera's zoom in hundredths.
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
        ImDrawList& drawList = FreshDrawList();
        TreeRenderer::drawFoliage(*state, &drawList);
        TreeRenderer::drawTreeBranches(*state, &drawList);
        vertices = drawList.VtxBuffer.Size;
        benchmark::DoNotOptimize(drawList.VtxBuffer.Data);
    }
    int branches = 0;
    for (Tree& tree : AllTrees(state->world))
        branches += tree.treeBranches.size();
    bench.counters["vertices"] = static_cast<double>(vertices);
    bench.counters["branches"] = static_cast<double>(branches);
}
BENCHMARK(BM_TreeLayersOfOneFrame)->Arg(100)->Arg(50)->Arg(25)->Arg(5)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Process
