#include "entities/mammals/Browsing.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "animation/DeerWalkAnimator.h"
#include "animation/Mesh.h"
#include "audio/AudioManager.h"
#include "base/Log.h"
#include "entities/AnimalKit.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/PooBall.h"
#include "entities/trees/FlyingSeed.h"
#include "entities/trees/Seed.h"
#include "entities/trees/SeedIndex.h"
#include "entities/trees/Tree.h"
#include "model/EntityStats.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"
#include "parameters/TreeParameters.h"
#include "serialization/EntityNames.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <map>

namespace Process {

namespace {

constexpr float kSearchInterval = 0.5f;
// Only leaves nearer the nose than 5000 are chosen.
constexpr float kFarthestLeafSquared = 25000000.0f;
constexpr float kMealTextTime = 1.5f;
constexpr float kDroppingTextTime = 0.5f;
constexpr float kDroppingTextLift = 14.0f;
constexpr float kMinLight = 0.1f;

// The leaf key frames of one branch, in order, handed to `visit` with their point; `visit` answers
// false to stop. The leafy part runs from where the branch is no wider than the species' leaf width.
template <class Visit> void ForEachLeaf(const Branch& branch, float maxLeafWidth, Visit&& visit) {
    const float start = std::max(0.0f, std::min(branch.offsetForWidth(maxLeafWidth), branch.length));
    const std::vector<PathPoint>& keys = branch.targetPath.segmentStarts();
    const std::size_t count = std::min(keys.size(), branch.perSegmentData.size());
    for (std::size_t i = 0; i < count; ++i) {
        const float along = keys[i].distance;
        if (along < start) continue;
        if (along > branch.length) break;
        const vec2 light = branch.perSegmentData[i].smoothSunshine;
        if (light.x < kMinLight || light.y < kMinLight) continue;
        if (!visit(i, keys[i].position)) return;
    }
}

// The depth-first walk of a living tree's branches that skips a whole subtree when `skip` says its box
// misses; `visit` gets every branch not skipped.
template <class Skip, class Visit> void WalkBranches(Tree& tree, Skip&& skip, Visit&& visit) {
    EntityVector<Branch>& branches = tree.treeBranches;
    if (branches.size() == 0) return;
    const std::vector<int32_t>& order = branches[0].ancestorIndices;
    std::size_t k = 0;
    while (k < order.size()) {
        const int32_t index = order[k];
        if (index < 0 || index >= branches.size()) {
            ++k;
            continue;
        }
        Branch& branch = branches[index];
        if (skip(branch)) {
            k += std::max<std::size_t>(1, branch.ancestorIndices.size());
            continue;
        }
        visit(branch);
        ++k;
    }
}

float MaxLeafWidth(TreeGameState& state, EntityType species) {
    return state.parameters
        .treeParameters()[static_cast<std::size_t>(ToInt(species) - ToInt(EntityType::Birch))]
        ->leaf.maxBranchWidth;
}

// A stretch of x a little wider than [lo, hi], so that every leaf a look can accept (its exact distance
// from the nose below the reach) lies within it, whatever the rounding of the look's own sums: a unit
// and a millionth of the distance from zero on each side, far more than the rounding of a sum can come
// to. (A skip test that rounds its sums may let through a tree the grid leaves out, but no leaf of such
// a tree could be accepted.)
vec2 PaddedStretch(float lo, float hi) {
    return vec2(lo - (1.0f + 1.0e-6f * std::abs(lo)), hi + (1.0f + 1.0e-6f * std::abs(hi)));
}

// Every leaf of every living tree, species by species, on the branches `skip` lets through; `leaf` gets
// the tree, the branch, the key frame's index and its point, and answers whether to go on with the branch.
// `skip` must pass over every branch whose box lies outside [minX, maxX] along x: the trees are those
// the tree grid lists along that stretch, in the order of a walk over every tree (species by species in
// type order, each in container order), and a tree it leaves out has a stem box missing the padded
// stretch, so none of its leaves could be accepted. A browser looks every half second and most trees stand
// far from its nose, so the trees far off are not even read.
template <class Skip, class Leaf>
void WalkLivingLeaves(TreeGameState& state, float minX, float maxX, Skip&& skip, Leaf&& leaf) {
    const vec2 stretch = PaddedStretch(minX, maxX);
    for (Tree* const listed : state.treeGrid.treesAlong(state, stretch.x, stretch.y)) {
        Tree& tree = *listed;
        if (tree.health <= 0.0f || !isTreeType(tree.treeEntityType)) continue;
        float maxWidth = 0.0f;
        bool widthKnown = false;
        WalkBranches(tree, skip, [&](Branch& branch) {
            if (!widthKnown) {
                maxWidth = MaxLeafWidth(state, tree.treeEntityType);
                widthKnown = true;
            }
            ForEachLeaf(branch, maxWidth, [&](std::size_t i, vec2 at) { return leaf(tree, branch, i, at); });
        });
    }
}

// Kept between browses so that a browse allocates nothing once they have grown.
struct BrowseLists {
    std::vector<EntityType> leaves;
    std::map<EntityType, BPGain> seedGains;
    std::map<EntityType, BPGain> leafGains;
};
BrowseLists& Lists() {
    static BrowseLists lists;
    return lists;
}

int32_t LastJointNamed(const Mesh& mesh, const char* name) {
    int32_t found = -1;
    for (std::size_t i = 0; i < mesh.pose.size(); ++i)
        if (mesh.pose[i].name == name) found = static_cast<int32_t>(i);
    return found;
}

} // namespace

void CollectLeavesInReach(TreeGameState& state, vec2 p, float r, std::vector<EntityType>& out) {
    WalkLivingLeaves(
        state, p.x - r, p.x + r,
        [&](const Branch& b) {
            return p.x < b.boundsMin.x - r || p.x > b.boundsMax.x + r || p.y < b.boundsMin.y - r ||
                   p.y > b.boundsMax.y + r;
        },
        [&](const Tree& tree, Branch& branch, std::size_t i, vec2 leaf) {
            const vec2 d = leaf - p;
            if (glm::dot(d, d) < r * r) {
                out.push_back(tree.treeEntityType);
                branch.hasBeenEatenOn = true;
                branch.perSegmentData[i].eatenAmount = 1.0f;
            }
            return true;
        });
}

vec2 FindClosestLeafInReach(TreeGameState& state, float direction, vec2 nose, vec2 offset, vec2 reach,
                            float maxGroundDistance) {
    vec2 result(FLT_MAX, FLT_MAX);
    float best = kFarthestLeafSquared;
    const float x0 = nose.x + offset.x * direction;
    const float x1 = nose.x + reach.x * direction;
    const float west = std::min(x0, x1);
    const float east = std::max(x0, x1);
    const float top = nose.y + offset.y;
    const float bottom = nose.y + reach.y;
    const Path& ground = state.world.ground().path;
    const float g2 = maxGroundDistance * maxGroundDistance;
    WalkLivingLeaves(
        state, west, east,
        [&](const Branch& b) {
            return west >= b.boundsMax.x || east <= b.boundsMin.x || top >= b.boundsMax.y ||
                   bottom <= b.boundsMin.y;
        },
        [&](const Tree&, const Branch&, std::size_t, vec2 leaf) {
            const bool ahead = direction > 0.0f ? leaf.x >= nose.x + offset.x : leaf.x <= nose.x - offset.x;
            if (!ahead || leaf.y < top || leaf.y > bottom) return true;
            const vec2 d = leaf - nose;
            const float d2 = glm::dot(d, d);
            if (!(d2 < best)) return true;
            vec2 onGround = leaf;
            float along = 0.0f;
            ground.sampleAtX(leaf.x, onGround, along);
            const vec2 up = leaf - onGround;
            if (!(glm::dot(up, up) < g2)) return true;
            result = leaf;
            best = d2;
            return true;
        });
    return result;
}

void EatAtNose(TreeGameState& state, const BrowserKind& kind, const Entity& animal, const Mesh& mesh,
               WalkAnimator& animator, float chewingPoints, EntityType& eatenSeed) {
    const vec2 nose = mesh.posedPosition(animator._noseJointI);
    BrowseLists& lists = Lists();
    lists.leaves.clear();
    lists.seedGains.clear();
    lists.leafGains.clear();
    CollectLeavesInReach(state, nose, kind.eatingRadius, lists.leaves);

    EntityVectorV2& seeds = state.world.untypedContainer(EntityType::Seed);
    vec2 seedTextPoint(0.0f);
    if (seeds.holdsClass<Seed>()) {
        const float r2 = kind.eatingRadius * kind.eatingRadius;
        // Only the seeds within reach of the nose along x, in container order; the distance, the
        // cheaper test, goes before the species.
        static std::vector<int32_t> near;
        const float reach = std::abs(kind.eatingRadius);
        SeedsNearX(seeds, nose.x - reach, nose.x + reach, EntityType::None, near);
        for (const int32_t i : near) {
            Seed& seed = seeds.at<Seed>(i);
            const vec2 d = seed.position - nose;
            if (!(glm::dot(d, d) < r2)) continue;
            if (!isTreeType(seed.treeEntityType)) continue;
            eatenSeed = seed.treeEntityType;
            seedTextPoint = seed.position;
            BPGain& gain = lists.seedGains[seed.treeEntityType];
            gain.count += 1;
            gain.bp = static_cast<int32_t>(static_cast<float>(gain.bp) +
                                           SeedParametersOf(state, seed.treeEntityType).seed.releasePoints);
            seeds.markEntityForDeletion(i);
        }
    }

    if (lists.leaves.empty() && lists.seedGains.empty()) {
        animator._action = static_cast<int32_t>(DeerAction::MoveHeadFromNoseTarget);
        animator._actionT = 0.0f;
        return;
    }
    LOG_DEBUG("{:s} standing at ({:.0f}, {:.0f}) browsed {:d} leaves and {:d} kinds of seed",
              EntityTypeToString(kind.type), animal.position.x, animal.position.y, lists.leaves.size(),
              lists.seedGains.size());
    const bool heard = kind.chewsWhenNoseOnScreen ? state.anyPointOnScreen({nose})
                                                  : state.isRectOnScreen(animal.boundsMin, animal.boundsMax);
    if (heard && state.audio) state.audio->playChewing(state);
    if (!lists.seedGains.empty())
        state.registerBPGainedFromActivity(lists.seedGains, 0, kind.type, Activity::TakeSeed, false,
                                           seedTextPoint, kMealTextTime, Activity::TakeSeed);
    if (!lists.leaves.empty()) {
        for (const EntityType species : lists.leaves) {
            BPGain& gain = lists.leafGains[species];
            gain.count += 1;
            gain.bp += static_cast<int32_t>(chewingPoints);
        }
        state.registerBPGainedFromActivity(lists.leafGains, 0, kind.type, Activity::LeafNeedle, false, nose,
                                           kMealTextTime, Activity::LeafNeedle);
    }
}

void LookForLeaf(TreeGameState& state, const BrowserKind& kind, Mesh& mesh, WalkAnimator& animator,
                 float facing, float& lastFoodSeekTime) {
    const float t = state.world.t;
    if (animator._action != WalkActionCode::kMoveForwards || !(t - lastFoodSeekTime > kSearchInterval) ||
        animator.waterSurfaceY != FLT_MAX || animator._noseJointI < 0)
        return;
    lastFoodSeekTime = t;
    const vec2 nose = mesh.posedPosition(animator._noseJointI);
    const vec2 leaf = FindClosestLeafInReach(state, facing, nose, kind.searchOffset, kind.searchReach,
                                             kind.maxGroundDistance);
    if (leaf.x != FLT_MAX) animator.moveNoseToTarget(mesh, state.world.ground().path, leaf);
}

void BrowseStep(TreeGameState& state, const BrowserKind& kind, const Entity& animal, Mesh& mesh,
                WalkAnimator& animator, float chewingPoints, float facing, float& lastFoodSeekTime,
                EntityType& eatenSeed) {
    if (animator._action == static_cast<int32_t>(DeerAction::Eating) && animator._actionT == 0.0f)
        EatAtNose(state, kind, animal, mesh, animator, chewingPoints, eatenSeed);
    if (animator._action == static_cast<int32_t>(DeerAction::Idle)) {
        animator.startMoving();
        lastFoodSeekTime = state.world.t;
    }
    LookForLeaf(state, kind, mesh, animator, facing, lastFoodSeekTime);
}

bool DropDropping(TreeGameState& state, const BrowserKind& kind, const Entity& animal, const Mesh& mesh,
                  EntityType& eatenSeed, const vec2* clickPoint) {
    const int32_t backI = LastJointNamed(mesh, kind.backJoint);
    const int32_t rootI = LastJointNamed(mesh, kind.rootJoint);
    const vec2 back = backI >= 0 ? mesh.posedPosition(backI) : vec2(0.0f);
    const vec2 root = rootI >= 0 ? mesh.posedPosition(rootI) : vec2(0.0f);
    if (back == root) {
        std::printf("Found no joints or collapsed joints!\n");
        return false;
    }
    const float length = glm::length(back - root);
    const vec2 along = (back - root) / length;
    const vec2 across = animal.directionX >= 0.0f ? vec2(along.y, -along.x) : vec2(-along.y, along.x);
    const vec2 at = root + length * (kind.droppingAlong * along + kind.droppingAcross * across);
    Random& random = state.world.random;
    const float vy = random.uniform(-25.0f, 25.0f);
    const float vx = random.uniform(0.0f, 50.0f) * (back.x > root.x ? 1.0f : -1.0f);
    PooBall& ball = state.world.container<PooBall>(EntityType::PooBall)
                        .addEntity<PooBall>(at, vec2(vx, vy), kind.droppingSize * length, PooBall::kDungColor,
                                            kind.type, state);
    ball.seedTreeEntityType = eatenSeed;
    eatenSeed = EntityType::None;
    ball.comesFromClick = clickPoint != nullptr;
    if (clickPoint != nullptr && state.isRectOnScreen(animal.boundsMin, animal.boundsMax))
        state.lastPoopTime = state.world.t;
    const vec2 textPoint = (clickPoint != nullptr ? *clickPoint : at) - vec2(0.0f, kDroppingTextLift);
    const int32_t amount =
        clickPoint != nullptr ? ClickAward(kind.droppingPoints, state.settings) : kind.droppingPoints;
    state.registerBPGainedFromActivity(amount, kind.type, Activity::Poop,
                                       clickPoint != nullptr ? EntityType::Click : EntityType::Automatic,
                                       clickPoint != nullptr, textPoint, kDroppingTextTime);
    return true;
}

void AutomaticDropping(TreeGameState& state, const BrowserKind& kind, EntityInfo& info, const Entity& animal,
                       const Mesh& mesh, float waterSurfaceY, float& timeUntilNextAutoPoop,
                       EntityType& eatenSeed) {
    timeUntilNextAutoPoop -= state.stepLength;
    if (!(timeUntilNextAutoPoop < 0.0f) || waterSurfaceY != FLT_MAX || !UseAutoActivity(info)) return;
    timeUntilNextAutoPoop = state.world.random.uniform(0.08f, 0.11f) * state.parameters.game.yearDuration;
    DropDropping(state, kind, animal, mesh, eatenSeed, nullptr);
}

} // namespace Process
