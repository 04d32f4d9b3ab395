// Light on the branches: two rays per path segment towards the sun, one from each side of the branch;
// every branch a ray meets on the way is shade. One branch of the whole forest is measured per step.
#include "GameWorld.h"
#include "TreeGameState.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeRays.h"
#include "parameters/TreeParameters.h"

#include <algorithm>
#include <cfloat>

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

} // namespace

void Branch::calcSunshine(Tree& tree, TreeGameState& state) {
    lightSettled = false;
    // The tree's list of branches to ease is drawn up again.
    ++tree.lightMeasurements;
    if (isRoot) {
        // Roots see no light, but keep one record per segment like every branch (their burning).
        targetPath.updateSegmentsIfNeeded();
        perSegmentData.resize(targetPath.getSegments().size());
        return;
    }
    if (targetPath.getKeyFrames().size() < 2) return;
    targetPath._tolerance = 2.0f * state.dpiScale;
    targetPath.updateSegmentsIfNeeded();
    const std::vector<PathSegment>& segments = targetPath.getSegments();
    if (segments.size() < 2) return;

    std::size_t measuredBefore = perSegmentData.size();
    if (!perSegmentData.empty() && perSegmentData[0].smoothSunshine.x == -1.0f) measuredBefore = 0;
    perSegmentData.resize(segments.size());

    const TreeParameters& parameters = tree.parameters(state);
    const int32_t fullShade = std::max(1, static_cast<int32_t>(parameters.leaf.maxIntersectionCount));
    const float reach = parameters.maxShadowDistance;
    const vec2 sun = SunDirection(state);

    // The two side points of every segment: the segment's start moved by the branch's width there (at
    // least 1) to either side, across the branch's local direction.
    const std::size_t count = segments.size();
    std::vector<vec2> sides(count * 2);
    vec2 areaMin(FLT_MAX, FLT_MAX);
    vec2 areaMax(-FLT_MAX, -FLT_MAX);
    for (std::size_t i = 0; i < count; ++i) {
        const PathPoint& start = segments[i].points.front();
        const float width = std::max(widthAtOffset(start.distance), 1.0f);
        const vec2 next = segments[std::min(i + 1, count - 1)].points.front().position;
        const vec2 previous = segments[i == 0 ? 0 : i - 1].points.front().position;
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
    const RayObstacles obstacles(state, ray, areaMin, areaMax);

    for (std::size_t i = 0; i < count; ++i) {
        ray.origin = sides[2 * i];
        const int32_t first = obstacles.count(ray);
        ray.origin = sides[2 * i + 1];
        const int32_t second = obstacles.count(ray);
        BranchSegmentData& entry = perSegmentData[i];
        entry.sunshine = Sunshine(first, second, fullShade);
        if (i >= measuredBefore) entry.smoothSunshine = entry.sunshine;
    }
}

void Tree::updateSunshineStep(TreeGameState& state) {
    // Every tree asks every step, and one is the cursor's. The cursor counts trees species by species,
    // so the trees of the other species are ruled out by their species' share of the count alone,
    // without looking this tree up in its container.
    const int own = ToInt(treeEntityType);
    int before = 0;
    for (int type = ToInt(EntityType::Birch); type < own; ++type)
        before += state.world.entities[static_cast<std::size_t>(type)].size();
    const int cursorInSpecies = state.sunshineTreeIndex - before;
    if (cursorInSpecies < 0 || cursorInSpecies >= state.world.entities[static_cast<std::size_t>(own)].size())
        return;
    if (forestIndex(state) != state.sunshineTreeIndex) return;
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
