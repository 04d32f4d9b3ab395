/*
 * Spawns and steps the wolverine, and starts its lunges. A step poses the mesh first and reads
 * position and facing back from it; a walking wolverine may then turn or begin a lunge, a lunge
 * under way tries its bite, and the bounds are set last. The bite therefore works with the bounds
 * of the step before. Sight and a click both lunge through startAttack, but only the hunt by sight
 * is held back by the search interval and the allowance. What a bite ate goes to rememberEaten,
 * which counts kinds across lunges.
 */
#include "entities/mammals/Wolverine.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "base/Log.h"
#include "entities/AnimalKit.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/terrain/Ground.h"
#include "model/Achievement.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"

#include <cfloat>

namespace Process {

namespace {

// The feet this far below the water's surface: it swims and ignores steep steps.
constexpr float kWolverineDeepWater = 65.0f;
// Prey is in sight when the wolverine stands within its bounds widened by this, and more than
// kWolverineNearest away.
constexpr vec2 kWolverineSight{280.0f, 100.0f};
constexpr float kWolverineNearest = 100.0f;
// The lunge can eat from this far into it.
constexpr float kWolverineBiteOpens = 0.1f;
// In world time: a new search needs strictly more than this since hunt.lastHuntT.
constexpr float kWolverineSearchInterval = 0.5f;

} // namespace

const HuntRules& Wolverine::Rules() {
    // One order for the search and the bite: the big kinds first.
    static const PreyKind* const kPrey[] = {
        &PreyKindOf(EntityType::Moose),    &PreyKindOf(EntityType::Lynx),
        &PreyKindOf(EntityType::Fox),      &PreyKindOf(EntityType::Vole),
        &PreyKindOf(EntityType::Squirrel), &PreyKindOf(EntityType::Deer),
        &PreyKindOf(EntityType::Reindeer), &PreyKindOf(EntityType::Hare),
        &PreyKindOf(EntityType::Beaver),   &PreyKindOf(EntityType::WildBoar),
        &PreyKindOf(EntityType::Hedgehog), &PreyKindOf(EntityType::Salamander),
        &PreyKindOf(EntityType::Wolf),     &PreyKindOf(EntityType::Marten)};
    // rememberEaten compares the number of kinds eaten with kPreyKindCount, so table and constant
    // must agree: with 15 kinds here and a count of 14 the achievement would come one kind early,
    // with 13 kinds never. A kind listed twice would pass this check and still put the count out
    // of reach.
    static_assert(std::size(kPrey) == kPreyKindCount);
    static const HuntRules rules = [] {
        HuntRules r;
        r.hunter = EntityType::Wolverine;
        r.searchOrder = kPrey;
        r.biteOrder = kPrey;
        r.searchInterval = kWolverineSearchInterval;
        return r;
    }();
    return rules;
}

vec2 Wolverine::spawnRange(TreeGameState& state, int excluded) {
    return WalkerSpawnRange(state, EntityType::Wolverine, excluded);
}

// The order matters: the scale is drawn before the mesh is dressed with it, and the animator is
// set up on the dressed mesh. The speed carries the sign of the direction.
bool Wolverine::Spawn(TreeGameState& state, bool nearCamera, const vec2&, float) {
    WolverineParameters& parameters = state.parameters.animals.wolverine;
    const WalkerSpawn spawn = ChooseWalkerSpawn(state, SpawnCoin::HeadsFacesEast, nearCamera,
                                                [&state] { return spawnRange(state, 0); });
    Wolverine& wolverine = state.world.container<Wolverine>(EntityType::Wolverine).addEntity<Wolverine>();
    wolverine.directionX = spawn.direction;
    wolverine.scale = state.world.random.uniformIn(parameters.sizeRange);
    DressWalker(state, wolverine.mesh, kMeshFile, wolverine.scale, spawn.direction);
    wolverine.animator.setup(wolverine.mesh, state.world.ground().path, spawn.pathOffset);
    // A failed setup does not undo the spawn: the wolverine stays in the world, and update leaves
    // early for as long as the error stands.
    if (!wolverine.animator.error.empty())
        LOG_ERROR("error setting up wolverine animator: {:s}; it stands still", wolverine.animator.error);
    wolverine.animator.speed = state.world.random.uniformIn(parameters.speedRange) * spawn.direction;
    wolverine.animator.startMoving();
    wolverine.position = PosedRoot(wolverine.mesh, wolverine.animator, wolverine.position);
    return true;
}

bool Wolverine::canSeePrey(TreeGameState& state) const {
    return PreyInSight(state, Rules().searchOrder, position, directionX, kWolverineSight, kWolverineNearest);
}

// Nothing is eaten here: update bites once the action has run past kWolverineBiteOpens.
void Wolverine::startAttack(TreeGameState& state) {
    animator.setAction(WolverineAction::Attack, state);
}

void Wolverine::rememberEaten(TreeGameState& state, const std::vector<EntityType>& eaten) {
    for (const EntityType type : eaten) {
        eatenEntityTypes.insert(type);
        // The set ignores a kind eaten before, so only different kinds count. The check runs after
        // each insert, so a wolverine restored with all its kinds can still earn the achievement
        // at its next meal.
        if (eatenEntityTypes.size() >= kPreyKindCount &&
            !state.world.hasAchievement(ACH_WOLVERINE_EATS_EVERYTHING)) {
            LOG_INFO("A wolverine has eaten every kind of prey");
            state.world.registerAchievement(state, ACH_WOLVERINE_EATS_EVERYTHING, false);
        }
    }
}

void Wolverine::update(TreeGameState& state) {
    const float t = state.world.t;
    const Path& ground = state.world.ground().path;
    WolverineParameters& parameters = state.parameters.animals.wolverine;
    EntityInfo& info = parameters.info;

    // Taken at the position of the last step, before the animator moves; FLT_MAX stands for no
    // water here.
    animator.waterSurfaceY = WaterSurfaceUnder(state, position.x);
    speed = animator.action() == WolverineAction::MoveForwards ? animator.speed : 0.0f;
    animator.update(mesh, ground, state.stepLength);
    position = PosedRoot(mesh, animator, position);
    if (!animator.error.empty()) {
        // Without a working animator there is no facing, turn or hunt, but the fixed box still
        // gives onClick something to hit.
        SetWalkerBounds(*this, WalkerBox{-280.0f, 280.0f, -280.0f, 280.0f, 260.0f}, scale, directionX);
        return;
    }
    directionX = animator.facingDirection(mesh);

    const bool walking = animator.action() == WolverineAction::MoveForwards;
    const bool steep = walking && !InDeepWater(animator.waterSurfaceY, position.y, kWolverineDeepWater) &&
                       state.world.ground().isSteepAt(position.x);
    // Asked on every step, in a lunge or in deep water too, where steep is false. The turn hangs
    // on coming onto steep ground, not on being there, else it would turn again at each step.
    const bool newlySteep = NewlySteep(steep, wasOnSteepSegment);
    if (walking) {
        // It turns at once, however lately it turned before.
        if (BeyondHabitatEdge(info, directionX, position.x) || newlySteep) {
            // The last argument is true only when steep ground alone caused the turn; beyond the
            // habitat edge it is false.
            LogTurn(EntityType::Wolverine, directionX, !BeyondHabitatEdge(info, directionX, position.x));
            float facing = directionX;
            // `facing` is a copy: directionX keeps the old way until the next step reads it from
            // the mesh, so the sight check below still looks that way.
            TurnWalker(mesh, animator, facing);
        }
        // Cleared while it walks, so that the next lunge can bite again.
        hunt.hasAte = false;
        hunt.hasBeenBlockedByPrey = false;
        if (HasAutoActivityLeft(info) && t - hunt.lastHuntT > Rules().searchInterval &&
            animator.waterSurfaceY == FLT_MAX) {
            // Noted whether or not prey is found: after a search at t = 10 the next comes only
            // when t is beyond 10.5. The allowance is spent only on a lunge.
            hunt.lastHuntT = t;
            if (canSeePrey(state)) {
                LOG_DEBUG("A Wolverine lunges at prey in sight");
                startAttack(state);
                UseAutoActivity(info);
            }
        }
    }

    if (animator.action() == WolverineAction::Attack && animator._actionT > kWolverineBiteOpens &&
        !hunt.hasAte) {
        const int32_t nose = animator._noseJointI;
        // Falls back to the position when the nose joint is unset or outside the pose. The 50 is
        // added in both cases and points down, as y grows downward.
        const vec2 at = (nose >= 0 && static_cast<size_t>(nose) < mesh.pose.size() ? mesh.posedPosition(nose)
                                                                                   : position) +
                        vec2(0.0f, 50.0f);
        std::vector<EntityType> eaten;
        BiteOverlapping(state, Rules(), hunt, Rules().biteOrder, boundsMin, boundsMax,
                        parameters.extraHuntingPoints, at, &eaten);
        rememberEaten(state, eaten);
    }

    // At scale 0.5 the box reaches 140 to either side, 130 up and 20 down from the root.
    boundsMin = vec2(position.x - 280.0f * scale, position.y - 260.0f * scale);
    boundsMax = vec2(position.x + 280.0f * scale, position.y + 40.0f * scale);
}

bool Wolverine::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    if (point.x < boundsMin.x || point.x > boundsMax.x || point.y < boundsMin.y || point.y > boundsMax.y)
        return false;
    // Over water only the eraser reaches it; any other click is passed on as a miss.
    if (animator.waterSurfaceY != FLT_MAX && !state.isEraserSelected()) return false;
    if (testOnly) return true;
    if (ClickWithEraser(state, EntityType::Wolverine, *this) == EraserClick::Removed) return true;
    // A click during a lunge is still taken, but does not start the lunge afresh.
    if (animator.action() == WolverineAction::MoveForwards) {
        LOG_DEBUG("A Wolverine lunges at a click");
        startAttack(state);
    }
    return true;
}

// Only the mesh and the animator are moved here; position follows when the next update reads the
// posed root.
void Wolverine::setPosition(TreeGameState& state, const vec2& point) {
    PlaceWalkerOnGround(state, mesh, animator, point.x);
}

} // namespace Process
