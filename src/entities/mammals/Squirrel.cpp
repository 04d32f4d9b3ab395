#include "entities/mammals/Squirrel.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "audio/AudioManager.h"
#include "base/Log.h"
#include "base/ProcessReset.h"
#include "entities/AnimalKit.h"
#include "entities/AnimalKitKeptXs.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/SeedsOfTrees.h"
#include "entities/mammals/TreeClimbing.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/WaterBody.h"
#include "entities/trees/FallenTrunk.h"
#include "entities/trees/FallingBranch.h"
#include "entities/trees/FlyingSeed.h"
#include "entities/trees/Seed.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeRays.h"
#include "model/Achievement.h"
#include "model/Activity.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"
#include "parameters/TreeParameters.h"
#include "serialization/EntityNames.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace Process {

namespace {

using State = Squirrel::State;

// A squirrel swims this far below a pond's surface: its feet under water, its head above.
constexpr float kSquirrelSwimDepth = 34.0f;
// Its box around its feet.
constexpr float kSquirrelHalfWidth = 30.0f;
constexpr float kSquirrelHeight = 60.0f;
// How far either side of a jumping squirrel its kept bound under the ground reaches.
constexpr float kSquirrelJumpBoundReach = 128.0f;
// A click hits it within this box around its feet (in units of its drawing scale).
constexpr float kSquirrelClickHalfWidth = 35.0f;
constexpr float kSquirrelClickHeight = 75.0f;
// A falling squirrel catches a fallen trunk whose wood passes within this distance.
constexpr float kSquirrelTrunkReach = 10.0f;
// A ground step this high between two key frames is more than a squirrel jumps down safely.
constexpr float kSquirrelSteepStep = 150.0f;
// A jump whose rises add up to this much makes a golden squirrel.
constexpr float kSquirrelGoldenRise = 2000.0f;
constexpr int kSquirrelGoldenFactor = 5;
constexpr float kSquirrelTextTime = 1.5f;
// Flying seeds let go leave the mouth this high above the feet; the points show higher.
constexpr float kSquirrelSeedHeight = 30.0f;
constexpr float kSquirrelPointsHeight = 50.0f;
constexpr float kSquirrelNoPath = 999999.0f;

SquirrelParameters& SquirrelValues(TreeGameState& state) {
    return state.parameters.animals.squirrel;
}
EntityInfo& SquirrelInfo(TreeGameState& state) {
    return state.parameters.animals.squirrel.info;
}
EntityVectorV2& SquirrelContainer(TreeGameState& state) {
    return state.world.untypedContainer(EntityType::Squirrel);
}

Seed* FindSquirrelSeed(TreeGameState& state, uint64_t id) {
    if (id == 0) return nullptr;
    EntityVectorV2& seeds = state.world.untypedContainer(EntityType::Seed);
    if (!seeds.holdsClass<Seed>()) return nullptr;
    return seeds.findEntity<Seed>(id);
}

// The indices of the seeds of the tree a squirrel climbs, filled afresh by every look: nothing of one
// look reaches the next, so no reset is needed.
std::vector<int32_t>& SquirrelTreeSeeds() {
    static std::vector<int32_t> indices;
    return indices;
}

Branch* FindTreeBranch(Tree& tree, uint64_t id) {
    return id == 0 ? nullptr : tree.treeBranches.findEntity(id);
}

uint64_t StemId(const Tree& tree) {
    return tree.treeBranches.empty() ? 0 : tree.treeBranches.idOfEntityAtIndex(0);
}

bool HasHangingSeeds(const Tree& tree) {
    for (const Branch& branch : tree.treeBranches.entities())
        if (!branch.seedIds.empty()) return true;
    return false;
}

// The pond whose span holds the squirrel deep enough to swim, or null.
WaterBody* SwimmingWater(TreeGameState& state, vec2 p) {
    EntityVectorV2& water = state.world.untypedContainer(EntityType::WaterBody);
    if (!water.holdsClass<WaterBody>()) return nullptr;
    for (int i = 0; i < water.size(); ++i) {
        WaterBody& body = water.at<WaterBody>(i);
        const float x = p.x - kSquirrelSwimDepth;
        if (body.positionWest.x < x && x < body.positionEast.x && p.y - kSquirrelSwimDepth > body.surfaceY)
            return &body;
    }
    return nullptr;
}

// Whether two boxes overlap, edges excluded.
bool BoxesOverlap(vec2 aMin, vec2 aMax, vec2 bMin, vec2 bMax) {
    return aMin.x < bMax.x && bMin.x < aMax.x && aMin.y < bMax.y && bMin.y < aMax.y;
}

bool BoxHolds(vec2 lo, vec2 hi, vec2 p) {
    return lo.x <= p.x && p.x <= hi.x && lo.y <= p.y && p.y <= hi.y;
}

} // namespace

const char* SquirrelStateToString(Squirrel::State value) {
    switch (value) {
    case State::WalkingOnGround:
        return "WalkingOnGround";
    case State::Jumping:
        return "Jumping";
    case State::ClimbingTree:
        return "ClimbingTree";
    case State::Captured:
        return "Captured";
    case State::WalkingOnFallenTrunk:
        return "WalkingOnFallenTrunk";
    }
    return "Unknown";
}

Squirrel::State SquirrelStateFromString(std::string_view name) {
    for (int i = 0; i <= static_cast<int>(State::WalkingOnFallenTrunk); ++i) {
        const auto value = static_cast<State>(i);
        if (name == SquirrelStateToString(value)) return value;
    }
    return State::WalkingOnGround;
}

// ---------------------------------------------------------------------------------------------------
// Spawning
// ---------------------------------------------------------------------------------------------------

bool Squirrel::Spawn(TreeGameState& state, bool nearCamera, const vec2&, float) {
    // Away from the camera a new squirrel joins another one: where it runs, or under the tree it is on.
    const auto area = [&state]() -> vec2 {
        const float west = state.unlockedWorldWest();
        const float east = state.unlockedWorldEast();
        EntityVectorV2& squirrels = SquirrelContainer(state);
        if (!squirrels.holdsClass<Squirrel>() || squirrels.size() == 0) return vec2(west, east);
        const int chosen = state.world.random.intRange(0, squirrels.size() - 1);
        const Squirrel& other = squirrels.at<Squirrel>(chosen);
        float x = other.position.x;
        const Tree* tree = nullptr;
        if (other.state == State::Jumping)
            tree = FindTree(state.world, other.jumpStartTreeEntityType, other.jumpStartTreeId);
        else if (other.state == State::ClimbingTree)
            tree = FindTree(state.world, other.treeEntityType, other.targetTreeId);
        if (tree != nullptr) x = tree->position.x;
        const vec2 range = state.world.ground().walkableRangeAt(state, x);
        if (range.x == x && range.y == x) return vec2(std::max(x - 100.0f, west), std::min(x + 100.0f, east));
        return range;
    };
    const WalkerSpawn spawn =
        ChooseWalkerSpawn(state, SpawnCoin::HeadsFacesWest, nearCamera, area, NearCameraDraw::OnlyWhenNear);
    float direction = spawn.direction;
    if (nearCamera) {
        // Bought in the panel: it runs toward the trees, when they all stand on one side.
        bool west = false;
        bool east = false;
        for (Tree& tree : AllTrees(state.world)) {
            if (tree.position.x <= spawn.x) west = true;
            if (tree.position.x >= spawn.x) east = true;
        }
        if (!west)
            direction = 1.0f;
        else if (!east)
            direction = -1.0f;
    }
    Squirrel& squirrel = state.world.container<Squirrel>(EntityType::Squirrel).addEntity<Squirrel>();
    squirrel.directionX = direction;
    squirrel.currentPathOffset = spawn.pathOffset;
    squirrel.position = state.world.ground().path.pointAtDistance(spawn.pathOffset);
    squirrel.state = State::WalkingOnGround;
    squirrel.overallDirectionX = direction;
    squirrel.scale = vec2(direction > 0.0f ? -1.0f : 1.0f, 1.0f);
    squirrel.speed = state.world.random.uniformIn(SquirrelValues(state).speedSpan);
    squirrel.boundsMin = squirrel.position - vec2(kSquirrelHalfWidth, kSquirrelHeight);
    squirrel.boundsMax = squirrel.position + vec2(kSquirrelHalfWidth, 0.0f);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// The trees a squirrel on the ground runs past
// ---------------------------------------------------------------------------------------------------

namespace {

// The trees' xs in the order of a walk over every tree (species by species in type order, each in
// container order), kept sorted from one pass over the squirrels to the next, with the lists a pass
// works in: they only grow, so a pass allocates nothing once they have.
struct SquirrelTreeLists {
    KeptSortedXs xs;
    std::vector<Tree*> trees;    // the last asking pass's trees, in the walk's order
    std::vector<float> walkedXs; // their xs, in the same order
    std::vector<int32_t> passed;
};

SquirrelTreeLists& KeptSquirrelTreeLists() {
    static SquirrelTreeLists lists;
    WILDMERE_PROCESS_RESET("the squirrels' kept tree xs", [] { lists = SquirrelTreeLists(); });
    return lists;
}

} // namespace

// The trees of a pass over the squirrels, gathered on the first ask: nothing a squirrel does adds,
// removes or moves a tree.
class SquirrelTrees {
  public:
    explicit SquirrelTrees(GameWorld& world) : _world(world) {}

    // The first tree, in the walk's order, whose foot the squirrel ran past this step (from x0 to x, in
    // its direction: x0 > tx >= x going west, x0 < tx <= x going east) and whose climbing chance then
    // holds; null when none. Every tree passed before it draws its chance, in the walk's order. The
    // trees passed are those whose x lies in one stretch of the sorted xs, found by two searches.
    Tree* firstPassedWithChance(float x0, float x, float directionX, float chance) {
        if (!_gathered) gather();
        if (std::isnan(x0) || std::isnan(x)) return nullptr; // no x passes a test against these
        SquirrelTreeLists& lists = KeptSquirrelTreeLists();
        const std::vector<float>& xs = lists.xs.sorted();
        const bool west = directionX <= 0.0f;
        const auto from =
            west ? std::lower_bound(xs.begin(), xs.end(), x) : std::upper_bound(xs.begin(), xs.end(), x0);
        const auto to =
            west ? std::lower_bound(xs.begin(), xs.end(), x0) : std::upper_bound(xs.begin(), xs.end(), x);
        if (from >= to) return nullptr;
        const std::vector<int32_t>& places = lists.xs.places();
        lists.passed.assign(places.begin() + (from - xs.begin()), places.begin() + (to - xs.begin()));
        std::sort(lists.passed.begin(), lists.passed.end());
        for (const int32_t place : lists.passed) {
            if (_world.random.chance(chance)) return lists.trees[static_cast<std::size_t>(place)];
        }
        return nullptr;
    }

  private:
    void gather() {
        _gathered = true;
        SquirrelTreeLists& lists = KeptSquirrelTreeLists();
        if (sameAsLastGathered(lists)) return;
        lists.xs.start();
        lists.trees.clear();
        lists.walkedXs.clear();
        for (int i = 0; i < kTreeSpeciesCount; ++i) {
            EntityVectorV2& species = _world.untypedContainer(ToEntityType(ToInt(EntityType::Birch) + i));
            if (species.empty()) continue;
            for (Tree& tree : EntityRange<Tree>(species)) {
                lists.trees.push_back(&tree);
                lists.walkedXs.push_back(tree.position.x);
                lists.xs.add(tree.position.x);
            }
        }
        lists.xs.finish();
    }

    // Whether the walk meets the very trees the last gathering met, in its order, each at an x with the
    // same bits: then the lists hold what a gathering would make of them.
    bool sameAsLastGathered(const SquirrelTreeLists& lists) const {
        const std::size_t count = lists.trees.size();
        std::size_t at = 0;
        for (int i = 0; i < kTreeSpeciesCount; ++i) {
            EntityVectorV2& species = _world.untypedContainer(ToEntityType(ToInt(EntityType::Birch) + i));
            if (species.empty()) continue;
            for (Tree& tree : EntityRange<Tree>(species)) {
                if (at == count || lists.trees[at] != &tree ||
                    std::bit_cast<uint32_t>(lists.walkedXs[at]) != std::bit_cast<uint32_t>(tree.position.x))
                    return false;
                ++at;
            }
        }
        return at == count;
    }

    GameWorld& _world;
    bool _gathered = false;
};

// ---------------------------------------------------------------------------------------------------
// The step
// ---------------------------------------------------------------------------------------------------

void Squirrel::update(TreeGameState& game) {
    SquirrelTrees trees(game.world);
    step(game, trees);
}

void Squirrel::updateContainer(TreeGameState& game, EntityVectorV2& squirrels) {
    if (!squirrels.holdsClass<Squirrel>()) return;
    // A squirrel's step adds no squirrel, so the container stays where it is.
    Squirrel* const first = squirrels.begin<Squirrel>();
    const int count = squirrels.size();
    SquirrelTrees trees(game.world);
    for (int i = 0; i < count; ++i)
        first[i].step(game, trees);
}

void Squirrel::step(TreeGameState& game, SquirrelTrees& trees) {
    waterBodyId = 0;
    if (state == State::WalkingOnGround) {
        accumulatedJumpDeltaY = 0.0f;
    } else if (state != State::Jumping) {
        hasSwitchedDirOnThisSteepSegment = false;
        accumulatedJumpDeltaY = 0.0f;
    }
    const float run = speed * overallDirectionX * game.stepLength;
    distanceTraveled += std::fabs(run);

    switch (state) {
    case State::WalkingOnGround:
        walkOnGround(game, run, trees);
        break;
    case State::Jumping:
        jump(game);
        break;
    case State::ClimbingTree:
        climbTree(game);
        break;
    case State::Captured:
        scale = vec2(-directionX, 1.0f);
        if (FindLiving(game, captorEntityType, captorEntityId) == nullptr) setPosition(game, position);
        break;
    case State::WalkingOnFallenTrunk:
        walkOnFallenTrunk(game);
        break;
    }

    if (state != State::Captured) {
        if (WaterBody* water = SwimmingWater(game, position)) {
            position.y = water->surfaceY + kSquirrelSwimDepth;
            EntityVectorV2& ponds = game.world.untypedContainer(EntityType::WaterBody);
            waterBodyId = ponds.idOfEntity<WaterBody>(*water);
        }
    }
    boundsMin = position - vec2(kSquirrelHalfWidth, kSquirrelHeight);
    boundsMax = position + vec2(kSquirrelHalfWidth, 0.0f);
}

void Squirrel::walkOnGround(TreeGameState& game, float run, SquirrelTrees& trees) {
    const Path& ground = game.world.ground().path;
    const float x0 = position.x;
    directionX = overallDirectionX;
    scale = vec2(-overallDirectionX, 1.0f);
    currentPathOffset += run;
    position = PathPointKept(ground, currentPathOffset, pathCursor, pathEdge, position);

    // A seed-bearing tree it runs past is climbed (with the kind's chance): the first tree whose chance
    // holds ends the look, seeds or not.
    const float chance = SquirrelValues(game).climbTreeChance;
    if (Tree* climbed = trees.firstPassedWithChance(x0, position.x, directionX, chance)) {
        Tree& tree = *climbed;
        if (HasHangingSeeds(tree) && !tree.treeBranches.empty()) {
            // A seed carried up from the ground is lost: the squirrel swaps it for the tree's.
            currentSeedTreeId = 0;
            hasSeed = false;
            state = State::ClimbingTree;
            targetTreeId = tree.treeId;
            treeEntityType = tree.treeEntityType;
            currentBranchId = StemId(tree);
            currentPathOffset = initialPathOffset = 0.0f;
            isClimbingToGround = false;
            LOG_DEBUG("A squirrel climbs {:s} {:d} at ({:.0f}, {:.0f})", EntityTypeToString(treeEntityType),
                      targetTreeId, position.x, position.y);
            return;
        }
    }

    bool steep = false;
    bool newlySteep = false;
    if (SwimmingWater(game, position) == nullptr) {
        steep = game.world.ground().isSteepAt(position.x);
        newlySteep = steep && !wasOnSteepSegment && !landedOnSteepSegment;
    }
    wasOnSteepSegment = steep;
    bool uphill = false;
    if (landedOnSteepSegment && !hasSwitchedDirOnThisSteepSegment) {
        const vec2 d = ground.directionAtDistance(currentPathOffset);
        if ((directionX > 0.0f && d.y < 0.0f) || (directionX < 0.0f && d.y >= 0.0f)) {
            uphill = true;
            newlySteep = true;
        }
    }
    if (!steep) hasSwitchedDirOnThisSteepSegment = false;
    const EntityInfo& info = SquirrelInfo(game);
    bool turned = false;
    if ((BeyondHabitatEdge(info, directionX, position.x) || newlySteep) &&
        TakeTurnSlot(game.world.t, lastDirectionSwitchT)) {
        LogTurn(EntityType::Squirrel, directionX, !BeyondHabitatEdge(info, directionX, position.x));
        scale = vec2(overallDirectionX, 1.0f);
        overallDirectionX = -overallDirectionX;
        directionX = overallDirectionX;
        if (steep) hasSwitchedDirOnThisSteepSegment = true;
        turned = true;
    }
    if (steep && (!turned || uphill)) {
        state = State::Jumping;
        velocityY = SquirrelValues(game).jumpStartVelocityY;
    }
    landedOnSteepSegment = false;
}

void Squirrel::jump(TreeGameState& game) {
    const SquirrelParameters& values = SquirrelValues(game);
    const float dt = game.stepLength;
    // In the air it runs to no seed: the mark on the one it meant to take is lifted for others.
    dropTargetSeed(game);
    targetTreeId = targetBranchId = currentBranchId = 0;
    directionX = scale.x > 0.0f ? -1.0f : 1.0f;

    const float dx = speed * directionX * dt;
    const float dy = velocityY * dt;
    const float riseBefore = -accumulatedJumpDeltaY;
    position.x += dx;
    position.y += dy;
    accumulatedJumpDeltaY += dy;
    velocityY += values.gravity * dt;

    // Where the kept bound shows the ground under it, no point of the ground can catch it.
    const Path& ground = game.world.ground().path;
    const bool overGround = jumpBound.keepsAbove(ground, position, 0.0f, kSquirrelJumpBoundReach);
    vec2 g(0.0f);
    float s = 0.0f;
    if (!overGround) ground.closestPointAndDistanceNearX(position, g, s);

    if (-accumulatedJumpDeltaY >= kSquirrelGoldenRise && riseBefore < kSquirrelGoldenRise) {
        if (!isGolden) {
            isGolden = true;
            LOG_INFO("A squirrel rose {:.0f} in one jump and turned golden", -accumulatedJumpDeltaY);
            if (game.audio != nullptr) game.audio->playCelebration();
        }
        if (!game.world.hasAchievement(ACH_FLYING_SQUIRREL))
            game.world.registerAchievement(game, ACH_FLYING_SQUIRREL, false);
    }

    if (!overGround && g.y < position.y) {
        currentPathOffset = s;
        position = g;
        state = State::WalkingOnGround;
        ignoreTreeDuringJump = false;
        landedOnSteepSegment = game.world.ground().isSteepAt(position.x);
    } else if (velocityY > 0.0f && !ignoreTreeDuringJump) {
        const vec2 u = SafeNormalize(vec2(dx, dy));
        // The stretch of its fall either side of where it now is: it lands on grown wood only, which an
        // ungrown part of the branch's path crossing nearer must not hide.
        const PathRay fall(position - 5.0f * u, u, 0.0f, 10.0f);
        bool landed = false;
        // Only a tree whose boxes reach its x can have a branch whose box holds it (a walk that finds
        // the stem's box missing skips the whole tree): the grid lists those trees in the order a walk
        // over every tree meets them.
        for (Tree* const candidate : game.treeGrid.treesAlong(game, position.x, position.x)) {
            Tree& tree = *candidate;
            if (landed) break;
            if (tree.treeBranches.empty()) continue;
            const std::vector<int32_t>& order = tree.treeBranches[0].ancestorIndices;
            for (std::size_t k = 0; k < order.size(); ++k) {
                Branch& branch = tree.treeBranches[order[k]];
                if (!BoxHolds(branch.boundsMin, branch.boundsMax, position)) {
                    // The box holds the whole subtree: none of it can be met.
                    k += branch.ancestorIndices.empty() ? 0 : branch.ancestorIndices.size() - 1;
                    continue;
                }
                vec2 hit(0.0f);
                const float r = RaycastGrownPart(branch, fall, hit);
                if (r == -1.0f) continue;
                targetTreeId = tree.treeId;
                // A seed of another species is lost on landing; one of this tree's is kept.
                if (treeEntityType != tree.treeEntityType) hasSeed = false;
                treeEntityType = tree.treeEntityType;
                currentBranchId = tree.treeBranches.idOfEntityAtIndex(order[k]);
                currentPathOffset = initialPathOffset = r;
                isClimbingToGround = false;
                ignoreTreeDuringJump = false;
                state = State::ClimbingTree;
                landed = true;
                LOG_DEBUG("A squirrel landed on a branch of {:s} {:d} at ({:.0f}, {:.0f}){:s}",
                          EntityTypeToString(treeEntityType), targetTreeId, position.x, position.y,
                          hasSeed ? " with its seed" : "");
                break;
            }
        }
        // A fallen trunk met in the same step wins over a branch.
        EntityVectorV2& trunks = game.world.untypedContainer(EntityType::FallenTrunk);
        EntityVectorV2& pieces = game.world.untypedContainer(EntityType::FallingBranch);
        if (trunks.holdsClass<FallenTrunk>() && pieces.holdsClass<FallingBranch>()) {
            const vec2 lo = position - vec2(kSquirrelHalfWidth, kSquirrelHeight);
            const vec2 hi = position + vec2(kSquirrelHalfWidth, 0.0f);
            for (int i = 0; i < trunks.size(); ++i) {
                const FallenTrunk& trunk = trunks.at<FallenTrunk>(i);
                if (!BoxesOverlap(trunk.boundsMin, trunk.boundsMax, lo, hi)) continue;
                const FallingBranch* piece = pieces.findEntity<FallingBranch>(trunk.fallingBranchId);
                if (piece == nullptr) continue;
                float offset = 0.0f;
                const vec2 p = ClosestPointOnWood(piece->branch, position, offset);
                const vec2 d = position - p;
                if (glm::dot(d, d) >= kSquirrelTrunkReach * kSquirrelTrunkReach) continue;
                currentPathOffset = initialPathOffset = offset;
                state = State::WalkingOnFallenTrunk;
                ignoreTreeDuringJump = false;
                isClimbingToGround = false;
                targetFallingBranchId = trunk.fallingBranchId;
                LOG_DEBUG("A squirrel landed on a fallen trunk at ({:.0f}, {:.0f})", position.x, position.y);
            }
        }
    }

    if (treeEntityType != EntityType::None) jumpStartTreeEntityType = treeEntityType;
    if (targetTreeId != 0) jumpStartTreeId = targetTreeId;
    if (currentBranchId != 0) {
        jumpStartBranchId = currentBranchId;
        jumpStartPathOffset = currentPathOffset;
    }
}

void Squirrel::climbTree(TreeGameState& game) {
    Tree* tree = FindTree(game.world, treeEntityType, targetTreeId);
    Branch* current = tree != nullptr ? FindTreeBranch(*tree, currentBranchId) : nullptr;
    if (current == nullptr || currentPathOffset > current->length) {
        // The branch broke off under it (or the tree went): it falls from where it is.
        dropTargetSeed(game);
        state = State::Jumping;
        velocityY = 0.0f;
        return;
    }
    Branch* target = nullptr;
    Seed* seed = nullptr;
    if (targetSeedId != 0 || isClimbingToGround) {
        target = FindTreeBranch(*tree, targetBranchId);
        seed = FindSquirrelSeed(game, targetSeedId);
        if (target == nullptr || (!isClimbingToGround && seed == nullptr)) {
            dropTargetSeed(game);
            leaveTree(game, true);
            return;
        }
    } else {
        // The nearest seed of this tree along the branches, not promised to another squirrel. The tree's
        // own seeds are met in container order, as a walk over every seed meets them, so the first of
        // equally near seeds is taken.
        const EntityInfo& info = SquirrelInfo(game);
        EntityVectorV2& seeds = game.world.untypedContainer(EntityType::Seed);
        float best = kSquirrelNoPath;
        if (seeds.holdsClass<Seed>()) {
            std::vector<int32_t>& own = SquirrelTreeSeeds();
            SeedsOfTree(seeds, treeEntityType, targetTreeId, own);
            for (const int32_t i : own) {
                Seed& candidate = seeds.at<Seed>(i);
                if (candidate.treeEntityType != treeEntityType || candidate.treeId != targetTreeId) continue;
                const uint64_t candidateId = seeds.idOfEntityAtIndex(i);
                if (candidate.isTargetedBySquirrel && SeedTargetedByLivingSquirrel(game, candidateId))
                    continue;
                if (candidate.position.x < info.dynamicInfo.habitatEdgeWest ||
                    candidate.position.x > info.dynamicInfo.habitatEdgeEast)
                    continue;
                Branch* on = FindTreeBranch(*tree, candidate.branchId);
                if (on == nullptr) continue;
                const float d = tree->distance(currentBranchId, currentPathOffset, candidate.branchId,
                                               candidate.branchOffset);
                if (d < best) {
                    best = d;
                    seed = &candidate;
                    target = on;
                    targetSeedId = candidateId;
                    targetBranchId = candidate.branchId;
                }
            }
        }
        if (seed == nullptr) {
            targetSeedId = targetBranchId = 0;
            leaveTree(game, false);
            return;
        }
        seed->isTargetedBySquirrel = true;
    }

    // Where on the current branch it heads: the seed, the foot of the next branch up toward the target,
    // or the branch's base when it must first go down.
    const ClimbLeg leg = NextClimbLeg(*tree, currentBranchId, *current, targetBranchId, *target,
                                      isClimbingToGround ? 0.0f : seed->branchOffset);
    const bool sameBranch = leg.onTarget;
    const float dest = leg.goal;
    const uint64_t nextUpId = leg.nextBranchId;
    const float dir = dest > currentPathOffset ? 1.0f : -1.0f;
    currentPathOffset += dir * game.stepLength * speed;
    const vec2 a = current->targetPath.pointAtDistance(dest);
    const vec2 b = current->targetPath.pointAtDistance(initialPathOffset);
    position = PathPointKept(current->targetPath, currentPathOffset, pathCursor, pathEdge, position);
    scale = vec2(a.x > b.x ? -1.0f : 1.0f, 1.0f);
    directionX = a.x > b.x ? 1.0f : -1.0f;

    if (!ClimbArrived(dir, currentPathOffset, dest)) return;
    if (sameBranch && isClimbingToGround) {
        targetTreeId = targetBranchId = targetSeedId = currentBranchId = 0;
        state = State::WalkingOnGround;
        ignoreTreeDuringJump = false;
        position = tree->position;
        currentPathOffset = groundOffset = game.world.ground().path.closestDistanceNearX(tree->position);
    } else if (sameBranch) {
        takeSeed(game, *tree);
        leaveTree(game, true);
    } else if (nextUpId != 0) {
        currentBranchId = nextUpId;
        currentPathOffset = initialPathOffset = 0.0f;
    } else if (StepDownToParent(*tree, *current, currentBranchId, currentPathOffset)) {
        initialPathOffset = currentPathOffset;
    } else {
        // At the foot of the stem with its target elsewhere on no path up: the tree's lists no longer
        // lead there, so it looks again from here.
        dropTargetSeed(game);
        leaveTree(game, true);
    }
}

void Squirrel::takeSeed(TreeGameState& game, Tree& tree) {
    hasSeed = true;
    treeEntityType = tree.treeEntityType;
    currentSeedTreeId = targetTreeId;
    EntityVectorV2& seeds = game.world.untypedContainer(EntityType::Seed);
    Seed* seed = FindSquirrelSeed(game, targetSeedId);
    if (seed == nullptr) return;
    seedRandomSeed = seed->randomSeed;
    const vec2 p = seed->position;
    if (Tree* owner = FindTree(game.world, treeEntityType, seed->treeId)) {
        if (Branch* branch = FindTreeBranch(*owner, seed->branchId)) ForgetHangingSeed(*branch, targetSeedId);
    }
    seeds.markEntityForDeletion(seeds.indexOfEntity<Seed>(*seed));
    const float points = SeedParametersOf(game, treeEntityType).seed.releasePoints;
    int amount = static_cast<int>(points * SquirrelValues(game).seedPointsFactor);
    if (isGolden) amount *= kSquirrelGoldenFactor;
    LOG_DEBUG("A squirrel took a seed of {:s} at ({:.0f}, {:.0f})", EntityTypeToString(treeEntityType), p.x,
              p.y);
    game.registerBPGainedFromActivity(amount, EntityType::Squirrel, Activity::TakeSeed, treeEntityType, false,
                                      p, kSquirrelTextTime, Activity::TakeSeed, amount);
    targetSeedId = 0;
}

void Squirrel::leaveTree(TreeGameState& game, bool keepSearching) {
    if (isBlockedBySteepStep(game)) {
        // No safe landing below: it stays on the tree, looking for the next seed or climbing down.
        initialPathOffset = currentPathOffset;
        ignoreTreeDuringJump = false;
        state = State::ClimbingTree;
        Tree* tree = FindTree(game.world, treeEntityType, targetTreeId);
        if (keepSearching) {
            targetSeedId = targetBranchId = 0;
            isClimbingToGround = false;
            return;
        }
        if (tree != nullptr) {
            targetSeedId = 0;
            targetBranchId = StemId(*tree);
            isClimbingToGround = true;
            return;
        }
    }
    state = State::Jumping;
    ignoreTreeDuringJump = !keepSearching;
    velocityY = SquirrelValues(game).jumpStartVelocityY;
}

bool Squirrel::isBlockedBySteepStep(TreeGameState& game) {
    if (treeEntityType == EntityType::None) return false;
    const Tree* tree = FindTree(game.world, treeEntityType, targetTreeId);
    const std::vector<KeyFrame>& kf = game.world.ground().path.getKeyFrames();
    if (tree == nullptr || kf.size() < 2) return false;
    const float w = kf[1].value.x - kf[0].value.x;
    if (!(w > 0.0f)) return false;
    // The key frame at or west of x, held within the ground (a point far outside, or not a number,
    // names no key frame rather than an integer out of range).
    const float count = static_cast<float>(kf.size());
    const auto cell = [&](float x) {
        const float c = std::floor((x - kf[0].value.x) / w);
        return c >= -4.0f && c <= count ? static_cast<int>(c) : (c > count ? static_cast<int>(count) : -4);
    };
    const int m = cell(position.x);
    const int n = cell(tree->position.x);
    // Every ground step from around the squirrel (ahead of it, the way it faces) to the tree's foot.
    const int from = std::max(std::min(directionX <= 0.0f ? m - 2 : m, n), 0);
    const int to = std::max(directionX <= 0.0f ? m + 1 : m + 3, n + 1);
    const int last = static_cast<int>(kf.size()) - 1;
    for (int i = from; i <= to && i < last; ++i)
        if (std::fabs(kf[i].value.y - kf[i + 1].value.y) >= kSquirrelSteepStep) return true;
    return false;
}

void Squirrel::walkOnFallenTrunk(TreeGameState& game) {
    const SquirrelParameters& values = SquirrelValues(game);
    FallingBranch* piece = nullptr;
    EntityVectorV2& pieces = game.world.untypedContainer(EntityType::FallingBranch);
    if (targetFallingBranchId != 0 && pieces.holdsClass<FallingBranch>())
        piece = pieces.findEntity<FallingBranch>(targetFallingBranchId);
    if (piece == nullptr) {
        targetFallingBranchId = 0;
        state = State::Jumping;
        velocityY = values.jumpStartVelocityY;
        return;
    }
    const Path& path = piece->branch.targetPath;
    const float length = piece->branch.length;
    const vec2 a = path.pointAtDistance(length);
    const vec2 b = path.pointAtDistance(0.0f);
    const float along = directionX == (a.x > b.x ? 1.0f : -1.0f) ? 1.0f : -1.0f;
    currentPathOffset = std::clamp(currentPathOffset + game.stepLength * speed * along, 0.0f, length);
    position = PathPointKept(path, currentPathOffset, pathCursor, pathEdge, position);
    const bool onWood = 0.0f < currentPathOffset && currentPathOffset < length &&
                        game.world.ground().path.pointAtX(position.x).y >= position.y;
    if (!onWood) {
        targetFallingBranchId = 0;
        state = State::Jumping;
        ignoreTreeDuringJump = true;
        velocityY = values.jumpStartVelocityY;
    }
}

// ---------------------------------------------------------------------------------------------------
// Seeds
// ---------------------------------------------------------------------------------------------------

void Squirrel::dropTargetSeed(TreeGameState& game) {
    if (Seed* seed = FindSquirrelSeed(game, targetSeedId)) seed->isTargetedBySquirrel = false;
    targetSeedId = 0;
}

bool SeedTargetedByLivingSquirrel(TreeGameState& state, uint64_t seedId) {
    EntityVectorV2& squirrels = SquirrelContainer(state);
    if (seedId == 0 || !squirrels.holdsClass<Squirrel>()) return false;
    for (int i = 0; i < squirrels.size(); ++i) {
        const Squirrel& squirrel = squirrels.at<Squirrel>(i);
        if (squirrel.targetSeedId == seedId && squirrel.state == State::ClimbingTree &&
            !squirrels.entityIsMarkedForDeletion(squirrels.idOfEntityAtIndex(i)))
            return true;
    }
    return false;
}

void Squirrel::dropSeed(TreeGameState& game) {
    if (!hasSeed) return;
    hasSeed = false;
    if (!HasSeedParameters(treeEntityType)) return;
    const TreeParameters& species = SeedParametersOf(game, treeEntityType);
    const int lo = std::max(0, static_cast<int>(species.seed.releaseCount.x));
    const int hi = std::max(lo, static_cast<int>(species.seed.releaseCount.y));
    const int count = game.world.random.intRange(lo, hi);
    EntityVectorV2& flying = game.world.container<FlyingSeed>(EntityType::FlyingSeed);
    const float away = scale.x > 0.0f ? -1.0f : 1.0f;
    for (int i = 0; i < count; ++i) {
        FlyingSeed& seed =
            flying.addEntity<FlyingSeed>(treeEntityType, position - vec2(0.0f, kSquirrelSeedHeight), game);
        seed.velocity.x = away * speed * game.world.random.uniform(0.4f, 0.5f);
    }
    // Let go by a click or a hunter alike, it pays as a click: the click evolutions multiply it.
    const int multiplier = ClickAward(1, game.settings);
    int amount = static_cast<int>(static_cast<float>(multiplier) * species.seed.releasePoints);
    if (isGolden) amount *= kSquirrelGoldenFactor;
    LOG_DEBUG("A squirrel let {:d} seeds of {:s} fly from ({:.0f}, {:.0f})", count,
              EntityTypeToString(treeEntityType), position.x, position.y);
    game.registerBPGainedFromActivity(amount, EntityType::Squirrel, Activity::ReleaseSeed, treeEntityType,
                                      true, position - vec2(0.0f, kSquirrelPointsHeight), kSquirrelTextTime,
                                      Activity::ReleaseSeed, amount);
}

void Squirrel::taken(TreeGameState& game) {
    dropSeed(game);
    dropTargetSeed(game);
}

void Squirrel::shiftPathOffset(float delta, float from) {
    if (state == State::WalkingOnGround && currentPathOffset >= from) currentPathOffset += delta;
}

void ShiftSquirrels(TreeGameState& state, float delta, float from) {
    EntityVectorV2& squirrels = SquirrelContainer(state);
    if (!squirrels.holdsClass<Squirrel>()) return;
    for (int i = 0; i < squirrels.size(); ++i)
        squirrels.at<Squirrel>(i).shiftPathOffset(delta, from);
}

// ---------------------------------------------------------------------------------------------------
// The player and the hunters
// ---------------------------------------------------------------------------------------------------

bool Squirrel::onClick(TreeGameState& game, const vec2& point, bool testOnly) {
    const float halfWidth = kSquirrelClickHalfWidth * std::fabs(scale.x);
    const float height = kSquirrelClickHeight * std::fabs(scale.y);
    if (!(position.x - halfWidth < point.x && point.x < position.x + halfWidth &&
          position.y - height < point.y && point.y < position.y))
        return false;
    if (state == State::Captured && !hasSeed && !game.isEraserSelected()) return false;
    if (testOnly) return true;
    switch (ClickWithEraser(game, EntityType::Squirrel, *this)) {
    case EraserClick::Removed:
        dropTargetSeed(game);
        return true;
    case EraserClick::AlreadyMarked:
    case EraserClick::NotHeld:
        break;
    }
    dropSeed(game);
    if (state == State::Captured) return true;
    state = State::Jumping;
    velocityY = SquirrelValues(game).jumpStartVelocityY;
    dropTargetSeed(game);
    return true;
}

void Squirrel::setPosition(TreeGameState& game, const vec2& point) {
    position = point;
    state = State::Jumping;
    velocityY = 0.0f;
    captorEntityType = EntityType::None;
    captorEntityId = 0;
    hasSwitchedDirOnThisSteepSegment = false;
    dropTargetSeed(game);
}

void Squirrel::setHunter(TreeGameState& game, EntityType hunterType, uint64_t hunterId) {
    if (state == State::Captured)
        ReleaseFromOldCaptor(game, captorEntityType, captorEntityId, EntityType::Squirrel,
                             IdIfContained<Squirrel>(SquirrelContainer(game), *this));
    // Carried off, it runs to no seed any more.
    dropTargetSeed(game);
    captorEntityId = hunterId;
    captorEntityType = hunterType;
    state = State::Captured;
}

bool Squirrel::canBeHunted(TreeGameState&) {
    return state != State::Captured;
}

// ---------------------------------------------------------------------------------------------------
// After loading
// ---------------------------------------------------------------------------------------------------

void CheckSquirrelsAfterLoading(TreeGameState& state) {
    EntityVectorV2& squirrels = SquirrelContainer(state);
    if (!squirrels.holdsClass<Squirrel>()) return;
    for (int i = 0; i < squirrels.size(); ++i) {
        Squirrel& squirrel = squirrels.at<Squirrel>(i);
        Tree* tree = FindTree(state.world, squirrel.treeEntityType, squirrel.targetTreeId);
        const auto dropBranch = [&](uint64_t& id, const char* what) {
            if (id == 0 || (tree != nullptr && FindTreeBranch(*tree, id) != nullptr)) return;
            LOG_WARN("A saved squirrel named {:s} {:d}, which its tree does not have; dropped", what, id);
            id = 0;
        };
        if (squirrel.targetTreeId != 0 && tree == nullptr) {
            LOG_WARN("A saved squirrel named the tree {:s} {:d}, which is not there; dropped",
                     EntityTypeToString(squirrel.treeEntityType), squirrel.targetTreeId);
            squirrel.targetTreeId = 0;
        }
        dropBranch(squirrel.currentBranchId, "the branch");
        dropBranch(squirrel.targetBranchId, "the target branch");
        if (squirrel.targetSeedId != 0 && FindSquirrelSeed(state, squirrel.targetSeedId) == nullptr)
            squirrel.targetSeedId = 0;
        if (squirrel.jumpStartTreeId != 0 &&
            FindTree(state.world, squirrel.jumpStartTreeEntityType, squirrel.jumpStartTreeId) == nullptr) {
            squirrel.jumpStartTreeId = 0;
            squirrel.jumpStartBranchId = 0;
        }
        if (squirrel.state == State::ClimbingTree && (tree == nullptr || squirrel.currentBranchId == 0)) {
            // Nothing left to climb on: it falls from where it was.
            squirrel.targetTreeId = squirrel.targetBranchId = squirrel.targetSeedId =
                squirrel.currentBranchId = 0;
            squirrel.state = State::Jumping;
            squirrel.velocityY = 0.0f;
        }
        if (squirrel.state != State::Captured) {
            // Only a carried squirrel has a captor.
            squirrel.captorEntityType = EntityType::None;
            squirrel.captorEntityId = 0;
            continue;
        }
        if (!KeepLivingReference(state, squirrel.captorEntityType, squirrel.captorEntityId,
                                 {EntityType::Owl, EntityType::Eagle, EntityType::Marten},
                                 "captor of a squirrel"))
            squirrel.setPosition(state, squirrel.position);
    }
}

} // namespace Process
