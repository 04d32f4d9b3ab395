#include "entities/invertebrates/BeeHive.h"

#include "TreeGameState.h"
#include "base/Log.h"
#include "container/EntityVectorAccess.h"
#include "container/EntityVectorDeletion.h"
#include "entities/AnimalKit.h"
#include "entities/invertebrates/Bee.h"
#include "entities/terrain/WaterBody.h"
#include "entities/trees/Branch.h"
#include "entities/trees/LivingTrees.h"
#include "entities/trees/Tree.h"
#include "parameters/GameParameters.h"
#include "parameters/Path.h"
#include "serialization/EntityNames.h"

#include <cmath>
#include <vector>

namespace Process {

namespace {

using T = EntityType;

// A bee comes out this far below the hive's anchor (at random within the spans) and a bee a hive
// sends out by a click is paid at this height above the pointer.
constexpr float kHiveBeeDropMin = 20.0f;
constexpr float kHiveBeeDropMax = 40.0f;
constexpr float kHiveBeeSpread = 15.0f;
constexpr float kHiveClickTextLift = 14.0f;
// A tree is sought near the view only within this distance of the camera's x.
constexpr float kHiveViewReach = 9999.0f;
// Water this close under the anchor floods the hive.
constexpr float kHiveFloodDepth = 50.0f;

EntityVectorV2& Hives(GameWorld& world) {
    return world.container<BeeHive>(T::BeeHive);
}

EntityVectorV2& HiveBees(GameWorld& world) {
    return world.container<Bee>(T::Bee);
}

struct HiveTreeRef {
    EntityType type = T::None;
    uint64_t id = 0;
    Tree* tree = nullptr;
};

// The range hives and their flowers lie in: the kind's habitat, or the unlocked forest while the
// habitat spans nothing yet.
vec2 HiveRange(const TreeGameState& state) {
    const EntityInfo* info = state.entityInfo(T::BeeHive);
    if (info != nullptr && info->dynamicInfo.habitatEdgeWest < info->dynamicInfo.habitatEdgeEast)
        return vec2(info->dynamicInfo.habitatEdgeWest, info->dynamicInfo.habitatEdgeEast);
    return vec2(state.unlockedWorldWest(), state.unlockedWorldEast());
}

// Whether the point lies under a water surface (strictly between the shores, below `surfaceY` less
// `depth`).
bool HiveUnderWater(GameWorld& world, vec2 point, float depth) {
    EntityVectorV2& bodies = world.untypedContainer(T::WaterBody);
    if (!bodies.holdsClass<WaterBody>()) return false;
    for (int i = 0; i < bodies.size(); ++i) {
        const WaterBody& body = bodies.at<WaterBody>(i);
        if (body.positionWest.x < point.x && point.x < body.positionEast.x && point.y + depth > body.surfaceY)
            return true;
    }
    return false;
}

// The first key frame of a path, when it has one.
bool HivePathStart(const Path& path, vec2& start) {
    const auto& keys = path.getKeyFrames();
    if (keys.empty()) return false;
    start = keys.front().value;
    return true;
}

// The branches of the tree a hive may hang under, as indices of its branch container: long enough,
// starting 200 to 400 above the tree's foot and running more across than up. The stem is never one.
void HiveBranchesOf(const Tree& tree, std::vector<int>& out) {
    out.clear();
    if (tree.treeBranches.size() == 0) return;
    const Branch& stem = tree.treeBranches[0];
    vec2 foot(0.0f);
    if (!HivePathStart(stem.targetPath, foot)) return;
    for (std::size_t k = 1; k < stem.ancestorIndices.size(); ++k) {
        const int index = stem.ancestorIndices[k];
        if (index <= 0 || index >= tree.treeBranches.size()) continue;
        const Branch& branch = tree.treeBranches[index];
        if (branch.isRoot || !(branch.length > BeeHive::kMinBranchLength)) continue;
        vec2 start(0.0f);
        if (!HivePathStart(branch.targetPath, start)) continue;
        const float height = foot.y - start.y;
        if (!(height > BeeHive::kMinBranchHeight && height < BeeHive::kMaxBranchHeight)) continue;
        const vec2 a = branch.targetPath.pointAtDistance(0.0f);
        const vec2 b = branch.targetPath.pointAtDistance(branch.length);
        if (std::abs(b.y - a.y) < std::abs(b.x - a.x)) out.push_back(index);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Placing
// ---------------------------------------------------------------------------------------------------

bool BeeHive::Spawn(TreeGameState& state, bool fromAnimalList, const vec2&, float) {
    return PlaceHive(state, fromAnimalList, nullptr);
}

bool BeeHive::PlaceHive(TreeGameState& state, bool inView, BeeHive* existing) {
    GameWorld& world = state.world;
    Random& random = world.random;
    // Kept between calls: a forest's worth of trees is gathered on every placement.
    thread_local std::vector<HiveTreeRef> candidates;
    thread_local std::vector<int> branches;
    candidates.clear();
    const vec2 range = HiveRange(state);
    ForEachTreeWithId(world, [&](EntityType type, uint64_t id, Tree& tree) {
        if (tree.treeBranches.size() == 0) return;
        if (HiveUnderWater(world, tree.position, 0.0f)) return;
        if (tree.position.x < range.x || tree.position.x > range.y) return;
        candidates.push_back(HiveTreeRef{type, id, &tree});
    });
    if (candidates.empty()) {
        LOG_INFO("No tree out of water in the bee hive's range: no hive was {:s}",
                 existing != nullptr ? "moved" : "placed");
        return false;
    }
    const int count = static_cast<int>(candidates.size());

    int chosen = -1;
    if (inView) {
        float best = kHiveViewReach;
        for (int i = 0; i < count; ++i) {
            const float d = std::abs(candidates[static_cast<std::size_t>(i)].tree->position.x - world.cameraCenter.x);
            if (d < best) {
                best = d;
                chosen = i;
            }
        }
    }
    const int attempts = chosen >= 0 ? 1 : count;
    int tried = chosen;
    branches.clear();
    for (int attempt = 0; attempt < attempts && branches.empty(); ++attempt) {
        tried = chosen >= 0 ? chosen : random.intRange(0, count - 1);
        HiveBranchesOf(*candidates[static_cast<std::size_t>(tried)].tree, branches);
    }
    if (branches.empty()) {
        // No branch fits anywhere tried: the stem of the tree near the view, or of a tree drawn anew.
        tried = chosen >= 0 ? chosen : random.intRange(0, count - 1);
        branches.push_back(0);
    }
    const HiveTreeRef& ref = candidates[static_cast<std::size_t>(tried)];
    const int index = branches[static_cast<std::size_t>(random.intRange(0, static_cast<int>(branches.size()) - 1))];
    const Branch& branch = ref.tree->treeBranches[index];

    BeeHive* hive = existing;
    if (hive == nullptr) {
        hive = &Hives(world).addEntity<BeeHive>();
    } else {
        const uint64_t warningCircleId = hive->warningCircleId;
        *hive = BeeHive();
        hive->warningCircleId = warningCircleId;
    }
    hive->treeId = ref.id;
    hive->treeEntityType = ref.type;
    hive->branchId = ref.tree->treeBranches.idOfEntityAtIndex(index);
    hive->isFlipped = false;
    const float least = branch.parentIndices.empty() ? 0.7f : 0.3f;
    hive->branchOffset = random.uniform(least, 0.8f) * branch.length;
    hive->position = branch.targetPath.pointAtDistance(hive->branchOffset);
    LOG_INFO("A bee hive hangs on a {:s} at ({:.0f}, {:.0f})", EntityTypeToString(ref.type), hive->position.x,
             hive->position.y);
    return true;
}

void BeeHive::SpawnBee(TreeGameState& state, uint64_t hiveId) {
    GameWorld& world = state.world;
    Random& random = world.random;
    const float dy = random.uniform(kHiveBeeDropMin, kHiveBeeDropMax);
    const float dx = random.uniform(-kHiveBeeSpread, kHiveBeeSpread);
    const BeeHive* hive = Hives(world).findEntity<BeeHive>(hiveId);
    if (hive == nullptr) return;
    const vec2 at = hive->position + vec2(dx, dy);
    Bee& bee = HiveBees(world).addEntity<Bee>();
    bee.hiveId = hiveId;
    bee.position = bee.idlePosition = bee.lastPosition = at;
    bee.state = Bee::State::Idle;
    bee.noiseOffsetX = random.uniform(0.0f, 30.0f);
    bee.noiseOffsetY = random.uniform(0.0f, 30.0f);
    bee.lastStateSwitchTime = world.t;
    bee.idleDuration = random.uniform(3.0f, 6.0f);
    bee.boundsMin = at - vec2(12.0f);
    bee.boundsMax = at + vec2(12.0f);
}

const Branch* BeeHive::hangingBranch(GameWorld& world, const Tree** tree) const {
    Tree* found = isTreeType(treeEntityType) ? FindTree(world, treeEntityType, treeId) : nullptr;
    if (tree != nullptr) *tree = found;
    if (found == nullptr) return nullptr;
    return found->treeBranches.findEntity(branchId);
}

// ---------------------------------------------------------------------------------------------------
// Clicking
// ---------------------------------------------------------------------------------------------------

bool BeeHive::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    const bool hit = position.x - kHalfWidth < point.x && point.x < position.x + kHalfWidth &&
                     position.y < point.y && point.y < position.y + kHeight;
    if (!hit) return false;
    if (testOnly) return true;
    if (ClickWithEraser(state, T::BeeHive, *this) == EraserClick::Removed) return true;
    // From the turn of the year until spring, and in deep winter, the bees stay in.
    if (state.winterAmount >= 1.0f || state.springStart > state.yearPhase) return true;
    const int award = ClickAward(1, state.settings);
    state.registerBPGainedFromActivity(award, T::BeeHive, Activity::SpawnWorker, T::None, true,
                                       vec2(point.x, point.y - kHiveClickTextLift), 0.5f);
    const uint64_t id = Hives(state.world).idOfEntity(*this);
    const int bees = state.settings.hasEvolution(Evolution::MoreBeesAndAntsPerClick) ? 2 : 1;
    for (int i = 0; i < bees; ++i)
        SpawnBee(state, id);
    LOG_INFO("A click on a bee hive sent out {:d} more bee(s) for {:d} BP", bees, award);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// One step
// ---------------------------------------------------------------------------------------------------

void BeeHive::update(TreeGameState& state) {
    GameWorld& world = state.world;
    const BeeParameters& p = state.parameters.animals.bee;
    const float dt = state.stepLength;
    age += dt;
    buildProgress = std::min(1.0f, buildProgress + p.hiveBuildSpeed * dt);
    const uint64_t id = Hives(world).idOfEntity(*this);

    if (state.winterAmount == 0.0f && buildProgress == 1.0f && world.t - lastBeeSpawnT > nextBeeSpawnWaitTime) {
        const bool first = lastBeeSpawnT == 0.0f && nextBeeSpawnWaitTime == 0.0f;
        nextBeeSpawnWaitTime = world.random.rangeIn(p.spawnIntervalSpan);
        lastBeeSpawnT = world.t;
        SpawnBee(state, id);
        if (first) LOG_INFO("The bee hive at ({:.0f}, {:.0f}) is built and sends out bees", position.x, position.y);
    }

    const Tree* tree = nullptr;
    const Branch* branch = hangingBranch(world, &tree);
    const bool flooded = HiveUnderWater(world, position, kHiveFloodDepth);
    const bool tooOld = state.winterAmount == 1.0f && age > 2.0f * state.parameters.game.yearDuration;
    if (branch != nullptr && branchOffset <= branch->length && !flooded && !tooOld) {
        position = branch->targetPath.pointAtDistance(branchOffset);
        if (tree->health > 0.0f) position = branch->windDisplaced(state, position, branchOffset);
        boundsMin = vec2(position.x - kHalfWidth, position.y);
        boundsMax = vec2(position.x + kHalfWidth, position.y + kHeight);
        return;
    }

    // Its bees are called in and it hangs itself anew, or goes when no tree is left.
    EntityVectorV2& bees = HiveBees(world);
    for (int i = 0; i < bees.size(); ++i) {
        Bee& bee = bees.at<Bee>(i);
        if (bee.hiveId == id) MarkForRemoval(state, T::Bee, bee);
    }
    if (!PlaceHive(state, false, this)) MarkForRemoval(state, T::BeeHive, *this);
}

} // namespace Process
