/*
 * Runs a reindeer from its spawning through its steps to clicks and drops, using the shared walker
 * and browser helpers. Unlike the moose it has no separate direction: directionX itself is what
 * turns. Each step reads the water, moves the animator and notes whether a turn is wanted, then
 * handles droppings, the turn and browsing, and settles the position and bounds last.
 */
#include "entities/mammals/Reindeer.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "entities/AnimalKit.h"
#include "entities/mammals/Browsing.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/terrain/Ground.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"

#include <cfloat>

namespace Process {

namespace {

constexpr vec2 kReindeerScaleRange{0.38f, 0.42f};
constexpr float kReindeerWalkSpeed = 230.0f;
// Only the eraser reaches a reindeer this deep in water.
constexpr float kReindeerDeepWater = 132.0f;

} // namespace

// The search reach is not set here, so it stays as BrowserKind constructs it.
const BrowserKind& Reindeer::Kind() {
    static const BrowserKind kind = [] {
        BrowserKind k;
        k.type = EntityType::Reindeer;
        k.droppingAlong = 1.2f;
        k.droppingAcross = 0.45f;
        k.droppingSize = 0.27f;
        k.droppingPoints = 2;
        return k;
    }();
    return kind;
}

const WalkerBox& Reindeer::Box() {
    // Its antlers reach farther forward than its tail back.
    static const WalkerBox box{-320.0f, 500.0f, -500.0f, 360.0f, 500.0f};
    return box;
}

// The range is simply the span between the two habitat edges, with no account taken of other
// reindeer here. The speed is signed: facing west gives -1 * 230 = -230.
bool Reindeer::Spawn(TreeGameState& state, bool nearCamera, const vec2&, float) {
    EntityInfo& info = state.parameters.animals.reindeer.info;
    const WalkerSpawn spawn = ChooseWalkerSpawn(state, SpawnCoin::HeadsFacesWest, nearCamera, [&info] {
        return vec2(info.dynamicInfo.habitatEdgeWest, info.dynamicInfo.habitatEdgeEast);
    });
    Reindeer& reindeer = state.world.container<Reindeer>(EntityType::Reindeer).addEntity<Reindeer>();
    reindeer.directionX = spawn.direction;
    reindeer.scale = state.world.random.uniformIn(kReindeerScaleRange);
    DressWalker(state, reindeer.mesh, kMeshFile, reindeer.scale, spawn.direction);
    reindeer.animator.setup(reindeer.mesh, state.world.ground().path, spawn.pathOffset);
    reindeer.animator.speed = spawn.direction * kReindeerWalkSpeed;
    return true;
}

void Reindeer::update(TreeGameState& state) {
    const float t = state.world.t;
    animator.waterSurfaceY = WaterSurfaceUnder(state, position.x);
    animator.update(mesh, state.world.ground().path, state.stepLength);
    // Only the x is kept for the edge test. The position itself is still the previous step's until
    // the end of update.
    const float rootX = PosedRoot(mesh, animator, position).x;
    const bool walking = animator.action() == DeerAction::MoveForwards;
    speed = walking || animator.action() == DeerAction::MoveToNoseTarget ? animator.speed : 0.0f;
    EntityInfo& info = state.parameters.animals.reindeer.info;
    // Steep steps do not turn a reindeer: only its habitat's edges do.
    const bool turnWanted =
        (walking || animator.action() == DeerAction::Idle) && BeyondHabitatEdge(info, directionX, rootX);

    AutomaticDropping(state, Kind(), info, *this, mesh, animator.waterSurfaceY, timeUntilNextAutoPoop,
                      eatenSeedTreeEntityType);
    // A turn slot is asked for only when a turn is wanted. If it is refused, the reindeer goes on
    // as it was and the edge is tested again in the next step.
    if (turnWanted && TakeTurnSlot(t, lastDirectionSwitchT)) {
        LogTurn(EntityType::Reindeer, directionX, !BeyondHabitatEdge(info, directionX, rootX));
        TurnWalker(mesh, animator, directionX);
        // An idle reindeer can be turned too, and this sets it walking back instead of leaving it
        // standing beyond the edge.
        animator.startMoving();
    }
    BrowseStep(state, Kind(), *this, mesh, animator, state.parameters.animals.reindeer.chewingPoints,
               directionX, lastFoodSeekTime, eatenSeedTreeEntityType);
    // Taken after the turn and the browsing, so the position and the bounds match the pose this
    // step ends with.
    position = PosedRoot(mesh, animator, position);
    SetWalkerBounds(*this, Box(), scale, directionX);
}

bool Reindeer::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    const bool deep = InDeepWater(animator.waterSurfaceY, position.y, kReindeerDeepWater);
    return WalkerClick(state, EntityType::Reindeer, *this, mesh, point, testOnly, deep,
                       [&] { poop(state, &point); });
}

bool Reindeer::poop(TreeGameState& state, const vec2* clickPoint) {
    return DropDropping(state, Kind(), *this, mesh, eatenSeedTreeEntityType, clickPoint);
}

// Only the point's x counts; its height is ignored because the reindeer is put straight on the
// ground.
void Reindeer::setPosition(TreeGameState& state, const vec2& point) {
    PlaceWalkerOnGround(state, mesh, animator, point.x);
}

} // namespace Process
