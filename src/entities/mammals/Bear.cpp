#include "entities/mammals/Bear.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "audio/AudioManager.h"
#include "base/Log.h"
#include "base/ProcessReset.h"
#include "entities/AnimalKit.h"
#include "entities/mammals/Browsing.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/terrain/Ground.h"
#include "entities/trees/FallingBranch.h"
#include "entities/trees/FallingLeaf.h"
#include "entities/trees/FlyingSeed.h"
#include "entities/trees/Seed.h"
#include "entities/trees/Tree.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"
#include "serialization/EntityNames.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Process {

namespace {

constexpr vec2 kBearScaleRange{0.56f, 0.62f};
constexpr vec2 kBearWalkSpeedRange{150.0f, 200.0f};
// The feet this far below the water's surface: the bear swims, ignores steep steps and only the eraser
// reaches it.
constexpr float kBearDeepWater = 150.0f;
// A trunk's foot must stand within half its width plus this of the point behind the back.
constexpr float kBearBackReach = 20.0f;
// Leaves drawn this lately fall with a broken branch; the others were never seen and just go.
constexpr float kBearLeafSeenLately = 0.5f;
// The rub's points show on the trunk this far up its path.
constexpr float kBearRubTextHeight = 200.0f;
constexpr float kBearTextSeconds = 1.5f;

} // namespace

int32_t Bear::nextLayerZ = 0;
WILDMERE_PROCESS_RESET("Bear::nextLayerZ", [] { Bear::nextLayerZ = 0; });

const BrowserKind& Bear::Kind() {
    static const BrowserKind kind = [] {
        BrowserKind k;
        k.type = EntityType::Bear;
        // The dropping leaves along the line from the root (on the ground) up through the hindquarters.
        k.backJoint = "Body Back";
        k.rootJoint = "Root";
        k.droppingAlong = 1.2f;
        k.droppingAcross = 0.4f;
        k.droppingSize = 0.08f;
        k.droppingPoints = 4;
        return k;
    }();
    return kind;
}

const WalkerBox& Bear::Box() {
    static const WalkerBox box{-200.0f, 200.0f, -200.0f, 200.0f, 350.0f};
    return box;
}

vec2 Bear::spawnRange(TreeGameState& state, int excluded) {
    return WalkerSpawnRange(state, EntityType::Bear, excluded);
}

bool Bear::Spawn(TreeGameState& state, bool nearCamera, const vec2&, float) {
    // Its size and pace are drawn before the coin and the spot.
    const float scale = state.world.random.uniformIn(kBearScaleRange);
    const float walk = state.world.random.uniformIn(kBearWalkSpeedRange);
    const WalkerSpawn spawn = ChooseWalkerSpawn(state, SpawnCoin::HeadsFacesWest, nearCamera,
                                                [&state] { return spawnRange(state, 0); });
    Bear& bear = state.world.container<Bear>(EntityType::Bear).addEntity<Bear>();
    bear.direction = spawn.direction;
    bear.scale = scale;
    DressWalker(state, bear.mesh, kMeshFile, bear.scale, spawn.direction);
    bear.animator.setup(bear.mesh, state.world.ground().path, spawn.pathOffset);
    if (!bear.animator.error.empty())
        LOG_ERROR("A bear's walker could not be set up ({:s}): it stands still", bear.animator.error);
    bear.animator.speed = spawn.direction * walk;
    bear.layerZ = nextLayerZ++;
    bear.animator.startMoving();
    bear.position = PosedRoot(bear.mesh, bear.animator, bear.position);
    SetWalkerBounds(bear, Box(), bear.scale, bear.direction);
    LOG_DEBUG("A bear came in at ({:.0f}, {:.0f})", bear.position.x, bear.position.y);
    return true;
}

void Bear::update(TreeGameState& state) {
    const float t = state.world.t;
    const Path& ground = state.world.ground().path;
    EntityInfo& info = state.parameters.animals.bear.info;

    animator.update(mesh, ground, state.stepLength);
    position = PosedRoot(mesh, animator, position);
    speed = animator.action() == BearAction::MoveForwards ? animator.speed : 0.0f;
    animator.waterSurfaceY = WaterSurfaceUnder(state, position.x);

    // The turn is tested in every action: a bear rubbing at its habitat's edge turns round in place.
    const bool steep = !InDeepWater(animator.waterSurfaceY, position.y, kBearDeepWater) &&
                       state.world.ground().isSteepAt(position.x);
    const bool newlySteep = NewlySteep(steep, wasOnSteepSegment);
    if (GroundWalkerTurns(info, direction, position.x, newlySteep, t, lastDirectionSwitchT)) {
        LogTurn(EntityType::Bear, direction, !BeyondHabitatEdge(info, direction, position.x));
        TurnWalker(mesh, animator, direction);
    }
    directionX = direction;

    EntityType noSeed = EntityType::None; // a bear eats no seeds: its droppings carry none
    AutomaticDropping(state, Kind(), info, *this, mesh, animator.waterSurfaceY, timeUntilNextAutoPoop, noSeed);

    // The animator entered the rub in this step: the tree is shaken once per rub.
    if (animator.action() == BearAction::RubbingBack && animator._actionT == 0.0f) shakeTargetTree(state);
    if (animator.action() == BearAction::Idle) animator.startMoving();

    SetWalkerBounds(*this, Box(), scale, direction);
}

bool Bear::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    const bool deep = InDeepWater(animator.waterSurfaceY, position.y, kBearDeepWater);
    return WalkerClick(
        state, EntityType::Bear, *this, mesh, point, testOnly, deep,
        [&] {
            // Rearing, rubbing or coming down, the bear takes no notice of a click.
            if (animator.action() != BearAction::MoveForwards) return;
            Tree* tree = animator.error.empty() ? treeBehindBack(state) : nullptr;
            if (tree == nullptr) {
                poop(state, &point);
                return;
            }
            animator.startRaisingBack();
            backRubIsFromClick = true;
            targetTreeEntityType = tree->treeEntityType;
            targetTreeId = state.world.container<Tree>(tree->treeEntityType).idOfEntity<Tree>(*tree);
            LOG_DEBUG("A bear rears up to rub its back on {:s} {}", EntityTypeToString(targetTreeEntityType),
                      targetTreeId);
        },
        MarkedByEraser::GoesOn);
}

Tree* Bear::treeBehindBack(TreeGameState& state) {
    const vec2 target = animator.backTargetPosition(mesh, scale);
    for (int32_t type = ToInt(EntityType::Birch); type <= ToInt(EntityType::MountainBirch); ++type) {
        EntityVectorV2& trees = state.world.untypedContainer(static_cast<EntityType>(type));
        if (!trees.holdsClass<Tree>()) continue;
        for (int32_t i = 0; i < trees.size(); ++i) {
            Tree& tree = trees.at<Tree>(i);
            if (tree.treeBranches.size() == 0) continue;
            const Branch& stem = tree.treeBranches[0];
            if (!(stem.length >= kShortestRubbedStem) || stem.targetPath.getKeyFrames().empty()) continue;
            const float foot = stem.targetPath.getKeyFrames().front().value.x;
            if (std::abs(foot - target.x) < stem.widthAtOffset(0.0f) * 0.5f + kBearBackReach) return &tree;
        }
    }
    return nullptr;
}

void Bear::shakeTargetTree(TreeGameState& state) {
    if (state.audio != nullptr) state.audio->playTree();
    // A target of another kind than a tree species (a damaged save) names no tree: nothing is shaken.
    Tree* tree = isTreeType(targetTreeEntityType)
                     ? FindLivingAs<Tree>(state.world, targetTreeEntityType, targetTreeId)
                     : nullptr;
    if (tree == nullptr || tree->treeBranches.size() == 0 || !HasSeedParameters(tree->treeEntityType)) {
        LOG_DEBUG("A bear rubs its back, but its tree is gone");
        return;
    }
    const float t = state.world.t;
    Random& random = state.world.random;
    const TreeParameters& species = SeedParametersOf(state, tree->treeEntityType);
    const int lo = static_cast<int>(species.seed.releaseCount.x);
    const int hi = std::max(lo, static_cast<int>(species.seed.releaseCount.y));
    const int seedsPerSeed = random.intRange(lo, hi);

    // Short branches low on the stem break off with everything growing from them. They are only marked;
    // the tree removes them after the step, so the indices stay valid while the tree is shaken.
    EntityVector<Branch>& branches = tree->treeBranches;
    EntityVectorV2& fallingBranches = state.world.container<FallingBranch>(EntityType::FallingBranch);
    EntityVectorV2& fallingLeaves = state.world.container<FallingLeaf>(EntityType::FallingLeaf);
    const auto inTree = [&branches](int32_t i) { return i >= 0 && i < static_cast<int32_t>(branches.size()); };
    int broken = 0;
    const std::vector<int32_t> children = branches[0].childIndices;
    for (const int32_t child : children) {
        if (!inTree(child)) continue;
        const Branch& b = branches[child];
        if (!(b.parentOffset < kLowBranchOffset && b.length < kShortBranchLength)) continue;
        const std::vector<int32_t> subtree = b.ancestorIndices;
        for (const int32_t r : subtree) {
            // A branch already on its way out (broken earlier in the step) does not fall twice.
            if (!inTree(r) || !branches.markEntityForDeletion(r)) continue;
            const Branch& record = branches[r];
            FallingBranch& piece = fallingBranches.addEntity<FallingBranch>(random, record, tree->treeEntityType);
            // Each piece falls on its own from where it grew.
            if (!record.targetPath.getKeyFrames().empty())
                piece.position = piece.oldPosition = record.targetPath.getKeyFrames().front().value;
            for (const TreeLeaf& leaf : record.leaves) {
                if (leaf.lastRenderT > t - kBearLeafSeenLately)
                    fallingLeaves.addEntity<FallingLeaf>(random, *tree, record, leaf);
            }
            ++broken;
        }
    }

    // Every seed on the tree is shaken loose and flies.
    EntityVectorV2& seeds = state.world.container<Seed>(EntityType::Seed);
    EntityVectorV2& flying = state.world.container<FlyingSeed>(EntityType::FlyingSeed);
    const auto seedPoints = static_cast<int>(species.seed.releasePoints);
    int released = 0;
    const std::vector<int32_t> everyBranch = branches[0].ancestorIndices;
    for (const int32_t r : everyBranch) {
        if (!inTree(r)) continue;
        const std::vector<uint64_t> ids = branches[r].seedIds;
        for (const uint64_t id : ids) {
            Seed* seed = seeds.holdsClass<Seed>() ? seeds.findEntity<Seed>(id) : nullptr;
            // A seed that is leaving already (taken earlier in the step) is neither released nor paid.
            if (seed == nullptr || seeds.pendingDeletionIds().count(id) != 0) continue;
            const vec2 at = seed->position;
            for (int k = 0; k < seedsPerSeed; ++k)
                flying.addEntity<FlyingSeed>(tree->treeEntityType, at, state);
            state.registerBPGainedFromActivity(seedPoints, EntityType::Bear, Activity::ReleaseSeed,
                                               tree->treeEntityType, false, at, kBearTextSeconds,
                                               Activity::ReleaseSeed, seedPoints);
            seeds.markEntityForDeletion<Seed>(*seed);
            ++released;
        }
    }

    tree->health -= kHealthLostPerRub;
    const vec2 at = tree->treeBranches[0].targetPath.pointAtDistance(kBearRubTextHeight, position);
    const int32_t base = static_cast<int32_t>(state.parameters.animals.bear.backRubPoints);
    const int32_t amount = backRubIsFromClick ? ClickAward(base, state.settings) : base;
    state.registerBPGainedFromActivity(amount, EntityType::Bear, Activity::BackRub, targetTreeEntityType,
                                       backRubIsFromClick, at, kBearTextSeconds);
    state.world.statistics[StatisticType::BearTreeRubs] += 1;
    LOG_DEBUG("A bear rubbed {:s} {}: {:d} branches broke, {:d} seeds flew", EntityTypeToString(targetTreeEntityType),
              targetTreeId, broken, released);
}

bool Bear::poop(TreeGameState& state, const vec2* clickPoint) {
    EntityType noSeed = EntityType::None;
    return DropDropping(state, Kind(), *this, mesh, noSeed, clickPoint);
}

void Bear::setPosition(TreeGameState& state, const vec2& point) {
    PlaceWalkerOnGround(state, mesh, animator, point.x);
}

void CheckBearsAfterLoading(TreeGameState& state) {
    EntityVectorV2& bears = state.world.untypedContainer(EntityType::Bear);
    if (!bears.holdsClass<Bear>()) return;
    for (int i = 0; i < bears.size(); ++i) {
        Bear& bear = bears.at<Bear>(i);
        Bear::nextLayerZ = std::max(Bear::nextLayerZ, bear.layerZ + 1);
        if (bear.targetTreeEntityType == EntityType::None && bear.targetTreeId == 0) continue;
        if (!isTreeType(bear.targetTreeEntityType)) {
            LOG_ERROR("A saved bear's rub target {:s} {} is not a tree: dropped",
                      EntityTypeToString(bear.targetTreeEntityType), bear.targetTreeId);
            bear.targetTreeEntityType = EntityType::None;
            bear.targetTreeId = 0;
            continue;
        }
        KeepLivingReference(state, bear.targetTreeEntityType, bear.targetTreeId, {bear.targetTreeEntityType},
                            "rub target of a bear");
    }
}

} // namespace Process
