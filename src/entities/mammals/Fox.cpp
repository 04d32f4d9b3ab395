/*
 * Drives a fox through walking, crouching, jumping and biting, with the animator holding the
 * current action and the position read back from the posed mesh. Each update first advances the
 * pose, then decides on a turn, refreshes the water level, and only then searches for prey or
 * bites. A search that finds prey and a click both start the same crouch, so the jump and the bite
 * follow one path. The hunt state carries over between steps and limits a jump to one meal.
 */
#include "entities/mammals/Fox.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "base/Log.h"
#include "entities/AnimalKit.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/terrain/Ground.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"

#include <cfloat>

namespace Process {

namespace {

// The cached mesh is modelled larger than the fox stands in the world.
constexpr float kFoxMeshScale = 1.6666666f;
// The feet this far below the water's surface: the fox swims and ignores steep steps.
constexpr float kFoxDeepWater = 85.0f;
// The bite window of the jump (world seconds into it, both bounds excluded).
constexpr float kBiteOpens = 0.4f;
constexpr float kBiteCloses = 0.8f;

} // namespace

const HuntRules& Fox::Rules() {
    // The lists are static so that they outlive this call, as the rules built from them do. The
    // search order and the bite order are separate: the search begins with the squirrel, the bite
    // with the vole.
    static const PreyKind* const kSearch[] = {
        &PreyKindOf(EntityType::Squirrel),   &PreyKindOf(EntityType::Hare),
        &PreyKindOf(EntityType::Vole),       &PreyKindOf(EntityType::Hedgehog),
        &PreyKindOf(EntityType::Salamander), &PreyKindOf(EntityType::Marten)};
    // Small prey first: a vole under the paw is taken before the hare beside it.
    static const PreyKind* const kBite[] = {
        &PreyKindOf(EntityType::Vole),     &PreyKindOf(EntityType::Squirrel),
        &PreyKindOf(EntityType::Hare),     &PreyKindOf(EntityType::Marten),
        &PreyKindOf(EntityType::Hedgehog), &PreyKindOf(EntityType::Salamander)};
    // Filled once, on the first call; every fox then shares the same rules.
    static const HuntRules rules = [] {
        HuntRules r;
        r.hunter = EntityType::Fox;
        r.searchOrder = kSearch;
        r.biteOrder = kBite;
        return r;
    }();
    return rules;
}

vec2 Fox::spawnRange(TreeGameState& state, int excluded) {
    return WalkerSpawnRange(state, EntityType::Fox, excluded);
}

bool Fox::Spawn(TreeGameState& state, bool nearCamera, const vec2&, float) {
    FoxParameters& parameters = state.parameters.animals.fox;
    // The range function is called only for a spawn away from the camera, so a fox bought in the
    // panel takes no random draw for choosing a neighbour.
    const WalkerSpawn spawn = ChooseWalkerSpawn(state, SpawnCoin::HeadsFacesEast, nearCamera,
                                                [&state] { return spawnRange(state, 0); });
    Fox& fox = state.world.container<Fox>(EntityType::Fox).addEntity<Fox>();
    fox.directionX = spawn.direction;
    fox.scale = state.world.random.uniformIn(parameters.sizeRange);
    // The mesh must be loaded, scaled and facing the right way before the animator is set up on
    // it.
    DressWalker(state, fox.mesh, kMeshFile, fox.scale * kFoxMeshScale, spawn.direction);
    fox.animator.setup(fox.mesh, state.world.ground().path, spawn.pathOffset);
    // Speed carries the direction in its sign: a draw of 120 for a fox facing west (-1) gives
    // -120. Turning relies on this and simply negates it.
    fox.animator.speed = state.world.random.uniformIn(parameters.speedRange) * spawn.direction;
    fox.animator.startMoving();
    fox.position = PosedRoot(fox.mesh, fox.animator, fox.position);
    return true;
}

std::array<vec2, 2> Fox::bitePoints() const {
    // A joint that is missing, or whose index lies outside the pose, gives the fox's own position
    // instead, so both points can be used without a check.
    const int32_t nose = animator._noseJointI;
    const int32_t paw = animator._ankleJointIndices.empty() ? -1 : animator._ankleJointIndices.front();
    const auto posed = [this](int32_t joint) {
        return joint >= 0 && static_cast<size_t>(joint) < mesh.pose.size() ? mesh.posedPosition(joint)
                                                                           : position;
    };
    return {posed(nose), posed(paw)};
}

void Fox::update(TreeGameState& state) {
    const float t = state.world.t;
    const Path& ground = state.world.ground().path;
    FoxParameters& parameters = state.parameters.animals.fox;
    EntityInfo& info = parameters.info;

    // Kept from before the animator runs, because the animator itself moves on from the crouch to
    // the jump; comparing the two reports the leap once.
    const FoxAction before = animator.action();
    animator.update(mesh, ground, state.stepLength);
    position = PosedRoot(mesh, animator, position);
    if (before == FoxAction::MoveToCrouch && animator.action() == FoxAction::Jumping)
        LOG_DEBUG("A Fox leaps at ({:.0f}, {:.0f})", position.x, position.y);
    // With an animator error the fox still gets a box of the usual size, but turning, hunting and
    // the water level are skipped.
    if (!animator.error.empty()) {
        SetWalkerBounds(*this, WalkerBox{-250.0f, 250.0f, -250.0f, 250.0f, 320.0f}, scale, directionX);
        return;
    }
    directionX = animator.facingDirection(mesh);
    const bool walking = animator.action() == FoxAction::MoveForwards;
    speed = walking ? animator.speed : 0.0f;

    // The water level read here is the previous step's.
    const bool steep = walking && !InDeepWater(animator.waterSurfaceY, position.y, kFoxDeepWater) &&
                       state.world.ground().isSteepAt(position.x);
    const bool newlySteep = NewlySteep(steep, wasOnSteepSegment);
    if (walking && GroundWalkerTurns(info, directionX, position.x, newlySteep, t, lastDirectionSwitchT)) {
        // Logged before the turn, since the turn flips directionX and the message names the edge
        // by the old facing. A turn that is not beyond the edge is put down to a steep step.
        LogTurn(EntityType::Fox, directionX, !BeyondHabitatEdge(info, directionX, position.x));
        TurnWalker(mesh, animator, directionX);
    }
    // FLT_MAX stands for no water here. The value serves the search below, the click test, and the
    // deep-water check of the next step.
    animator.waterSurfaceY = WaterSurfaceUnder(state, position.x);

    // The nose is read only for a search that looks.
    if (animator.action() == FoxAction::MoveForwards &&
        PreySearchLooks(state, Rules(), info, hunt, animator.waterSurfaceY != FLT_MAX) &&
        PreyFound(state, Rules(), info, bitePoints()[0], position.y, directionX,
                  HuntLeadTime(Rules(), mesh, 0)))
        animator.setAction(FoxAction::MoveToCrouch);
    // Both limits are exclusive, so exactly 0.4 s is still too early. Once hasAte is set, the
    // remaining steps of the window do not bite again.
    if (animator.action() == FoxAction::Jumping && animator._actionT > kBiteOpens &&
        animator._actionT < kBiteCloses && !hunt.hasAte) {
        const std::array<vec2, 2> points = bitePoints();
        // The bounds passed are still those of the previous step; they are renewed just below.
        BiteAt(state, Rules(), hunt, points, parameters.extraHuntingPoints, boundsMin, boundsMax);
    }

    // The position is at the feet and y grows downwards, so the box reaches only upwards. A scale
    // of 1.2 gives 300 units to either side and 384 up.
    boundsMin = vec2(position.x - 250.0f * scale, position.y - 320.0f * scale);
    boundsMax = vec2(position.x + 250.0f * scale, position.y);
}

bool Fox::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    // The click box is wider and taller than the bounds: 330 against 250 to the side and 400
    // against 320 up, before scaling.
    if (point.x < position.x - 330.0f * scale || point.x > position.x + 330.0f * scale ||
        point.y < position.y - 400.0f * scale || point.y > position.y)
        return false;
    // Over any water, deep or shallow, only the eraser reaches the fox.
    if (animator.waterSurfaceY != FLT_MAX && !state.isEraserSelected()) return false;
    if (testOnly) return true;
    // Only a removal ends the click here; every other eraser result goes on to the pounce.
    if (ClickWithEraser(state, EntityType::Fox, *this) == EraserClick::Removed) return true;
    if (animator.action() == FoxAction::MoveForwards || animator.action() == FoxAction::Crouching)
        LOG_DEBUG("A Fox pounces at a click");
    pounce();
    return true;
}

void Fox::pounce() {
    // One click moves the fox one stage at most. While it is still going down into the crouch, or
    // already jumping, a click changes nothing.
    if (animator.action() == FoxAction::MoveForwards)
        animator.setAction(FoxAction::MoveToCrouch);
    else if (animator.action() == FoxAction::Crouching)
        animator.setAction(FoxAction::Jumping);
}

void Fox::setPosition(TreeGameState& state, const vec2& point) {
    PlaceWalkerOnGround(state, mesh, animator, point.x);
}

} // namespace Process
