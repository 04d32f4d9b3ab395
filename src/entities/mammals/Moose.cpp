/*
 * Spawns a moose, moves it each step and answers clicks and drops, leaving most of the work to
 * shared walker and browser helpers that get its numbers from Kind() and Box(). In update the
 * animator moves first, the position is read from the posed mesh, and then turning, droppings and
 * browsing follow. The eaten seed tree's type is shared by browsing and by both automatic and
 * clicked droppings.
 */
#include "entities/mammals/Moose.h"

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

constexpr vec2 kMooseScaleRange{0.60f, 0.64f};
constexpr float kMooseWalkSpeed = 200.0f;
constexpr float kMooseDeepWater = 190.0f;

} // namespace

// Built once, on the first call. Fields not set here stay as BrowserKind constructs them.
const BrowserKind& Moose::Kind() {
    static const BrowserKind kind = [] {
        BrowserKind k;
        k.type = EntityType::Moose;
        k.searchReach = vec2(390.0f, 150.0f);
        k.droppingAlong = 1.25f;
        k.droppingAcross = 0.45f;
        k.droppingSize = 0.29f;
        k.droppingPoints = 3;
        return k;
    }();
    return kind;
}

const WalkerBox& Moose::Box() {
    static const WalkerBox box{-250.0f, 250.0f, -250.0f, 250.0f, 500.0f};
    return box;
}

vec2 Moose::spawnRange(TreeGameState& state, int excluded) {
    return WalkerSpawnRange(state, EntityType::Moose, excluded);
}

// The point and the offset are ignored. The order matters: the mesh is dressed at the chosen
// scale, then the animator is set up on that mesh. The speed carries the direction as its sign, so
// a moose facing west gets -1 * 200 = -200.
bool Moose::Spawn(TreeGameState& state, bool nearCamera, const vec2&, float) {
    const WalkerSpawn spawn = ChooseWalkerSpawn(state, SpawnCoin::HeadsFacesWest, nearCamera,
                                                [&state] { return spawnRange(state, 0); });
    Moose& moose = state.world.container<Moose>(EntityType::Moose).addEntity<Moose>();
    moose.direction = spawn.direction;
    moose.scale = state.world.random.uniformIn(kMooseScaleRange);
    DressWalker(state, moose.mesh, kMeshFile, moose.scale, spawn.direction);
    moose.animator.setup(moose.mesh, state.world.ground().path, spawn.pathOffset);
    moose.animator.speed = spawn.direction * kMooseWalkSpeed;
    // It stands still for its first step and walks from the next.
    moose.animator.setAction(DeerAction::Idle);
    moose.position = PosedRoot(moose.mesh, moose.animator, moose.position);
    return true;
}

void Moose::update(TreeGameState& state) {
    const float t = state.world.t;
    const Path& ground = state.world.ground().path;
    animator.update(mesh, ground, state.stepLength);
    position = PosedRoot(mesh, animator, position);
    const float rootX = position.x;
    const bool walking = animator.action() == DeerAction::MoveForwards;
    // Both tests belong to the condition. In other actions, such as Idle, the entity's speed is 0
    // while the animator keeps its own for walking on.
    speed = walking || animator.action() == DeerAction::MoveToNoseTarget ? animator.speed : 0.0f;
    // The water level read here is the previous step's.
    const bool steep = walking && !InDeepWater(animator.waterSurfaceY, position.y, kMooseDeepWater) &&
                       state.world.ground().isSteepAt(position.x);
    // Worked out ahead of the action test below, so the comparison with the remembered flag is
    // made on every step, even when the moose may not turn.
    const bool newlySteep = NewlySteep(steep, wasOnSteepSegment);
    EntityInfo& info = state.parameters.animals.moose.info;
    if ((walking || animator.action() == DeerAction::Idle) &&
        GroundWalkerTurns(info, direction, rootX, newlySteep, t, lastDirectionSwitchT)) {
        // Logged before the turn is carried out. The last argument is true when the moose is not
        // beyond its habitat edge, so something else, such as a steep step, caused the turn.
        LogTurn(EntityType::Moose, direction, !BeyondHabitatEdge(info, direction, rootX));
        TurnWalker(mesh, animator, direction);
    }
    // Read at the new x, after the steep test. The dropping below uses it at once, onClick and the
    // next step's steep test later.
    animator.waterSurfaceY = WaterSurfaceUnder(state, position.x);
    directionX = direction;

    AutomaticDropping(state, Kind(), info, *this, mesh, animator.waterSurfaceY, timeUntilNextAutoPoop,
                      eatenSeedTreeEntityType);
    BrowseStep(state, Kind(), *this, mesh, animator, state.parameters.animals.moose.chewingPoints, direction,
               lastFoodSeekTime, eatenSeedTreeEntityType);
    SetWalkerBounds(*this, Box(), scale, direction);
}

bool Moose::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    const bool deep = InDeepWater(animator.waterSurfaceY, position.y, kMooseDeepWater);
    return WalkerClick(state, EntityType::Moose, *this, mesh, point, testOnly, deep,
                       [&] { poop(state, &point); });
}

bool Moose::poop(TreeGameState& state, const vec2* clickPoint) {
    return DropDropping(state, Kind(), *this, mesh, eatenSeedTreeEntityType, clickPoint);
}

void Moose::setPosition(TreeGameState& state, const vec2& point) {
    PlaceWalkerOnGround(state, mesh, animator, point.x);
}

} // namespace Process
