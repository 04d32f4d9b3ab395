// Light on the branches: two rays per path segment towards the sun, one from each side of the branch;
// every branch a ray meets on the way is shade. One branch of the whole forest is measured per step.
#include "GameWorld.h"
#include "TreeGameState.h"
#include "entities/trees/BranchStepping.h"
#include "entities/trees/Seed.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeLight.h"
#include "entities/trees/TreeRays.h"
#include "entities/trees/TreeWorldQueries.h"
#include "parameters/TreeParameters.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <system_error>
#include <thread>
#include <vector>

namespace Process {

namespace {

vec2 SunDirection(const TreeGameState& state) {
    const vec2 sun = state.parameters.game.sunDirection;
    const float length = glm::length(sun);
    // The document gives a direction; its length must not stretch the shadow reach.
    return length > 0.0f ? sun / length : vec2(0.0f, -1.0f);
}

vec2 Sunshine(int32_t hitsFirstSide, int32_t hitsSecondSide, int32_t fullShade) {
    const float n = static_cast<float>(fullShade);
    vec2 light(1.0f - static_cast<float>(std::min(hitsFirstSide, fullShade)) / n,
               1.0f - static_cast<float>(std::min(hitsSecondSide, fullShade)) / n);
    // A segment keeps a little light on one side, so a branch in deep shade is never fully dark.
    if (light.x == 0.0f && light.y == 0.0f) light.y = 1.0f - (n - 1.0f) / n;
    return light;
}

// The sampling of a path that light is measured along (a tolerance of its own). The tolerance is
// written only where it differs, so a path made ready beforehand sees no write while threads read it.
void PrepareSunshinePath(Branch& branch, const TreeGameState& state) {
    const float tolerance = 2.0f * state.dpiScale;
    if (!branch.isRoot && branch.targetPath.getKeyFrames().size() >= 2 &&
        branch.targetPath._tolerance != tolerance) {
        branch.targetPath._tolerance = tolerance;
        // Sampled anew, the path may put its seeds elsewhere. Rare (a new display scale), and no world
        // is at hand here.
        if (!branch.seedIds.empty()) WakeAllHangingSeeds();
    }
    branch.targetPath.updateSegmentsIfNeeded();
}

// What may shade a branch when threads measure side by side: every tree by its stem box's left edge,
// rising, with the widest box (the trees whose box meets a stretch lie between the stretch's left
// edge less that width and its right edge), and the ground. Made beforehand, only read meanwhile.
struct ShadeSources {
    struct Entry {
        float minX = 0.0f;
        float maxX = 0.0f;
        Tree* tree = nullptr;
    };
    std::vector<Entry> byLeftEdge;
    float widest = 0.0f;
    // Trees whose box has no usable edges (a damaged record's): offered for every stretch, and the
    // area's own box test decides.
    std::vector<Tree*> unordered;
    const Path* ground = nullptr;
};

// The trees of `sources` whose box may meet [minX, maxX], into `out` (with a margin that keeps rounding
// from leaving one out; the area's own box test decides).
void GatherShadingTrees(const ShadeSources& sources, float minX, float maxX, std::vector<Tree*>& out) {
    out = sources.unordered;
    const auto& list = sources.byLeftEdge;
    const auto before = [](const ShadeSources::Entry& entry, float x) { return entry.minX < x; };
    for (auto it = std::lower_bound(list.begin(), list.end(), minX - sources.widest * 1.001f - 1.0f, before);
         it != list.end() && it->minX <= maxX; ++it)
        if (it->maxX >= minX) out.push_back(it->tree);
}

// The light of one branch, the shading trees found by the world's grid, or among `sources` (with
// `scratch` for the list) when threads measure side by side.
void MeasureSunshine(Branch& branch, Tree& tree, TreeGameState& state, const ShadeSources* sources,
                     std::vector<Tree*>* scratch) {
    branch.lightSettled = false;
    branch.forgetLeafLength();
    // The tree's list of branches to ease is drawn up again.
    ++tree.lightMeasurements;
    CountTreeRestChange();
    Path& path = branch.targetPath;
    if (branch.isRoot) {
        // Roots see no light, but keep one record per segment like every branch (their burning).
        path.updateSegmentsIfNeeded();
        branch.perSegmentData.resize(path.getSegments().size());
        return;
    }
    if (path.getKeyFrames().size() < 2) return;
    PrepareSunshinePath(branch, state);
    const std::vector<PathSegment>& segments = path.getSegments();
    if (segments.size() < 2) return;

    std::vector<BranchSegmentData>& data = branch.perSegmentData;
    std::size_t measuredBefore = data.size();
    if (!data.empty() && data[0].smoothSunshine.x == -1.0f) measuredBefore = 0;
    data.resize(segments.size());

    const TreeParameters& parameters = tree.parameters(state);
    const int32_t fullShade = std::max(1, static_cast<int32_t>(parameters.leaf.maxIntersectionCount));
    const float reach = parameters.maxShadowDistance;
    const vec2 sun = SunDirection(state);

    // The two side points of every segment: the segment's start moved by the branch's width there (at
    // least 1) to either side, across the branch's local direction. The starts are read from the path's
    // dense list of them, not from each segment's own block of points.
    const std::vector<PathPoint>& starts = path.segmentStarts();
    const std::size_t count = segments.size();
    // Kept by the thread from branch to branch, so that a measurement allocates nothing once it has grown.
    thread_local std::vector<vec2> sides;
    sides.resize(count * 2);
    vec2 areaMin(FLT_MAX, FLT_MAX);
    vec2 areaMax(-FLT_MAX, -FLT_MAX);
    for (std::size_t i = 0; i < count; ++i) {
        const PathPoint& start = starts[i];
        const float width = std::max(branch.widthAtOffset(start.distance), 1.0f);
        const vec2 next = starts[std::min(i + 1, count - 1)].position;
        const vec2 previous = starts[i == 0 ? 0 : i - 1].position;
        vec2 along = next - previous;
        along = along == vec2(0.0f) ? vec2(0.0f, -1.0f) : glm::normalize(along);
        const vec2 across = vec2(-along.y, along.x) * width;
        sides[2 * i] = start.position + across;
        sides[2 * i + 1] = start.position - across;
        for (int s = 0; s < 2; ++s) {
            const vec2 from = sides[2 * i + static_cast<std::size_t>(s)];
            const vec2 to = from + sun * reach;
            areaMin = glm::min(areaMin, glm::min(from, to));
            areaMax = glm::max(areaMax, glm::max(from, to));
        }
    }

    RayQuery ray;
    ray.direction = sun;
    ray.minDistance = 0.0f;
    ray.maxDistance = reach;
    ray.onlyWithinGrownLength = true;
    ray.branchesNotRoots = true;
    // Shade counts only up to full shade, so a ray stops there.
    ray.enoughHits = fullShade;
    auto shadingTrees = [&]() -> const std::vector<Tree*>& {
        GatherShadingTrees(*sources, areaMin.x, areaMax.x, *scratch);
        return *scratch;
    };
    const RayObstacles obstacles = sources == nullptr
                                       ? RayObstacles(state, ray, areaMin, areaMax)
                                       : RayObstacles(shadingTrees(), sources->ground, ray, areaMin, areaMax);

    // Every side's ray differs from the others in its origin alone: the batch counts them all at once.
    thread_local std::vector<int32_t> hits;
    hits.resize(sides.size());
    obstacles.countEach(ray, sides, hits.data());
    for (std::size_t i = 0; i < count; ++i) {
        BranchSegmentData& entry = data[i];
        entry.sunshine = Sunshine(hits[2 * i], hits[2 * i + 1], fullShade);
        if (i >= measuredBefore) entry.smoothSunshine = entry.sunshine;
    }
}

// How many threads measure light beside the one that asks: none on a machine of one or two cores,
// where the game's own threads need them, at most three elsewhere.
int LightHelpers() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores <= 2 ? 0 : static_cast<int>(std::min(3u, cores - 2));
}

} // namespace

void Branch::calcSunshine(Tree& tree, TreeGameState& state) {
    MeasureSunshine(*this, tree, state, nullptr, nullptr);
}

void MeasureLightOfTrees(const std::vector<Tree*>& trees, TreeGameState& state, int helpers) {
    // A ray reads the paths of the branches it passes, and reading a path that is out of date samples
    // it again: made ready here, every path is only read while the trees are measured, so trees may be
    // measured side by side, each by one thread, and each gets the light it would get alone.
    // The species' parameter list is made at its first use: made here, the threads only read it.
    state.parameters.treeParameters();
    ShadeSources sources;
    sources.ground = GroundPathOf(state);
    if (sources.ground != nullptr) sources.ground->updateSegmentsIfNeeded();
    for (Tree* tree : state.treeGrid.allTrees(state)) {
        for (Branch& branch : tree->treeBranches.entities())
            PrepareSunshinePath(branch, state);
        if (tree->treeBranches.empty()) continue;
        const Branch& stem = tree->treeBranches[0];
        const float minX = stem.boundsMin.x;
        const float maxX = stem.boundsMax.x;
        if (std::isfinite(minX) && std::isfinite(maxX) && minX <= maxX) {
            sources.byLeftEdge.push_back({minX, maxX, tree});
            sources.widest = std::max(sources.widest, maxX - minX);
        } else {
            sources.unordered.push_back(tree);
        }
    }
    std::sort(sources.byLeftEdge.begin(), sources.byLeftEdge.end(),
              [](const ShadeSources::Entry& a, const ShadeSources::Entry& b) { return a.minX < b.minX; });
    for (Tree* tree : trees)
        for (Branch& branch : tree->treeBranches.entities())
            PrepareSunshinePath(branch, state);

    std::atomic<std::size_t> next{0};
    auto measure = [&trees, &state, &sources, &next] {
        std::vector<Tree*> scratch;
        for (std::size_t i = next++; i < trees.size(); i = next++)
            for (Branch& branch : trees[i]->treeBranches.entities())
                MeasureSunshine(branch, *trees[i], state, &sources, &scratch);
    };
    // A thread is worth its start for a few trees at least.
    constexpr std::size_t kTreesPerHelper = 8;
    if (helpers < 0)
        helpers = static_cast<int>(
            std::min<std::size_t>(static_cast<std::size_t>(LightHelpers()), trees.size() / kTreesPerHelper));
    std::vector<std::thread> threads;
    for (int i = 0; i < helpers; ++i) {
        try {
            threads.emplace_back(measure);
        } catch (const std::system_error&) {
            break; // no thread to be had: the rest are measured here
        }
    }
    measure();
    for (std::thread& thread : threads)
        thread.join();
}

void Tree::updateSunshineStep(TreeGameState& state) {
    // Every tree asks every step, and one is the cursor's. The cursor counts trees species by species,
    // so the trees of the other species are ruled out by their species' share of the count alone,
    // without looking this tree up in its container.
    const int own = ToInt(treeEntityType);
    const int cursor = state.sunshineTreeIndex;
    int before = 0;
    for (int type = ToInt(EntityType::Birch); type < own; ++type) {
        before += state.world.entities[static_cast<std::size_t>(type)].size();
        // Counts only add: the cursor already lies in a species before this one.
        if (before > cursor) return;
    }
    const int cursorInSpecies = cursor - before;
    if (cursorInSpecies < 0 || cursorInSpecies >= state.world.entities[static_cast<std::size_t>(own)].size())
        return;
    if (forestIndex(state) != state.sunshineTreeIndex) return;
    takeSunshineTurn(state);
}

void Tree::takeSunshineTurn(TreeGameState& state) {
    const std::vector<int32_t>& order = stem().ancestorIndices;
    const int32_t position = state.sunshineBranchIndex;
    if (position >= 0 && position < static_cast<int32_t>(order.size()))
        treeBranches[order[static_cast<std::size_t>(position)]].calcSunshine(*this, state);
    ++state.sunshineBranchIndex;
    if (state.sunshineBranchIndex >= treeBranches.size()) {
        const int trees = CountTrees(state.world);
        const int next = trees > 0 ? (state.sunshineTreeIndex + 1) % trees : 0;
        // The next tree is updated later in this same step; it starts one position early, so it
        // measures nothing until the next step and the forest stays at one branch per step.
        state.sunshineBranchIndex = next > state.sunshineTreeIndex ? -1 : 0;
        state.sunshineTreeIndex = next;
    }
}

} // namespace Process
