/*
 * Moves a winged hunter through a small state machine: wait in the air, dart or chase, and hide
 * while winter is too strong. update runs the current state's step, then lets winter override the
 * result, and only then refreshes bounds and facing. hover chooses the next aim and may ask
 * searchPrey for a victim; fly moves towards the aim, follows a living victim and settles the
 * catch. They hand over through currentState and the target type and id, which a click can also
 * set between steps. y grows downwards here, so a smaller y is higher.
 */
#include "entities/invertebrates/Dragonfly.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "audio/AudioManager.h"
#include "base/Log.h"
#include "entities/AnimalKit.h"
#include "entities/KindVisit.h"
#include "entities/invertebrates/FlyingInsect.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/WaterBody.h"
#include "parameters/GameParameters.h"
#include "parameters/Path.h"
#include "parameters/Random.h"
#include "registry/EntityTypeRecord.h"

#include <algorithm>
#include <cmath>

namespace Process {

namespace {

using T = EntityType;

// Half extents of the box around position, 54 by 40 in full; clicks and the on-screen test for the
// eating sound use it.
constexpr float kDragonflyHalfWidth = 27.0f;
constexpr float kDragonflyHalfHeight = 20.0f;
// A dart goes up to this far to either side, and ends 100 to 500 above the ground or a pond.
constexpr float kDartReach = 700.0f;
constexpr float kDartLowest = 100.0f;
constexpr float kDartHighest = 500.0f;
constexpr float kClickMargin = 10.0f;

// Returned by reference because hover spends the kind's yearly allowance through it.
EntityInfo& DragonflyInfo(TreeGameState& state) {
    return state.parameters.animals.dragonfly.info;
}

// The ground point at x, raised to the surface of the first pond whose span holds it (ends included).
vec2 DartFloorAt(GameWorld& world, float x) {
    vec2 point = world.ground().path.pointAtX(x);
    for (const WaterBody& pond : world.entityVector<WaterBody>(T::WaterBody)) {
        if (pond.positionWest.x <= point.x && point.x <= pond.positionEast.x) {
            // min picks the higher of the two: ground at y 50 under a surface at 20 gives 20,
            // while a surface lying below the ground point changes nothing.
            point.y = std::min(point.y, pond.surfaceY);
            break;
        }
    }
    return point;
}

} // namespace

// lastState keeps its default None, so the first update counts Hovering as newly entered and draws
// the first waiting time.
bool Dragonfly::Spawn(TreeGameState& state, bool fromAnimalList, const vec2&, float) {
    Dragonfly& d = state.world.container<Dragonfly>(T::Dragonfly).addEntity<Dragonfly>();
    Random& random = state.world.random;
    d.position = InsectSpawnPoint(state, fromAnimalList, DragonflyInfo(state), SpawnGround::AtX, true);
    d.lastPosition = d.targetPosition = d.position;
    // Drawn per dragonfly, so they vanish and return at different winter amounts rather than all
    // at once.
    d.maxWinterAmount = random.uniform(0.2f, 0.8f);
    const float u = random.uniform(0.0f, 1.0f);
    d.currentState = State::Hovering;
    d.speed = kSpeed;
    d.directionX = u < 0.5f ? -1.0f : 1.0f;
    d.size = random.uniform(0.9f, 1.0f);
    // Visible and clickable before its first step.
    d.boundsMin = d.position - vec2(kDragonflyHalfWidth, kDragonflyHalfHeight);
    d.boundsMax = d.position + vec2(kDragonflyHalfWidth, kDragonflyHalfHeight);
    LOG_DEBUG("A dragonfly came in at ({:.0f}, {:.0f})", d.position.x, d.position.y);
    return true;
}

void Dragonfly::update(TreeGameState& state) {
    lastPosition = position;
    // Must be compared before lastState is overwritten. A state set during one step, or by a
    // click, therefore counts as entered in the next update, for that one step only.
    const bool entered = currentState != lastState;
    if (entered) lastStateSwitchT = state.world.t;
    lastState = currentState;

    switch (currentState) {
    case State::None:
        // lastState was just set to None, so the next step sees Hovering as entered and draws a
        // wait.
        currentState = State::Hovering;
        break;
    case State::Hovering:
        hover(state, entered);
        break;
    case State::FlyingToTargetPosition:
        fly(state);
        break;
    case State::Hibernate:
        if (maxWinterAmount >= state.winterAmount) currentState = State::Hovering;
        break;
    }
    // Runs after the switch, so winter also cuts short a dart or chase begun in this step. Waking
    // needs the threshold at or above the winter amount and hiding needs it below, so one step
    // cannot do both.
    if (currentState != State::Hibernate && maxWinterAmount < state.winterAmount)
        currentState = State::Hibernate;

    if (currentState == State::Hibernate) {
        Hide(*this);
    } else {
        boundsMin = position - vec2(kDragonflyHalfWidth, kDragonflyHalfHeight);
        boundsMax = position + vec2(kDragonflyHalfWidth, kDragonflyHalfHeight);
    }
    // With x unchanged, as while hovering or flying straight up, it keeps its last facing.
    if (position.x != lastPosition.x) directionX = position.x > lastPosition.x ? 1.0f : -1.0f;
}

void Dragonfly::hover(TreeGameState& state, bool entered) {
    const float now = state.world.t;
    Random& random = state.world.random;
    // Drawn once per hover; a new draw every step would keep pushing the moment of departure away.
    if (entered) nextMoveToTargetT = now + random.uniform(0.1f, 1.5f);
    if (now < nextMoveToTargetT) return;

    EntityInfo& info = DragonflyInfo(state);
    if (HasAutoActivityLeft(info)) {
        searchPrey(state);
        // A search that finds nothing costs no allowance.
        if (targetEntityType != T::None) UseAutoActivity(info);
    }
    // The random aim is set even when prey was found: fly replaces it with the prey's position
    // each step, so it counts only if the prey is gone by then.
    currentState = State::FlyingToTargetPosition;
    targetPosition = DartFloorAt(state.world, position.x + random.uniform(-kDartReach, kDartReach));
    const float west = info.dynamicInfo.habitatEdgeWest;
    const float east = info.dynamicInfo.habitatEdgeEast;
    // Beyond an edge and aiming further out: the aim is mirrored back into the range.
    if (position.x > east && targetPosition.x > east) {
        // With the edge at 1000, an aim of 1300 becomes 700. A dart that starts inside the range
        // is not mirrored and may end outside it.
        targetPosition.x = 2.0f * east - targetPosition.x;
    } else if (position.x < west && targetPosition.x < west) {
        targetPosition.x = 2.0f * west - targetPosition.x;
    }
    // From 100 to 500 above the floor, drawn from its lower end up.
    targetPosition.y += random.uniform(-kDartLowest, -kDartHighest);
}

void Dragonfly::fly(TreeGameState& state) {
    Entity* prey = nullptr;
    if (targetEntityType != T::None) {
        // Looked up anew by type and id each step, so no pointer to an entity is kept from one
        // step to the next.
        prey = FindLiving(state, targetEntityType, targetEntityId);
        if (prey != nullptr) {
            targetPosition = prey->position;
        } else {
            currentState = State::Hovering;
            targetEntityType = T::None;
            targetEntityId = 0;
        }
    }
    // Unlike the other flying insects it tells its arrival from where the move took it, so it reaches a
    // point (and takes a prey) in the step that brings it within two steps of it. The step's own
    // movement turns it, below in update.
    const float reach = 2.0f * speed * state.stepLength;
    // With a step of 0.01 and speed 380 it moves 3.8 and reach is 7.6: from 11 away it ends 7.2
    // away and has arrived. Overshooting a nearer point does no harm, since 3.8 past it is still
    // within reach.
    const vec2 toAim = targetPosition - position;
    const float distance = std::sqrt(toAim.x * toAim.x + toAim.y * toAim.y);
    // Already on the point: no way to go, and it has arrived.
    if (distance > 0.0f) position += toAim / distance * (speed * state.stepLength);
    const vec2 left = targetPosition - position;
    // Written as a negation so that a distance that is not a number also counts as not arrived.
    if (!(left.x * left.x + left.y * left.y < reach * reach)) return;

    if (prey != nullptr) {
        const EntityType preyType = targetEntityType;
        const PreyTaken taken =
            TakePrey(state, preyType, *prey, state.parameters.animals.dragonfly.extraHuntingPoints);
        // Sound and points depend on TakePrey reporting success; the chase ends below either way.
        if (taken.taken) {
            if (state.audio != nullptr && state.isRectOnScreen(boundsMin, boundsMax))
                state.audio->playFishEating(state);
            state.registerBPGainedFromActivity(taken.award, T::Dragonfly, Activity::Hunt, preyType, false,
                                               position, 1.5f, Activity::Hunted, taken.award);
        }
    }
    targetEntityType = T::None;
    targetEntityId = 0;
    currentState = State::Hovering;
}

void Dragonfly::searchPrey(TreeGameState& state) {
    nextHuntT = state.world.t + state.world.random.uniform(0.4f, 0.8f);
    for (const EntityType kind : {T::Housefly, T::Mosquito}) {
        // A mosquito is looked for only while it chases nothing: a click keeps its prey unless a fly
        // is in reach.
        if (kind == T::Mosquito && targetEntityType != T::None) return;
        ForEachLivingOfKind(state, kind, [&](Entity& prey, uint64_t id) {
            const vec2 d = prey.position - position;
            // Compares squares to spare the root. An offset of (360, 480) gives exactly 360000,
            // which is not less, so that prey is passed over.
            if (!(d.x * d.x + d.y * d.y < kPreyReach * kPreyReach)) return true;
            targetPosition = prey.position;
            targetEntityType = kind;
            targetEntityId = id;
            currentState = State::FlyingToTargetPosition;
            // false ends the walk at the first prey in reach; true goes on to the next.
            return false;
        });
        if (targetEntityType == kind) return;
    }
}

bool Dragonfly::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    // The margin widens the box to 74 by 60, making a small, fast target easier to hit.
    const vec2 low = boundsMin - vec2(kClickMargin);
    const vec2 high = boundsMax + vec2(kClickMargin);
    if (point.x < low.x || point.x > high.x || point.y < low.y || point.y > high.y) return false;
    // A test only reports the hit; it must return before the eraser or the hunt changes anything.
    if (testOnly) return true;
    if (ClickWithEraser(state, T::Dragonfly, *this) == EraserClick::Removed) return true;
    searchPrey(state);
    return true;
}

void CheckDragonfliesAfterLoading(TreeGameState& state) {
    EntityVectorV2& dragonflies = state.world.untypedContainer(T::Dragonfly);
    // The container is untyped, so its class is checked before the elements are read as
    // dragonflies.
    if (!dragonflies.holdsClass<Dragonfly>()) return;
    for (int i = 0; i < dragonflies.size(); ++i) {
        Dragonfly& d = dragonflies.at<Dragonfly>(i);
        KeepLivingReference(state, d.targetEntityType, d.targetEntityId, {T::Housefly, T::Mosquito},
                            "prey of a dragonfly");
    }
}

const char* DragonflyStateToString(Dragonfly::State state) {
    switch (state) {
    case Dragonfly::State::None:
        return "None";
    case Dragonfly::State::Hovering:
        return "Hovering";
    case Dragonfly::State::FlyingToTargetPosition:
        return "FlyingToTargetPosition";
    case Dragonfly::State::Hibernate:
        return "Hibernate";
    }
    return "Unknown";
}

// Matches against DragonflyStateToString, so each spelling lives in one place. A new state needs
// both a case there and an entry in this list, or its name reads back as None, which update turns
// into Hovering.
Dragonfly::State DragonflyStateFromString(std::string_view name) {
    for (const Dragonfly::State s :
         {Dragonfly::State::Hovering, Dragonfly::State::FlyingToTargetPosition, Dragonfly::State::Hibernate})
        if (name == DragonflyStateToString(s)) return s;
    return Dragonfly::State::None;
}

} // namespace Process
