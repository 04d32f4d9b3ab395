/*
 * Moves a hedgehog along the ground through its walk animator, turns it at habitat edges and steep
 * steps, and lets it eat landed eggs on its way. The animator's action is the state the methods
 * share: a click starts the curl, the update ends it, and hunters read it through the prey kind to
 * learn whether a bite is fended off. Each update moves the mesh first, then decides on turns and
 * eggs, and sets the bounds last, so clicks test the box of the latest step.
 */
#include "entities/mammals/Hedgehog.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "base/Log.h"
#include "entities/AnimalKit.h"
#include "entities/birds/WoodGrouse.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/Hunting.h"
#include "entities/terrain/Ground.h"
#include "parameters/GameParameters.h"

#include <cfloat>

namespace Process {

namespace {

// The feet this far below the water's surface: it swims, ignores steep steps and only the eraser
// reaches it.
constexpr float kHedgehogDeepWater = 20.0f;
// A walking hedgehog looks for landed eggs under it this often (world seconds, strictly more).
constexpr float kHedgehogEggInterval = 0.2f;

// The cast is unchecked: this hook is set only on the hedgehog's own kind, whose prey are
// hedgehogs.
bool CurledHedgehogFendsOff(TreeGameState&, Entity& prey) {
    return static_cast<Hedgehog&>(prey).isRolledUp();
}

// Read at each payment rather than stored in the kind, which is built once and would keep an old
// value.
float HedgehogBlockPoints(TreeGameState& state) {
    return state.parameters.animals.hedgehog.blockPoints;
}

} // namespace

const PreyKind& Hedgehog::AsPrey() {
    // A static, so its address stays good for the hunters' rules, which hold pointers to kinds.
    // The hooks before a kill and after a fend-off keep their defaults.
    static const PreyKind kind = [] {
        PreyKind k;
        k.type = EntityType::Hedgehog;
        k.fendsOff = CurledHedgehogFendsOff;
        k.fendPoints = HedgehogBlockPoints;
        k.fendActivity = Activity::BlockAttack;
        return k;
    }();
    return kind;
}

vec2 Hedgehog::spawnRange(TreeGameState& state, int excluded) {
    return WalkerSpawnRange(state, EntityType::Hedgehog, excluded);
}

bool Hedgehog::Spawn(TreeGameState& state, bool nearCamera, const vec2&, float) {
    // The range is passed as a function, with 0 as the excluded index. The point and the offset
    // given to Spawn are not used.
    const WalkerSpawn spawn = ChooseWalkerSpawn(state, SpawnCoin::HeadsFacesEast, nearCamera,
                                                [&state] { return spawnRange(state, 0); });
    Hedgehog& hedgehog = state.world.container<Hedgehog>(EntityType::Hedgehog).addEntity<Hedgehog>();
    hedgehog.directionX = spawn.direction;
    // The mesh must be loaded and scaled before the animator is set up on it, and the root can be
    // read for the position only after that.
    DressWalker(state, hedgehog.mesh, kMeshFile, kScale, spawn.direction);
    hedgehog.animator.setup(hedgehog.mesh, state.world.ground().path, spawn.pathOffset);
    if (!hedgehog.animator.error.empty()) LOG_ERROR("Error loading animator: {:s}", hedgehog.animator.error);
    // The speed carries the direction's sign: a direction of -1 gives -60.
    hedgehog.animator.speed = spawn.direction * kWalkSpeed;
    hedgehog.animator.startMoving();
    hedgehog.position = PosedRoot(hedgehog.mesh, hedgehog.animator, hedgehog.position);
    return true;
}

void Hedgehog::update(TreeGameState& state) {
    const float t = state.world.t;
    const Path& ground = state.world.ground().path;
    EntityInfo& info = state.parameters.animals.hedgehog.info;

    // The animator moves the mesh before anything else, so the tests below see this step's
    // position.
    animator.update(mesh, ground, state.stepLength);
    position = PosedRoot(mesh, animator, position);
    if (!animator.error.empty()) {
        // Its mesh could not be bound: it stands where it is, and can still be clicked and erased there.
        boundsMin = vec2(position.x - 300.0f * scale, position.y - 350.0f * scale);
        boundsMax = vec2(position.x + 300.0f * scale, position.y);
        return;
    }
    directionX = animator.facingDirection(mesh);
    const bool walking = animator.action() == HedgehogAction::MoveForwards;
    // A curled hedgehog reports no speed, so a hunter does not aim ahead of it.
    speed = walking ? animator.speed : 0.0f;

    // The water surface is still the one found in the previous step; it is looked up again only
    // after the turn, at the new position.
    const bool steep = walking && !InDeepWater(animator.waterSurfaceY, position.y, kHedgehogDeepWater) &&
                       state.world.ground().isSteepAt(position.x);
    const bool newlySteep = NewlySteep(steep, wasOnSteepSegment);
    // A rolled-up hedgehog never turns.
    if (walking && GroundWalkerTurns(info, directionX, position.x, newlySteep, t, lastDirectionSwitchT)) {
        // Logged before the turn, while directionX is still the way it was walking. The last
        // argument is true when no habitat edge was passed, so the steep step alone turned it.
        LogTurn(EntityType::Hedgehog, directionX, !BeyondHabitatEdge(info, directionX, position.x));
        TurnWalker(mesh, animator, directionX);
    }
    animator.waterSurfaceY = WaterSurfaceUnder(state, position.x);

    if (animator.action() == HedgehogAction::Curled && animator._actionT > kCurledSeconds) {
        animator.setAction(HedgehogAction::ExitCurl);
    } else if (walking && t - lastEggHuntT > kHedgehogEggInterval) {
        // The bounds are still the previous step's, as every other test of the step sees them.
        lastEggHuntT = t;
        Egg::EatLandedEggs(state, EntityType::Hedgehog, boundsMin, boundsMax,
                           state.parameters.animals.hedgehog.eggPointsMultiplier);
    }

    // The box stands on the root, and y grows downwards. At scale 0.17 it reaches 51 units to each
    // side and 59.5 up.
    boundsMin = vec2(position.x - 300.0f * scale, position.y - 350.0f * scale);
    boundsMax = vec2(position.x + 300.0f * scale, position.y);
}

bool Hedgehog::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    if (point.x < boundsMin.x || point.x > boundsMax.x || point.y < boundsMin.y || point.y > boundsMax.y)
        return false;
    // FLT_MAX means no water here. With the surface at 500, a hedgehog at 519 still takes clicks,
    // while one at 520 answers only to the eraser.
    if (animator.waterSurfaceY != FLT_MAX && animator.waterSurfaceY + kHedgehogDeepWater <= position.y &&
        !state.isEraserSelected())
        return false;
    // A test must end here, before the eraser or the curl changes anything.
    if (testOnly) return true;
    // A removed hedgehog must not go on to curl up and pay points.
    if (ClickWithEraser(state, EntityType::Hedgehog, *this) == EraserClick::Removed) return true;
    // Only a walking hedgehog on dry ground curls, so clicking one already rolled up pays nothing
    // more. Even shallow water prevents it, yet the click still counts as taken.
    if (animator.action() == HedgehogAction::MoveForwards && animator.waterSurfaceY == FLT_MAX) {
        animator.setAction(HedgehogAction::EnterCurl);
        const auto amount = static_cast<int>(state.parameters.animals.hedgehog.blockPoints);
        state.registerBPGainedFromActivity(amount, EntityType::Hedgehog, Activity::CurlUp, EntityType::None,
                                           true, vec2(position.x - 10.0f, position.y - 70.0f), 1.5f);
        LOG_DEBUG("A hedgehog curled up: {:d} points", amount);
    }
    return true;
}

void Hedgehog::setPosition(TreeGameState& state, const vec2& point) {
    // Only the x of the drop point is used; its height is ignored.
    PlaceWalkerOnGround(state, mesh, animator, point.x);
}

} // namespace Process
