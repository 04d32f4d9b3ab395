// How a burning fire acts on its surroundings at its spread times: it goes out in water, jumps to a
// nearby branch, sets the leafy parts of branches within reach smouldering and, when no branch caught,
// jumps to one animal or plant that overlaps it. Jumps are requests to Fire::Spawn without the player,
// so they obey its water, distance and duplicate checks.
#include "TreeGameState.h"
#include "entities/terrain/Fire.h"
#include "entities/terrain/Ground.h"
#include "entities/trees/BranchStepping.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeHitTests.h"
#include "parameters/TreeParameters.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Process {

namespace {

using T = EntityType;

// Reach of the smouldering around the fire, on every side of a box and as a distance.
constexpr float kSmoulderReach = 100.0f;
// The smouldering is measured from this far above the fire's point.
constexpr float kSmoulderHeight = 60.0f;
// Branch sides darker than this do not catch.
constexpr float kLeastSunshineToSmoulder = 0.1f;
// Attempts at a branch per spread time.
constexpr int kTreeAttempts = 4;
// A jump to an animal or plant needs this much overlap with the fire's bounds on every side.
constexpr float kOverlapMargin = 30.0f;

bool InsideWidened(vec2 lo, vec2 hi, vec2 p, float margin) {
    return p.x >= lo.x - margin && p.x <= hi.x + margin && p.y >= lo.y - margin && p.y <= hi.y + margin;
}

// The kinds a fire may jump to besides trees, in the order they are tried. Insects do not catch
// (bee hives and ant hills do), nor do swifts, stones and groundwater.
const std::vector<EntityType>& JumpCandidates() {
    static const std::vector<EntityType> kinds = [] {
        std::vector<EntityType> list;
        for (int v = ToInt(T::AnimalTypeStart) + 1; v < ToInt(T::AnimalTypeEnd); ++v)
            list.push_back(ToEntityType(v));
        for (int v = ToInt(T::SmallPlantTypeStart) + 1; v < ToInt(T::SmallPlantTypeEnd); ++v)
            list.push_back(ToEntityType(v));
        list.insert(list.end(), {T::SpiderWeb, T::PooBall, T::BracketFungi, T::Lichen});
        std::erase_if(list,
                      [](EntityType t) { return t == T::SwiftBird || t == T::Stone || t == T::Groundwater; });
        return list;
    }();
    return kinds;
}

} // namespace

bool Fire::spread(TreeGameState& state, float xAtStart) {
    GameWorld& world = state.world;
    const FireParameters& parameters = state.parameters.tools.fire;
    nextSpreadT = world.t + world.random.uniformIn(parameters.spreadIntervalRange);

    // An animal that walked into water puts its fire out; it is tested at the animal's feet.
    vec2 wet = position;
    if (isAnimalType(targetEntityType)) {
        EntityTypeRecord& record = state.entityTypeRecord(targetEntityType);
        if (const Entity* animal = record.findEntity ? record.findEntity(targetEntityId) : nullptr)
            wet = vec2(xAtStart, animal->boundsMax.y);
    }
    if (state.isInsideWaterBody(wet)) {
        state.entityTypeRecord(T::Fire).removeEntity(this, false);
        return false;
    }

    bool caughtTree = false;
    for (int attempt = 0; attempt < kTreeAttempts && !caughtTree; ++attempt)
        caughtTree = trySpreadToTree(state);
    smoulderNearbyBranches(state);
    if (!caughtTree) trySpreadToAnimalOrPlant(state);
    return true;
}

bool Fire::trySpreadToTree(TreeGameState& state) {
    GameWorld& world = state.world;
    const FireParameters& parameters = state.parameters.tools.fire;
    const float distance = world.random.uniformIn(parameters.spreadDistanceRange);
    const float angle = world.random.uniform(0.0f, 6.2831853f);
    const vec2 probe = position + vec2(std::cos(angle), std::sin(angle)) * distance;

    BranchHit hit;
    for (Tree& tree : AllTrees(world))
        FindBranchAtPoint(hit, probe, tree, tree.treeBranches, false);
    if (hit.branch == nullptr) return false;
    Branch& branch = *hit.branch;
    Tree& tree = *hit.tree;
    const float h = hit.offset;

    // Already burning from the hit on.
    branch.targetPath.updateSegmentsIfNeeded();
    const std::vector<PathSegment>& segments = branch.targetPath.getSegments();
    const size_t count = std::min(segments.size(), branch.perSegmentData.size());
    for (size_t i = 0; i < count; ++i) {
        if (!segments[i].points.empty() && segments[i].points.front().distance >= h &&
            branch.perSegmentData[i].burntAmount > 0.0f)
            return false;
    }
    // Below the ground.
    if (hit.closestPoint.y > world.ground().path.closestPoint(hit.closestPoint).y) return false;
    // Low on the stem.
    if (&branch == &tree.stem() && h < tree.parameters(state).lowBranchFraction * branch.length) return false;

    const uint64_t branchId = tree.treeBranches.idOfEntity(branch);
    return Spawn(state, hit.closestPoint, tree.treeEntityType, tree.treeId, static_cast<int64_t>(branchId),
                 vec2(h, 0.0f), false);
}

void Fire::smoulderNearbyBranches(TreeGameState& state) const {
    const vec2 p(position.x, position.y - kSmoulderHeight);
    for (Tree& tree : AllTrees(state.world)) {
        EntityVector<Branch>& branches = tree.treeBranches;
        if (branches.empty() ||
            !InsideWidened(branches[0].boundsMin, branches[0].boundsMax, p, kSmoulderReach))
            continue;
        const float leafWidth = tree.parameters(state).leaf.maxBranchWidth;
        const std::vector<int32_t>& order = branches[0].ancestorIndices;
        size_t j = 0;
        while (j < order.size()) {
            Branch& b = branches[order[j]];
            if (!InsideWidened(b.boundsMin, b.boundsMax, p, kSmoulderReach)) {
                j += std::max<size_t>(1, b.ancestorIndices.size());
                continue;
            }
            ++j;
            b.targetPath.updateSegmentsIfNeeded();
            if (!InsideWidened(b.targetPath.getBoundsMin(), b.targetPath.getBoundsMax(), p, kSmoulderReach))
                continue;
            // Only the leafy part, where the branch is thinner than the species' leaf limit, catches.
            const float thick = b.widthToLength > 0.0f ? b.offsetForWidth(leafWidth) : 0.0f;
            const float limit = std::max(0.0f, std::min(thick, b.length));
            const std::vector<PathSegment>& segments = b.targetPath.getSegments();
            const size_t count = std::min(segments.size(), b.perSegmentData.size());
            for (size_t i = 0; i < count; ++i) {
                if (segments[i].points.empty()) continue;
                const PathPoint& first = segments[i].points.front();
                BranchSegmentData& data = b.perSegmentData[i];
                if (first.distance < limit) continue;
                if (std::min(data.smoothSunshine.x, data.smoothSunshine.y) < kLeastSunshineToSmoulder)
                    continue;
                const vec2 d = first.position - p;
                if (glm::dot(d, d) >= kSmoulderReach * kSmoulderReach) continue;
                data.burntAmount = std::max(data.burntAmount, 0.01f);
                b.hasBurnt = true;
                // The trees' lists of branches to ease are drawn up again.
                CountTreeLightChange();
            }
        }
    }
}

bool Fire::trySpreadToAnimalOrPlant(TreeGameState& state) {
    Random& random = state.world.random;
    const vec2 lo = boundsMin + vec2(kOverlapMargin);
    const vec2 hi = boundsMax - vec2(kOverlapMargin);
    for (EntityType type : JumpCandidates()) {
        EntityTypeRecord& record = state.entityTypeRecord(type);
        if (record.hasNoContainer || !record.begin || !record.idOfEntity) continue;
        const bool beeOrAnt = type == T::BeeHive || type == T::AntHill;
        if (!beeOrAnt && record.info != nullptr && record.info->hasAttribute(EntityAttribute::Insect))
            continue;
        const bool animal = isAnimalType(type);
        for (EntityIterator it = record.begin(), end = record.end(); it != end; ++it) {
            const Entity& e = *it;
            if (e.boundsMin == e.boundsMax) continue;
            if (!(e.boundsMax.x > lo.x && e.boundsMin.x < hi.x && e.boundsMax.y > lo.y &&
                  e.boundsMin.y < hi.y))
                continue;
            const uint64_t id = record.idOfEntity(*it);
            if (type == targetEntityType && id == targetEntityId) continue;
            // An animal catches in the upper half of its body, a plant anywhere but its edges.
            const float v = animal ? random.uniform(0.2f, 0.5f) : random.uniform(0.2f, 0.8f);
            const float u = random.uniform(0.2f, 0.8f);
            const vec2 at(u, v);
            const vec2 point = e.boundsMin + (e.boundsMax - e.boundsMin) * at;
            if (Spawn(state, point, type, id, 0, at, false)) return true;
        }
    }
    return false;
}

} // namespace Process
