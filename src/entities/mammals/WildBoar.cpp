/*
 * Brings wild boars into the world and runs their step, their rooting and the player's clicks on
 * them. In each step the animator moves the mesh first, and position, heading and speed are then
 * read back from it to decide on turns and searches. A search that finds food, or a click, only
 * starts the lowering of the head; the plants are taken later, in the step where the animator is
 * found eating. The hasAte flag ties these together: walking or a click clears it, and the first
 * eating step sets it, so each phase roots once.
 */
#include "entities/mammals/WildBoar.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "audio/AudioManager.h"
#include "base/Log.h"
#include "entities/AnimalKit.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/terrain/Ground.h"
#include "model/Activity.h"
#include "model/EntityStats.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"
#include "registry/EntityTypeRecord.h"
#include "serialization/EntityNames.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>

namespace Process {

namespace {

// Its box around the root and its wider click box, in units of its scale.
constexpr float kWildBoarHalfWidth = 750.0f;
constexpr float kWildBoarHeight = 883.2f;
constexpr WalkerBox kWildBoarBox{-kWildBoarHalfWidth, kWildBoarHalfWidth, -kWildBoarHalfWidth,
                                 kWildBoarHalfWidth, kWildBoarHeight};
// At scale 0.1 a click counts up to 99 to each side of the root and 110.4 above it, while the
// boar's own box has 75 and 88.32.
constexpr float kWildBoarClickHalfWidth = 990.0f;
constexpr float kWildBoarClickHeight = 1104.0f;
constexpr float kWildBoarSearchInterval = 3.0f;
constexpr float kWildBoarTextSeconds = 1.5f;
constexpr float kWildBoarTextAboveNose = 14.0f;

WildBoarParameters& WildBoarValues(TreeGameState& state) {
    return state.parameters.animals.wildBoar;
}

// A joint the animator has not found (negative) or that the pose does not hold gives the fallback.
// Both callers pass the boar's root, so searching and rooting still have a point to measure from.
vec2 WildBoarJoint(const Mesh& mesh, int32_t joint, vec2 fallback) {
    if (joint < 0 || static_cast<std::size_t>(joint) >= mesh.pose.size()) return fallback;
    return mesh.posedPosition(joint);
}

// Every kind whose entities rooting can take, in entity-type order, with its record.
template <class Visit> void ForEachRootableKind(TreeGameState& state, Visit&& visit) {
    std::vector<EntityTypeRecord>& records = state.entityTypeRecords();
    for (EntityTypeRecord& record : records) {
        // Visitors may use record.info, begin and end without testing them, because kinds that
        // lack one are left out here. processPendingDeletions is not tested, so a visitor must do
        // that itself.
        if (record.info == nullptr || !record.info->canBeRemovedOnGround || !record.begin || !record.end)
            continue;
        visit(record);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Spawning
// ---------------------------------------------------------------------------------------------------

vec2 WildBoar::spawnRange(TreeGameState& state, int excluded) {
    return WalkerSpawnRange(state, EntityType::WildBoar, excluded);
}

bool WildBoar::Spawn(TreeGameState& state, bool nearCamera, const vec2&, float) {
    WildBoarParameters& values = WildBoarValues(state);
    // The place is chosen before the boar is added, so the newcomer is not in the container while
    // the range is worked out.
    const WalkerSpawn spawn = ChooseWalkerSpawn(state, SpawnCoin::HeadsFacesEast, nearCamera,
                                                [&state] { return spawnRange(state, 0); });
    WildBoar& boar = state.world.container<WildBoar>(EntityType::WildBoar).addEntity<WildBoar>();
    boar.directionX = spawn.direction;
    boar.scale = state.world.random.uniformIn(values.sizeRange);
    // The mesh must be dressed before the animator is set up on it. A boar of scale 0.3 gets a
    // mesh scale of about 0.5.
    DressWalker(state, boar.mesh, kMeshFile, boar.scale * kMeshScale, spawn.direction);
    boar.animator.setup(boar.mesh, state.world.ground().path, spawn.pathOffset);
    // A failed setup does not undo the spawn: the boar stays in the world, and update() then gives
    // it a box and nothing more.
    if (!boar.animator.error.empty()) LOG_ERROR("Error loading animator: {:s}", boar.animator.error);
    // Speed carries the heading in its sign: a drawn 40 becomes -40 for a boar walking west.
    boar.animator.speed = state.world.random.uniformIn(values.speedRange) * spawn.direction;
    boar.animator.startMoving();
    // The root is read from the pose, so the boar has its true position before its first step.
    boar.position = PosedRoot(boar.mesh, boar.animator, boar.position);
    LOG_DEBUG("A wild boar came in at ({:.0f}, {:.0f})", boar.position.x, boar.position.y);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// The step
// ---------------------------------------------------------------------------------------------------

void WildBoar::update(TreeGameState& state) {
    const float t = state.world.t;
    EntityInfo& info = WildBoarValues(state).info;
    const Path& ground = state.world.ground().path;

    // The animator moves the mesh and the position follows from it. What comes below must work
    // with the new position, so this goes first.
    animator.update(mesh, ground, state.stepLength);
    position = PosedRoot(mesh, animator, position);
    if (!animator.error.empty()) {
        // Its mesh could not be bound: it stands where it is, in its box, for the player to reach.
        SetWalkerBounds(*this, kWildBoarBox, scale, directionX);
        return;
    }
    directionX = animator.facingDirection(mesh);
    const bool walking = animator.action() == WildBoarAction::MoveForwards;
    speed = walking ? animator.speed : 0.0f;

    // A swimming boar pays no heed to the slope of the ground beneath it. The water surface is
    // looked up afresh only further down, so this test uses the earlier value.
    const bool steep = walking && !InDeepWater(animator.waterSurfaceY, position.y, kDeepWater) &&
                       state.world.ground().isSteepAt(position.x);
    // Only coming onto a steep stretch counts, not still being on one. Without the flag kept from
    // the step before, the boar could turn again and again on the same slope.
    const bool newlySteep = NewlySteep(steep, wasOnSteepSegment);
    if (walking && GroundWalkerTurns(info, directionX, position.x, newlySteep, t, lastDirectionSwitchT)) {
        // Logged before the turn, while directionX is still the old heading. The last argument is
        // true when the habitat's edge is not the cause.
        LogTurn(EntityType::WildBoar, directionX, !BeyondHabitatEdge(info, directionX, position.x));
        TurnWalker(mesh, animator, directionX);
    }
    animator.waterSurfaceY = WaterSurfaceUnder(state, position.x);

    if (walking) {
        hasAte = false;
        // FLT_MAX stands for no water under the boar. The wait is strict: after a search at 10 the
        // next comes just after 13, not at 13.
        if (HasAutoActivityLeft(info) && t - lastHuntT > kWildBoarSearchInterval &&
            animator.waterSurfaceY == FLT_MAX) {
            // Noted before the search, so one that finds nothing also starts the wait again. The
            // yearly allowance is used up only by a find.
            lastHuntT = t;
            if (findsFoodUnderHead(state)) {
                UseAutoActivity(info);
                animator.setAction(WildBoarAction::MoveHeadToGround);
            }
        }
    }
    // The eating action can last many steps, and the flag lets only the first of them root.
    if (animator.action() == WildBoarAction::Eating && !hasAte) {
        hasAte = true;
        rootUp(state);
    }

    // Set last, so that the box belongs to the position and heading of this step.
    SetWalkerBounds(*this, kWildBoarBox, scale, directionX);
}

bool WildBoar::findsFoodUnderHead(TreeGameState& state) const {
    // Only x is compared, so this is a cheap hint. rootUp() measures again, from the nose and in
    // both directions, and may take more or less than was found here.
    const float hx = WildBoarJoint(mesh, animator._headJointI, position).x;
    bool found = false;
    ForEachRootableKind(state, [&](EntityTypeRecord& record) {
        // The visit cannot be broken off from inside, so the test of found also ends the loops of
        // the remaining kinds at once. With the head at 100, a plant at 119 is found and one at
        // 120 is not.
        for (EntityIterator it = record.begin(), end = record.end(); !found && !(it == end); ++it)
            found = std::abs(it->position.x - hx) < kSearchReach;
    });
    return found;
}

void WildBoar::rootUp(TreeGameState& state) {
    const vec2 nose = WildBoarJoint(mesh, animator._noseJointI, position);
    // Heard only when the boar is in view. The box is still that of the step before, as update()
    // renews it after the rooting.
    if (state.audio != nullptr && state.isRectOnScreen(boundsMin, boundsMax)) state.audio->playChewing(state);
    std::map<EntityType, BPGain> gains;
    int32_t total = 0;
    ForEachRootableKind(state, [&](EntityTypeRecord& record) {
        EntityInfo& kind = *record.info;
        for (EntityIterator it = record.begin(), end = record.end(); !(it == end); ++it) {
            const vec2 d = it->position - nose;
            // Compares squares to save the root: a plant (24, 31) from the nose gives 1537, under
            // 1600, and is taken. Written as a negated "less than", it also skips a distance that
            // is not a number.
            if (!(glm::dot(d, d) < kRootingReach * kRootingReach)) continue;
            // The worth of the moment: a second plant of the kind may pay less than the first.
            const int32_t points =
                kind.currentCost(state.settings.evolutions) / std::max(kind.countPerPlacement, 1);
            // Only a new mark pays: a plant someone else has just taken is not paid twice.
            if (!MarkForRemoval(state, record.type, *it)) continue;
            // The entry is made only once a mark has succeeded, so kinds without a paid plant do
            // not appear in the gains. The points are for a single plant: a cost of 52 with 5 to a
            // placement gives 10, the rest being dropped.
            BPGain& gain = gains[record.type];
            gain.count += 1;
            gain.bp += points;
            total += points;
        }
        // Marked plants are removed only after the loop over their kind, so its iterators never
        // walk over a container that is being emptied.
        if (record.processPendingDeletions) record.processPendingDeletions();
    });
    // Plants worth nothing may have been marked and removed all the same; there is just no gain to
    // register.
    if (total <= 0) return;
    LOG_DEBUG("A wild boar rooted up {:d} points' worth of plants", total);
    state.registerBPGainedFromActivity(
        gains, static_cast<int>(WildBoarValues(state).extraPlantPoints), EntityType::WildBoar, Activity::Dig,
        false, vec2(nose.x, nose.y - kWildBoarTextAboveNose), kWildBoarTextSeconds, Activity::Dig);
}

// ---------------------------------------------------------------------------------------------------
// The player
// ---------------------------------------------------------------------------------------------------

bool WildBoar::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    // The box reaches up from the root, so a click below the feet misses.
    if (point.x < position.x - kWildBoarClickHalfWidth * scale ||
        point.x > position.x + kWildBoarClickHalfWidth * scale ||
        point.y < position.y - kWildBoarClickHeight * scale || point.y > position.y)
        return false;
    if (InDeepWater(animator.waterSurfaceY, position.y, kDeepWater) && !state.isEraserSelected())
        return false;
    if (isRooting()) return false; // not even the eraser reaches a rooting boar
    // A test must change nothing, so it leaves before the eraser and before the action is set.
    if (testOnly) return true;
    if (ClickWithEraser(state, EntityType::WildBoar, *this) == EraserClick::Removed) return true;
    // A click asks neither for food under the head nor for the yearly allowance. Clearing hasAte
    // lets the coming eating phase root.
    animator.setAction(WildBoarAction::MoveHeadToGround);
    hasAte = false;
    return true;
}

// Only the x of the point counts; the height comes from the ground.
void WildBoar::setPosition(TreeGameState& state, const vec2& point) {
    PlaceWalkerOnGround(state, mesh, animator, point.x);
}

} // namespace Process
