/*
 * Runs a hunter that walks the ground, climbs trees after squirrels and nests, drops back down,
 * and can itself be carried by a captor. One state value picks the routine of each step, and the
 * box computed afterwards serves clicks, eggs and the on-screen test. On the ground a timed search
 * or a click puts it on the stem of a tree with prey; the climb then follows the prey branch by
 * branch. Caught or lost, the prey leaves it falling, and the fall ends in walking. Tree, branch,
 * prey and captor are kept as ids and looked up when needed, since they may vanish between steps.
 */
#include "entities/mammals/Marten.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "audio/AudioManager.h"
#include "base/Log.h"
#include "entities/AnimalKit.h"
#include "entities/birds/NestSpots.h"
#include "entities/birds/WoodGrouse.h"
#include "entities/interface/HoveringText.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/Squirrel.h"
#include "entities/mammals/TreeClimbing.h"
#include "entities/terrain/Ground.h"
#include "entities/trees/LivingTrees.h"
#include "entities/trees/Tree.h"
#include "model/Activity.h"
#include "parameters/GameParameters.h"
#include "registry/EntityTypeRecord.h"
#include "serialization/EntityNames.h"
#include "text/Localization.h"

#include <cfloat>
#include <cmath>

namespace Process {

namespace {

using MartenState = Marten::State;

// The feet this far below a pond's surface: it swims, ignores steep steps and only the eraser reaches it.
constexpr float kMartenDeepWater = 34.0f;
// Trees within these distances of its x are tried: by the automatic search, and at a click.
constexpr float kMartenTreeReach = 30.0f;
constexpr float kMartenClickTreeReach = 80.0f;
constexpr float kMartenTreeSearchInterval = 0.15f;
constexpr float kMartenEggSearchInterval = 0.15f;
// Its box around the root, in units of its scale, turned with the body.
constexpr float kMartenHalfWidth = 400.0f;
constexpr float kMartenHeight = 400.0f;
constexpr float kMartenBoxBelow = 5.0f;
constexpr float kMartenTextSeconds = 1.5f;
constexpr float kMartenWarningAbove = 30.0f;
// The time step for putting the pose onto a new path at once, on entering a tree and on landing,
// in place of the game's own step length.
constexpr float kMartenFirstStep = 1.0f / 60.0f;

MartenParameters& MartenValues(TreeGameState& state) {
    return state.parameters.animals.marten;
}

EntityVectorV2& MartenContainer(TreeGameState& state) {
    return state.world.untypedContainer(EntityType::Marten);
}

bool MartenBoxHolds(vec2 lo, vec2 hi, vec2 p) {
    return lo.x <= p.x && p.x <= hi.x && lo.y <= p.y && p.y <= hi.y;
}

// Id 0 stands for no branch and is never looked up. Callers take null to mean that the branch is
// gone.
Branch* MartenBranch(Tree& tree, uint64_t id) {
    return id == 0 ? nullptr : tree.treeBranches.findEntity(id);
}

// A squirrel the marten can climb for: in that tree, up in it or leaping from it, not carried off.
bool SquirrelUpTree(const Squirrel& squirrel, EntityType species, uint64_t treeId) {
    if (squirrel.state == Squirrel::State::WalkingOnGround || squirrel.state == Squirrel::State::Captured)
        return false;
    return squirrel.treeEntityType == species && squirrel.targetTreeId == treeId;
}

} // namespace

const char* MartenStateToString(Marten::State value) {
    switch (value) {
    case MartenState::WalkingOnGround:
        return "WalkingOnGround";
    case MartenState::Jumping:
        return "Jumping";
    case MartenState::ClimbingTree:
        return "ClimbingTree";
    case MartenState::Captured:
        return "Captured";
    }
    // Reached only by a value outside the enum.
    return "WalkingOnGround";
}

// It compares with the names MartenStateToString gives, so the two directions cannot drift apart.
// A new state must be added to this list as well, or its name would read back as WalkingOnGround,
// as any unknown name does.
Marten::State MartenStateFromString(std::string_view name) {
    for (const MartenState s : {MartenState::WalkingOnGround, MartenState::Jumping, MartenState::ClimbingTree,
                                MartenState::Captured})
        if (name == MartenStateToString(s)) return s;
    return MartenState::WalkingOnGround;
}

// ---------------------------------------------------------------------------------------------------
// Spawning
// ---------------------------------------------------------------------------------------------------

vec2 Marten::spawnRange(TreeGameState& state, int excluded) {
    return WalkerSpawnRange(state, EntityType::Marten, excluded);
}

bool Marten::Spawn(TreeGameState& state, bool nearCamera, const vec2&, float) {
    const WalkerSpawn spawn = ChooseWalkerSpawn(state, SpawnCoin::HeadsFacesEast, nearCamera,
                                                [&state] { return spawnRange(state, 0); });
    Marten& marten = state.world.container<Marten>(EntityType::Marten).addEntity<Marten>();
    marten.directionX = spawn.direction;
    marten.scale = kScale;
    DressWalker(state, marten.mesh, kMeshFile, kScale, spawn.direction);
    marten.animator.setup(marten.mesh, state.world.ground().path, spawn.pathOffset);
    if (!marten.animator.error.empty()) LOG_ERROR("Error loading animator: {:s}", marten.animator.error);
    marten.animator.speed = spawn.direction * kWalkSpeed;
    marten.animator.startMoving();
    marten.position = PosedRoot(marten.mesh, marten.animator, marten.position);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// The step
// ---------------------------------------------------------------------------------------------------

void Marten::update(TreeGameState& game) {
    // This is set before the routines below because they step the animator. A routine that changes
    // the state and steps the animator in the same call sets the flag again itself.
    animator.isInTree = state == MartenState::ClimbingTree;
    switch (state) {
    case MartenState::WalkingOnGround:
        walkOnGround(game);
        break;
    case MartenState::Jumping:
        fall(game);
        break;
    case MartenState::ClimbingTree:
        updateClimbing(game);
        break;
    case MartenState::Captured:
        // When the captor can no longer hold it, setPosition clears the captor and lets the marten
        // fall from where it hangs.
        if (!HangFromCaptor(game, mesh, animator, position, captorEntityType, captorEntityId))
            setPosition(game, position);
        break;
    }

    // The box turns with the body.
    const float a = animator._lowPassedBodyRotation;
    const float c = std::cos(a);
    const float s = std::sin(a);
    const float w = kMartenHalfWidth * scale;
    const float h = kMartenHeight * scale;
    // The box starts inside out, so the first corner sets both ends.
    boundsMin = vec2(FLT_MAX);
    boundsMax = vec2(-FLT_MAX);
    // The corners turn about the root, with -h being upwards. At a quarter turn (c = 0, s = 1) the
    // corner (w, 0) lands at (0, w) and (-w, -h) at (h, -w), so a box 2w wide and h high becomes h
    // wide and 2w high.
    for (const vec2 corner : {vec2(w, 0.0f), vec2(-w, -h), vec2(w, -h), vec2(-w, 0.0f)}) {
        const vec2 p = position + vec2(corner.x * c - corner.y * s, corner.x * s + corner.y * c);
        boundsMin = glm::min(boundsMin, p);
        boundsMax = glm::max(boundsMax, p);
    }
    // This margin is fixed: it grows neither with the scale nor with the turn.
    boundsMax.y += kMartenBoxBelow;

    // This has to follow the box, which the eggs are tested against. The state is read again
    // because the routine above may have changed it: a marten that has just landed eats in the
    // same step, one that has just started to climb does not.
    if (state == MartenState::WalkingOnGround) eatEggs(game);
}

void Marten::walkOnGround(TreeGameState& game) {
    const float t = game.world.t;
    EntityInfo& info = MartenValues(game).info;
    // Whatever it was after is forgotten on the ground. Otherwise a later fall, such as after
    // being dragged, would still try to catch the old target. The tree search below fills these in
    // again when it finds prey.
    targetEntityType = EntityType::None;
    targetTreeId = targetEntityId = currentBranchId = 0;

    animator.update(mesh, game.world.ground().path, game.stepLength);
    position = PosedRoot(mesh, animator, position);
    if (!animator.error.empty()) return; // its mesh could not be bound: it stands where it is
    directionX = animator.facingDirection(mesh);
    const bool walking = animator.action() == MustelidAction::MoveForwards;
    // The climb takes its pace from the value left here, because nothing sets speed again while it
    // is in the tree.
    speed = walking ? animator.speed : 0.0f;

    // The water level is the one read in the previous step, as it is refreshed only after the
    // turn.
    const bool steep = walking && !InDeepWater(animator.waterSurfaceY, position.y, kMartenDeepWater) &&
                       game.world.ground().isSteepAt(position.x);
    const bool newlySteep = NewlySteep(steep, wasOnSteepSegment);
    if (walking && GroundWalkerTurns(info, directionX, position.x, newlySteep, t, lastDirectionSwitchT)) {
        LogTurn(EntityType::Marten, directionX, !BeyondHabitatEdge(info, directionX, position.x));
        TurnWalker(mesh, animator, directionX);
    }
    animator.waterSurfaceY = WaterSurfaceUnder(game, position.x);
    if (walking) hasAte = false;

    // The time is stamped even when no tree has prey, which limits the search to one per interval.
    // The allowance is only checked here; searchTrees uses it up once a climb has really begun.
    if (t - lastTreeSearchT > kMartenTreeSearchInterval && HasAutoActivityLeft(info)) {
        lastTreeSearchT = t;
        searchTrees(game, kMartenTreeReach, true);
    }
}

// The walk over the trees is not broken off at a find. Instead the state turns to ClimbingTree and
// the first test then skips the remaining trees, so the first tree in reach with prey wins. With a
// reach of 30 and the marten at x 500, a tree at 530 is tried and one at 531 is not.
void Marten::searchTrees(TreeGameState& game, float reach, bool automatic) {
    ForEachTreeWithId(game.world, [&](EntityType species, uint64_t id, Tree& tree) {
        if (state == MartenState::ClimbingTree || std::abs(tree.position.x - position.x) > reach) return;
        tryClimbTree(game, species, id, tree);
        if (state != MartenState::ClimbingTree) return;
        if (automatic) UseAutoActivity(MartenValues(game).info);
        LOG_DEBUG("A marten climbs a {:s} for a {:s}", EntityTypeToString(species),
                  EntityTypeToString(targetEntityType));
    });
}

// Success shows only in the state: every early return leaves the marten as it was, and the caller
// checks for ClimbingTree.
void Marten::tryClimbTree(TreeGameState& game, EntityType species, uint64_t treeId, Tree& tree) {
    // The climb starts on branch 0, so a tree without branches cannot be entered.
    if (tree.treeBranches.size() == 0) return;
    EntityType preyType = EntityType::None;
    uint64_t preyId = 0;
    EntityVectorV2& squirrels = game.world.untypedContainer(EntityType::Squirrel);
    // The container is untyped, so its class is checked before its elements are read as squirrels.
    if (squirrels.holdsClass<Squirrel>()) {
        for (int i = 0; i < squirrels.size(); ++i) {
            if (!SquirrelUpTree(squirrels.at<Squirrel>(i), species, treeId)) continue;
            preyType = EntityType::Squirrel;
            preyId = squirrels.idOfEntityAtIndex(i);
            break;
        }
    }
    // A nest with its bird at home is the better catch.
    if (const std::optional<NestSpot> nest = FirstOccupiedNestOn(game, species, treeId)) {
        preyType = EntityType::ChaffinchNest;
        preyId = nest->nestId;
    }
    if (preyId == 0) return;

    targetTreeId = treeId;
    treeEntityType = species;
    targetEntityType = preyType;
    targetEntityId = preyId;
    // Offset 0 on branch 0 is where every climb begins, whatever height the prey is at.
    currentPathOffset = initialPathOffset = 0.0f;
    currentBranchId = tree.treeBranches.idOfEntityAtIndex(0);
    state = MartenState::ClimbingTree;
    // With a broken animator the pose is left alone, and updateClimbing drops the marten out of
    // the tree in its first step.
    if (animator.error.empty()) {
        animator.isInTree = true;
        animator.stepTo(mesh, tree.treeBranches[0].targetPath, 0.0f, true, kMartenFirstStep, vec2(1.0f, 0.0f),
                        false);
        position = PosedRoot(mesh, animator, position);
    }
}

// The target is kept on purpose, so that fall can still catch a leaping squirrel in the air;
// walkOnGround clears it after the landing. The fall starts from rest.
void Marten::leaveTree() {
    state = MartenState::Jumping;
    velocityY = 0.0f;
}

void Marten::updateClimbing(TreeGameState& game) {
    const float dt = game.stepLength;
    Tree* tree = FindTree(game.world, treeEntityType, targetTreeId);
    Branch* current = tree != nullptr ? MartenBranch(*tree, currentBranchId) : nullptr;
    Entity* prey = FindLiving(game, targetEntityType, targetEntityId);
    // Past this test the tree is known to exist too, since without it there is no current branch.
    if (current == nullptr || prey == nullptr || !animator.error.empty()) return leaveTree();

    // Where the prey is in the tree.
    bool preyJumping = false;
    uint64_t targetBranchId = 0;
    float targetOffset = 0.0f;
    if (targetEntityType == EntityType::Squirrel) {
        const auto* squirrel = FindLivingAs<Squirrel>(game.world, targetEntityType, targetEntityId);
        // A squirrel that has come down or been carried off cannot be reached along the branches,
        // so the climb ends.
        if (squirrel == nullptr || squirrel->state == Squirrel::State::WalkingOnGround ||
            squirrel->state == Squirrel::State::Captured)
            return leaveTree();
        preyJumping = squirrel->state == Squirrel::State::Jumping;
        // A leaping squirrel is followed to the spot it leapt from.
        const EntityType species = preyJumping ? squirrel->jumpStartTreeEntityType : squirrel->treeEntityType;
        const uint64_t itsTree = preyJumping ? squirrel->jumpStartTreeId : squirrel->targetTreeId;
        // Prey that has moved to another tree is given up, because the branch ids below are looked
        // up in this tree only.
        if (species != treeEntityType || itsTree != targetTreeId) return leaveTree();
        targetBranchId = preyJumping ? squirrel->jumpStartBranchId : squirrel->currentBranchId;
        targetOffset = preyJumping ? squirrel->jumpStartPathOffset : squirrel->currentPathOffset;
    } else {
        const std::optional<NestSpot> nest = NestSpotById(game, targetEntityId);
        if (!nest || nest->treeType != treeEntityType || nest->treeId != targetTreeId) return leaveTree();
        targetBranchId = nest->branchId;
        targetOffset = nest->branchOffset;
    }
    Branch* target = MartenBranch(*tree, targetBranchId);
    if (target == nullptr) return leaveTree();

    // A leg is one stretch along the current branch: goal is the offset where it ends, onTarget
    // says that the prey's spot is there, and nextBranchId names the branch to go on with, 0
    // meaning back down to the parent.
    const ClimbLeg leg =
        NextClimbLeg(*tree, currentBranchId, *current, targetBranchId, *target, targetOffset);
    // The sign is fixed before the move because the step may carry the marten past the goal. From
    // offset 100 to a goal of 120 it is +1, and a pace of 60 over a sixtieth of a second leads to
    // 101.
    const float sign = leg.goal > currentPathOffset ? 1.0f : -1.0f;
    // It climbs at its walking pace; one put down while it stood still climbs at its animator's.
    const float pace = std::abs(speed) > 0.0f ? std::abs(speed) : std::abs(animator.speed);
    currentPathOffset += pace * sign * dt;
    const bool arrived = ClimbArrived(sign, currentPathOffset, leg.goal);
    const Path& path = current->targetPath;
    position = path.pointAtDistance(currentPathOffset, position);
    vec2 dir = path.directionAtDistance(currentPathOffset);
    // An overshoot must not count as going back. Climbing from 99 to a goal of 100 with a step of
    // 2 ends at 101, beyond the goal; without the test for arrival the marten would be flipped
    // round for that step.
    const bool backwards = leg.goal < currentPathOffset && !arrived;
    if (backwards) dir = -dir;

    const vec2 body = animator.bodyDirection(mesh);
    directionX = body.x > 0.0f ? 1.0f : -1.0f;
    // The direction was reversed above for a way back, so a negative product means that the body
    // points against its travel. TurnWalker is given the facing from before the turn, and
    // directionX follows from the body in the next step.
    if (glm::dot(body, dir) < 0.0f) {
        lastDirectionSwitchT = game.world.t;
        TurnWalker(mesh, animator, directionX);
    }
    // The path's own direction goes in here, not the reversed one; the way back is told by the
    // last argument.
    animator.stepTo(mesh, path, currentPathOffset, true, dt, path.directionAtDistance(currentPathOffset),
                    backwards);

    const vec2 head = animator.headPosition(mesh);
    // The prey is caught when its spot is reached, or earlier when the head enters its box. A
    // squirrel in mid-leap is not caught from the branch: the marten goes on to the spot it leapt
    // from, drops after it there, and fall makes the catch.
    if ((leg.onTarget && arrived) || MartenBoxHolds(prey->boundsMin, prey->boundsMax, head)) {
        if (!preyJumping) {
            catchTarget(game);
            return leaveTree();
        }
    }
    if (!arrived) return;
    if (leg.onTarget) return leaveTree(); // where the squirrel leapt from: it leaps after it
    if (leg.nextBranchId != 0) {
        // The next branch is entered at its start.
        currentBranchId = leg.nextBranchId;
        currentPathOffset = initialPathOffset = 0.0f;
    } else if (StepDownToParent(*tree, *current, currentBranchId, currentPathOffset)) {
        // The step down has already set the branch and the offset on the parent, so the start of
        // the new leg is copied from there.
        initialPathOffset = currentPathOffset;
    } else {
        leaveTree(); // at the foot of the stem with no way up to the prey
    }
}

void Marten::catchTarget(TreeGameState& game) {
    Entity* prey = FindLiving(game, targetEntityType, targetEntityId);
    if (targetEntityId == 0 || prey == nullptr) return;
    EntityType preyKind = targetEntityType;
    PreyTaken taken;
    const float extra = MartenValues(game).extraHuntingPoints;
    if (targetEntityType == EntityType::ChaffinchNest) {
        // The nest goes, and its bird with it; the bird is what is paid for.
        const std::optional<NestSpot> nest = NestSpotById(game, targetEntityId);
        // The nest's spot is fetched before the nest is removed, because the bird's id is read
        // from it afterwards. From the removal on, prey must not be used any more.
        EntityTypeRecord& nests = game.entityTypeRecord(EntityType::ChaffinchNest);
        if (!nest || !nests.removeEntity || !nests.removeEntity(prey, false)) return;
        Entity* bird = FindLiving(game, EntityType::Chaffinch, nest->birdId);
        // With no living bird there is nothing to pay for, although the nest is gone by now.
        if (bird == nullptr) return;
        preyKind = EntityType::Chaffinch;
        taken = TakePrey(game, EntityType::Chaffinch, *bird, extra);
    } else {
        taken = TakePrey(game, targetEntityType, *prey, extra); // a squirrel lets its seed fly first
    }
    if (!taken.taken) return;
    if (game.audio != nullptr && game.isRectOnScreen(boundsMin, boundsMax)) game.audio->playChewing(game);
    LOG_DEBUG("A marten caught a {:s}: {:d} points", EntityTypeToString(preyKind), taken.award);
    // The award goes in twice, as Hunt for the marten and as Hunted for the prey's kind. For a
    // nest that kind is the chaffinch.
    game.registerBPGainedFromActivity(taken.award, EntityType::Marten, Activity::Hunt, preyKind, false,
                                      position, kMartenTextSeconds, Activity::Hunted, taken.award);
}

void Marten::fall(TreeGameState& game) {
    const float dt = game.stepLength;
    if (targetEntityId != 0) {
        // A leaping squirrel is caught in the air when the head meets it.
        Entity* prey = FindLiving(game, targetEntityType, targetEntityId);
        if (prey != nullptr && MartenBoxHolds(prey->boundsMin, prey->boundsMax, animator.headPosition(mesh)))
            catchTarget(game);
    }
    // The animator's speed already carries a sign, so its size is taken and the facing gives the
    // direction once: speed -90 with directionX -1 over a sixtieth of a second moves it 1.5 to the
    // left. Gravity is added after the move and so tells from the next step on.
    const vec2 move(std::abs(animator.speed) * directionX * dt, velocityY * dt);
    position += move;
    mesh.solveDueLegs();
    // The animator is not stepped during a fall, so each joint is shifted by the same amount as
    // the root; the pose would stay behind otherwise.
    for (Joint& joint : mesh.pose)
        joint.position += move;
    velocityY += game.parameters.animals.squirrel.gravity * dt;

    // y grows downwards, so it has landed only once it is below the surface.
    if (!(position.y > game.world.ground().surfaceHeightAt(game, position.x))) return;
    const Path& ground = game.world.ground().path;
    float offset = 0.0f;
    // The root is put onto the ground path, and the call also fills in the offset along it, from
    // which the walk goes on.
    position = ground.pointAtXWithDistance(position.x, offset);
    currentPathOffset = offset;
    state = MartenState::WalkingOnGround;
    velocityY = 0.0f;
    if (!animator.error.empty()) return;
    animator.isInTree = false;
    // The flag is raised for this one placing step and lowered again, so the walking steps that
    // follow are not affected.
    animator.timeToForcePoseReset = true;
    animator.stepTo(mesh, ground, offset, false, kMartenFirstStep, vec2(1.0f, 0.0f), false);
    animator.timeToForcePoseReset = false;
}

void Marten::eatEggs(TreeGameState& game) {
    const float t = game.world.t;
    // The egg search keeps its own clock, apart from the tree search, and is stamped whether or
    // not there was an egg.
    if (!(t - lastEggHuntT > kMartenEggSearchInterval)) return;
    lastEggHuntT = t;
    Egg::EatLandedEggs(game, EntityType::Marten, boundsMin, boundsMax,
                       MartenValues(game).eggPointsMultiplier);
}

// ---------------------------------------------------------------------------------------------------
// The player and the captors
// ---------------------------------------------------------------------------------------------------

bool Marten::onClick(TreeGameState& game, const vec2& point, bool testOnly) {
    if (!MartenBoxHolds(boundsMin, boundsMax, point)) return false;
    const bool deep = InDeepWater(animator.waterSurfaceY, position.y, kMartenDeepWater);
    // A marten that swims or is being carried lets plain clicks pass; the eraser still reaches it.
    if ((deep || state == MartenState::Captured) && !game.isEraserSelected()) return false;
    if (testOnly) return true;
    if (ClickWithEraser(game, EntityType::Marten, *this) == EraserClick::Removed) return true;
    // While climbing or falling it still takes the click, so nothing behind it gets it, but does
    // nothing with it.
    if (state != MartenState::WalkingOnGround) return true;
    // A click sends it up a tree near it at once, outside its yearly allowance.
    searchTrees(game, kMartenClickTreeReach, false);
    if (state == MartenState::ClimbingTree) return true;
    LOG_DEBUG("A marten found no tree with prey within {:.0f} of x {:.0f}", kMartenClickTreeReach,
              position.x);
    ShowWarningText(game, game.localization.text("must_be_close_to_tree_with_prey"),
                    vec2(point.x, point.y - kMartenWarningAbove));
    return true;
}

// Whatever it was doing, it falls from the point and belongs to no captor. The captor itself is
// not told here. Its target stays set until it walks again.
void Marten::setPosition(TreeGameState&, const vec2& point) {
    state = MartenState::Jumping;
    velocityY = 0.0f;
    position = point;
    captorEntityType = EntityType::None;
    captorEntityId = 0;
    if (animator.error.empty()) MovePoseTo(mesh, animator, point);
}

void Marten::setHunter(TreeGameState& game, EntityType hunterType, uint64_t hunterId) {
    // The old captor is found through the ids stored here, so it has to let go before they are
    // overwritten.
    if (state == MartenState::Captured)
        ReleaseFromOldCaptor(game, captorEntityType, captorEntityId, EntityType::Marten,
                             IdIfContained<Marten>(MartenContainer(game), *this));
    captorEntityId = hunterId;
    captorEntityType = hunterType;
    state = MartenState::Captured;
}

bool Marten::canBeHunted(TreeGameState&) {
    return state != MartenState::Captured;
}

void Marten::turnWhileCarried(float facing) {
    // A facing of exactly 0 counts as +1.
    const float way = facing >= 0.0f ? 1.0f : -1.0f;
    if (way == directionX) return;
    // TurnWalker is given the facing from before the turn, so directionX may change only
    // afterwards.
    TurnWalker(mesh, animator, directionX);
    directionX = way;
}

// ---------------------------------------------------------------------------------------------------
// After loading
// ---------------------------------------------------------------------------------------------------

void CheckMartensAfterLoading(TreeGameState& state) {
    EntityVectorV2& martens = MartenContainer(state);
    if (!martens.holdsClass<Marten>()) return;
    for (int i = 0; i < martens.size(); ++i) {
        Marten& marten = martens.at<Marten>(i);
        // Dropping a lost prey does not change the state: a marten in a tree finds no prey in its
        // first step and lets itself fall.
        KeepLivingReference(state, marten.targetEntityType, marten.targetEntityId,
                            {EntityType::Squirrel, EntityType::ChaffinchNest}, "prey of a marten");
        Tree* tree = FindTree(state.world, marten.treeEntityType, marten.targetTreeId);
        // The current branch is looked up in the tree, so the tree's absence is tested first.
        if (marten.state == MartenState::ClimbingTree &&
            (tree == nullptr || MartenBranch(*tree, marten.currentBranchId) == nullptr)) {
            LOG_WARN("A saved marten climbed a tree or branch that is gone; it falls");
            marten.state = MartenState::Jumping;
            marten.velocityY = 0.0f;
        }
        // Only a captured marten may name a captor; ids left over in any other state are cleared.
        if (marten.state != MartenState::Captured) {
            marten.captorEntityType = EntityType::None;
            marten.captorEntityId = 0;
            continue;
        }
        // When the captor is gone the marten is set down where it was saved, which frees it and
        // starts a fall from there.
        if (!KeepLivingReference(state, marten.captorEntityType, marten.captorEntityId,
                                 {EntityType::Owl, EntityType::Eagle}, "captor of a marten"))
            marten.setPosition(state, marten.position);
    }
}

} // namespace Process
