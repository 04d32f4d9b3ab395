#include "entities/mammals/Beaver.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "audio/AudioManager.h"
#include "base/Log.h"
#include "entities/AnimalKit.h"
#include "entities/mammals/BeaverLodge.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/WaterBody.h"
#include "entities/trees/FallenTrunk.h"
#include "entities/trees/FallingBranch.h"
#include "entities/trees/LivingTrees.h"
#include "entities/trees/Tree.h"
#include "model/Activity.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"
#include "serialization/EntityNames.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Process {

namespace {

// Its box around the root and its click box, in units of its scale.
constexpr float kBeaverHalfWidth = 350.0f;
constexpr float kBeaverHeight = 400.0f;
constexpr WalkerBox kBeaverBox{-kBeaverHalfWidth, kBeaverHalfWidth, -kBeaverHalfWidth, kBeaverHalfWidth,
                               kBeaverHeight};
constexpr float kBeaverClickHalfWidth = 370.0f;
// A click with nothing to cut picks up a trunk lying this close to its head (and to its click box).
constexpr float kBeaverTrunkReach = 80.0f;
constexpr float kBeaverTreeSearchInterval = 0.5f;
// A step in the ground this high between the beaver and the water cuts that way off.
constexpr float kBeaverCliffHeight = 150.0f;
constexpr float kBeaverTextSeconds = 1.5f;
constexpr float kBeaverPointsAboveHead = 50.0f;
constexpr float kBeaverLodgeTextAbove = 100.0f;

BeaverParameters& BeaverValues(TreeGameState& state) {
    return state.parameters.animals.beaver;
}

void MoveFallingPiece(FallingBranch& piece, vec2 d) {
    piece.branch.targetPath.translate(d);
    piece.boundsMin += d;
    piece.boundsMax += d;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Spawning
// ---------------------------------------------------------------------------------------------------

vec2 Beaver::spawnRange(TreeGameState& state, int excluded) {
    return WalkerSpawnRange(state, EntityType::Beaver, excluded);
}

bool Beaver::Spawn(TreeGameState& state, bool nearCamera, const vec2&, float) {
    BeaverParameters& values = BeaverValues(state);
    const WalkerSpawn spawn = ChooseWalkerSpawn(state, SpawnCoin::HeadsFacesEast, nearCamera,
                                                [&state] { return spawnRange(state, 0); });
    Beaver& beaver = state.world.container<Beaver>(EntityType::Beaver).addEntity<Beaver>();
    beaver.directionX = spawn.direction;
    beaver.scale = state.world.random.uniformIn(values.sizeRange);
    DressWalker(state, beaver.mesh, kMeshFile, beaver.scale, spawn.direction);
    beaver.animator.setup(beaver.mesh, state.world.ground().path, spawn.pathOffset);
    if (!beaver.animator.error.empty()) LOG_ERROR("Error loading animator: {:s}", beaver.animator.error);
    beaver.animator.speed = state.world.random.uniformIn(values.speedRange) * spawn.direction;
    beaver.animator.startMoving();
    beaver.position = PosedRoot(beaver.mesh, beaver.animator, beaver.position);
    LOG_DEBUG("A beaver came in at ({:.0f}, {:.0f})", beaver.position.x, beaver.position.y);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// The step
// ---------------------------------------------------------------------------------------------------

uint64_t Beaver::ownId(TreeGameState& state) const {
    return IdIfContained<Beaver>(WalkersContainer(state, EntityType::Beaver), *this);
}

void Beaver::turn(TreeGameState& state) {
    lastDirectionSwitchT = state.world.t;
    TurnWalker(mesh, animator, directionX);
}

void Beaver::update(TreeGameState& state) {
    const float t = state.world.t;
    EntityInfo& info = BeaverValues(state).info;
    const Path& ground = state.world.ground().path;
    const vec2 oldPosition = position;

    animator.update(mesh, ground, state.stepLength);
    position = PosedRoot(mesh, animator, position);
    if (!animator.error.empty()) {
        // Its mesh could not be bound: it stands where it is, in its box, for the player to reach.
        SetWalkerBounds(*this, kBeaverBox, scale, directionX);
        return;
    }
    directionX = animator.facingDirection(mesh);
    const bool walking = animator.action() == BeaverAction::MoveForwards;
    speed = walking ? animator.speed : 0.0f;

    // The surface is still the previous step's.
    const bool deep = InDeepWater(animator.waterSurfaceY, position.y, kDeepWater);
    const bool built = fallenTrunkId != 0 && carryTrunk(state, oldPosition, deep);

    const bool steep = walking && !deep && !built && state.world.ground().isSteepAt(position.x);
    const bool newlySteep = NewlySteep(steep, wasOnSteepSegment);
    if (walking && GroundWalkerTurns(info, directionX, position.x, newlySteep, t, lastDirectionSwitchT)) {
        LogTurn(EntityType::Beaver, directionX, !BeyondHabitatEdge(info, directionX, position.x));
        TurnWalker(mesh, animator, directionX);
        fallenTrunkId = 0; // a turning beaver leaves its trunk behind
    }
    animator.waterSurfaceY = WaterSurfaceUnder(state, position.x);
    if (walking) hasAte = false;

    if (cutTreeId == 0 && fallenTrunkId == 0 && walking && HasAutoActivityLeft(info) &&
        t - lastHuntT > kBeaverTreeSearchInterval && !InDeepWater(animator.waterSurfaceY, position.y, kDeepWater)) {
        lastHuntT = t;
        findTreeToCut(state, false);
        if (cutTreeId != 0) UseAutoActivity(info);
    }

    SetWalkerBounds(*this, kBeaverBox, scale, directionX);

    if (cutTreeId != 0 && animator.action() == BeaverAction::MoveForwards) {
        fellTree(state);
        cutTreeId = 0;
        cutTreeEntityType = EntityType::None;
    }
}

void Beaver::findTreeToCut(TreeGameState& state, bool fromClick) {
    const vec2 head = animator.headPosition(mesh);
    Tree* chosen = nullptr;
    uint64_t chosenId = 0;
    EntityType chosenType = EntityType::None;
    float nearest = FLT_MAX;
    ForEachTreeWithId(state.world, [&](EntityType type, uint64_t id, Tree& tree) {
        if (tree.treeBranches.size() == 0) return;
        const Branch& stem = tree.stem();
        // A stem broken at its base already leaves nothing to gnaw.
        if (stem.breakIndex == 1 || stem.breakIndex == 2) return;
        const float d = std::abs(tree.position.x - head.x);
        const float reach = std::max(stem.widthAtOffset(0.0f), 20.0f) * 0.5f + 10.0f;
        if (d < reach && d < nearest) {
            nearest = d;
            chosen = &tree;
            chosenId = id;
            chosenType = type;
        }
    });
    if (chosen == nullptr) return;
    if (!fromClick && chosenType == EntityType::Alder) return; // alders are felled only on demand
    cutTreeId = chosenId;
    cutTreeEntityType = chosenType;
    treeCutComesFromClick = fromClick;
    animator.setAction(BeaverAction::CutTree);
    LOG_DEBUG("A beaver starts gnawing a {:s} at x {:.0f}", EntityTypeToString(chosenType), chosen->position.x);
    if (state.audio != nullptr && state.isRectOnScreen(boundsMin, boundsMax)) state.audio->playTree();
}

void Beaver::fellTree(TreeGameState& state) {
    Tree* tree = FindTree(state.world, cutTreeEntityType, cutTreeId);
    if (tree == nullptr || tree->treeBranches.size() == 0) return; // gone while it gnawed
    if (tree->stem().breakIndex == 1 || tree->stem().breakIndex == 2) return;
    const TreeParameters& species = tree->parameters(state.parameters);
    const BeaverParameters& values = BeaverValues(state);
    LOG_DEBUG("Breaking main branch with beaver!");

    const float before = tree->health;
    const float h = tree->stem().length <= 0.5f * species.branch.maxLength
                        ? state.world.random.range(-0.999f, -0.985f)
                        : 0.0f;
    tree->health = std::min(tree->health, h);
    fallenTrunkId = 0;
    const uint64_t trunk = tree->breakBranch(state, tree->stem(), 1, true);
    LOG_DEBUG("Just broke main branch with beaver, health before: {:f}, afterwards: {:f}", before, tree->health);
    const Branch& stem = tree->stem();
    tree->stumpInitialChildCount = static_cast<int32_t>(stem.childIndices.size());

    const vec2 at = animator.headPosition(mesh) - vec2(0.0f, kBeaverPointsAboveHead);
    const EntityInfo* speciesInfo = state.entityTypeRecord(cutTreeEntityType).info;
    const float worth =
        speciesInfo != nullptr ? static_cast<float>(speciesInfo->currentCost(state.settings.evolutions)) : 0.0f;
    const float left = species.branch.maxLength > 0.0f ? stem.length / species.branch.maxLength : 0.0f;
    const auto amount = static_cast<int32_t>(worth * left + values.extraTreePoints);
    state.registerBPGainedFromActivity(amount, EntityType::Beaver, Activity::TreeCut, cutTreeEntityType,
                                       treeCutComesFromClick, at, kBeaverTextSeconds, Activity::TreeCut, amount);
    state.world.statistics[StatisticType::BeaverTreeCuts] += 1;

    if (trunk == 0 || !chooseCarryingDirection(state, species)) return;
    FallenTrunk* lying = state.world.find<FallenTrunk>(EntityType::FallenTrunk, trunk);
    if (lying != nullptr) takeTrunk(state, *lying, trunk);
}

bool Beaver::chooseCarryingDirection(TreeGameState& state, const TreeParameters& felled) {
    const Ground& ground = state.world.ground();
    const std::vector<KeyFrame>& frames = ground.path.getKeyFrames();
    EntityVectorV2& waters = state.world.untypedContainer(EntityType::WaterBody);
    if (!waters.holdsClass<WaterBody>()) return false;
    const float x = position.x;
    for (const float way : {directionX, -directionX}) {
        const WaterBody* best = nullptr;
        float bestEdge = 0.0f;
        for (int i = 0; i < waters.size(); ++i) {
            const WaterBody& water = waters.at<WaterBody>(i);
            if (water.depth < kLodgeWaterDepth) continue;
            const float edge = way > 0.0f ? water.positionWest.x : water.positionEast.x;
            if (edge < felled.info.dynamicInfo.habitatEdgeWest || edge > felled.info.dynamicInfo.habitatEdgeEast)
                continue;
            if ((edge - x > 0.0f ? 1.0f : -1.0f) != way) continue;
            if (best == nullptr || std::abs(edge - x) < std::abs(bestEdge - x)) {
                best = &water;
                bestEdge = edge;
            }
        }
        if (best == nullptr) continue;

        int a = ground.keyFrameIndexAt(x);
        int b = ground.keyFrameIndexAt(bestEdge);
        (way > 0.0f ? b : a) += 1;
        const int lo = std::min(a, b);
        const int hi = std::max(a, b);
        bool open = true;
        if (lo >= 0 && hi < static_cast<int>(frames.size()) && lo < hi) {
            for (int i = lo; i < hi && open; ++i) {
                const float step = frames[static_cast<std::size_t>(i + 1)].value.y - frames[static_cast<std::size_t>(i)].value.y;
                open = std::abs(step) < kBeaverCliffHeight;
            }
        }
        if (!open) continue;
        if (way != directionX) turn(state);
        LOG_DEBUG("A beaver pushes its trunk towards water at x {:.0f}", bestEdge);
        return true;
    }
    return false;
}

void Beaver::takeTrunk(TreeGameState& state, FallenTrunk& trunk, uint64_t trunkId) {
    fallenTrunkId = trunkId;
    trunk.carriedByBeaverID = ownId(state);
}

bool Beaver::carryTrunk(TreeGameState& state, vec2 oldPosition, bool deepWater) {
    EntityVectorV2& trunks = state.world.container<FallenTrunk>(EntityType::FallenTrunk);
    FallenTrunk* trunk = trunks.findEntity<FallenTrunk>(fallenTrunkId);
    if (trunk == nullptr) {
        fallenTrunkId = 0;
        return false;
    }
    const uint64_t self = ownId(state);
    if (trunk->carriedByBeaverID != self) {
        // Another beaver pushes it already (two read back from a save holding both on one trunk).
        if (trunk->carriedByBeaverID != 0) {
            fallenTrunkId = 0;
            return false;
        }
        trunk->carriedByBeaverID = self;
    }
    const vec2 d = position - oldPosition;
    EntityVectorV2& pieces = state.world.container<FallingBranch>(EntityType::FallingBranch);
    FallingBranch* wood = pieces.findEntity<FallingBranch>(trunk->fallingBranchId);
    trunk->boundsMin += d;
    trunk->boundsMax += d;
    if (wood == nullptr) {
        fallenTrunkId = 0;
        return false;
    }
    for (int i = 0; i < pieces.size(); ++i) {
        FallingBranch& piece = pieces.at<FallingBranch>(i);
        if (piece.rootFallingBranchId == trunk->fallingBranchId) MoveFallingPiece(piece, d);
    }
    MoveFallingPiece(*wood, d);
    if (!deepWater) return false;

    const EntityType species = wood->treeEntityType;
    pieces.markEntityForDeletion<FallingBranch>(*wood);
    trunks.markEntityIDForDeletion(fallenTrunkId);
    fallenTrunkId = 0;
    BeaverLodge::Spawn(state, false, position, 0.0f);
    state.world.container<BeaverLodge>(EntityType::BeaverLodge).last<BeaverLodge>().treeEntityType = species;
    if (state.audio != nullptr) state.audio->playTree();
    state.registerBPGainedFromActivity(kLodgePoints, EntityType::Beaver, Activity::BuildLodge, EntityType::None, false,
                                       vec2(position.x, position.y - kBeaverLodgeTextAbove), kBeaverTextSeconds,
                                       Activity::None, 0);
    state.world.statistics[StatisticType::BeaverLodges] += 1;
    LOG_DEBUG("A beaver built a lodge of {:s} at x {:.0f}", EntityTypeToString(species), position.x);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// The player
// ---------------------------------------------------------------------------------------------------

bool Beaver::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    const vec2 boxMin(position.x - kBeaverClickHalfWidth * scale, position.y - kBeaverHeight * scale);
    const vec2 boxMax(position.x + kBeaverClickHalfWidth * scale, position.y);
    if (point.x < boxMin.x || point.x > boxMax.x || point.y < boxMin.y || point.y > boxMax.y) return false;
    if (InDeepWater(animator.waterSurfaceY, position.y, kDeepWater) && !state.isEraserSelected()) return false;
    if (testOnly) return true;
    if (ClickWithEraser(state, EntityType::Beaver, *this) == EraserClick::Removed) return true;
    if (fallenTrunkId != 0) {
        fallenTrunkId = 0; // it lets go
        return true;
    }
    if (animator.action() != BeaverAction::MoveForwards) return true; // gnawing: nothing changes
    findTreeToCut(state, true);
    if (!isCutting()) pickUpTrunk(state, boxMin - vec2(kBeaverTrunkReach), boxMax + vec2(kBeaverTrunkReach));
    return true;
}

bool Beaver::pickUpTrunk(TreeGameState& state, vec2 boxMin, vec2 boxMax) {
    EntityVectorV2& trunks = state.world.container<FallenTrunk>(EntityType::FallenTrunk);
    EntityVectorV2& pieces = state.world.container<FallingBranch>(EntityType::FallingBranch);
    const vec2 head = animator.headPosition(mesh);
    int chosen = -1;
    for (int i = 0; i < trunks.size(); ++i) {
        const FallenTrunk& trunk = trunks.at<FallenTrunk>(i);
        if (trunk.carriedByBeaverID != 0) continue;
        if (!(trunk.boundsMax.x > boxMin.x && trunk.boundsMin.x < boxMax.x && trunk.boundsMax.y > boxMin.y &&
              trunk.boundsMin.y < boxMax.y))
            continue;
        const FallingBranch* wood = pieces.findEntity<FallingBranch>(trunk.fallingBranchId);
        if (wood == nullptr) continue;
        for (const KeyFrame& frame : wood->branch.targetPath.getKeyFrames()) {
            const vec2 d = frame.value - head;
            if (glm::dot(d, d) < kBeaverTrunkReach * kBeaverTrunkReach) {
                chosen = i;
                break;
            }
        }
    }
    if (chosen < 0) return false;
    takeTrunk(state, trunks.at<FallenTrunk>(chosen), trunks.idOfEntityAtIndex(chosen));
    LOG_DEBUG("A beaver picked up a trunk");
    return true;
}

void Beaver::setPosition(TreeGameState& state, const vec2& point) {
    PlaceWalkerOnGround(state, mesh, animator, point.x);
    fallenTrunkId = 0;
}

// ---------------------------------------------------------------------------------------------------
// After loading
// ---------------------------------------------------------------------------------------------------

void CheckBeaversAfterLoading(TreeGameState& state) {
    EntityVectorV2& beavers = WalkersContainer(state, EntityType::Beaver);
    if (!beavers.holdsClass<Beaver>()) return;
    for (int i = 0; i < beavers.size(); ++i) {
        Beaver& beaver = beavers.at<Beaver>(i);
        if ((beaver.cutTreeId != 0 || beaver.cutTreeEntityType != EntityType::None) &&
            FindTree(state.world, beaver.cutTreeEntityType, beaver.cutTreeId) == nullptr) {
            LOG_WARN("A saved beaver gnawed a tree that is gone ({:d}); it forgets it",
                     static_cast<int>(beaver.cutTreeEntityType));
            beaver.cutTreeId = 0;
            beaver.cutTreeEntityType = EntityType::None;
        }
        if (beaver.fallenTrunkId != 0 && state.world.find<FallenTrunk>(EntityType::FallenTrunk, beaver.fallenTrunkId) == nullptr) {
            LOG_WARN("A saved beaver pushed a trunk that is gone; it lets go");
            beaver.fallenTrunkId = 0;
        }
    }
}

} // namespace Process
