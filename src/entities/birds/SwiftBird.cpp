#include "entities/birds/SwiftBird.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "audio/AudioManager.h"
#include "base/Log.h"
#include "entities/AnimalKit.h"
#include "entities/birds/BirdAloft.h"
#include "entities/birds/FlyingBird.h"
#include "entities/terrain/Ground.h"
#include "parameters/GameParameters.h"
#include "parameters/Noise.h"
#include "parameters/Random.h"
#include "serialization/EntityNames.h"

#include <algorithm>
#include <cmath>

namespace Process {

namespace {

using T = EntityType;
using SwiftState = SwiftBird::State;

constexpr float kSwiftPi = 3.14159265f;
constexpr float kSwiftDegrees = 180.0f / kSwiftPi;
// What a swift chases, in the order it looks.
constexpr EntityType kSwiftPrey[] = {T::Mosquito, T::Housefly, T::Spider, T::Dragonfly};
// Seconds between two hunts of its own.
constexpr float kSwiftHuntSpacing = 3.0f;
// The share of the year after which swifts leave, winter or not.
constexpr float kSwiftSeasonEnd = 0.7f;
// Heights above the floor it keeps: a climb below the least, a descent above the most, and a steep
// climb near a cliff.
constexpr float kSwiftLowest = 200.0f;
constexpr float kSwiftHighest = 1000.0f;
constexpr float kSwiftCliffClearance = 400.0f;
constexpr float kSwiftHalfSize = 20.0f;
constexpr float kSwiftClickReach = 60.0f;
// The wing beat plays this much faster than the world's clock.
constexpr float kSwiftFlapRate = 1.1f;
// It flaps only while its climb or dive changes faster than this (units a step, per step).
constexpr float kSwiftFlapThreshold = 0.034f;

EntityVectorV2& Swifts(TreeGameState& state) {
    return state.world.container<SwiftBird>(T::SwiftBird);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Spawn and click
// ---------------------------------------------------------------------------------------------------

bool SwiftBird::Spawn(TreeGameState& state, bool fromAnimalList, const vec2&, float) {
    // The mesh is checked before anything is drawn from the generator or added: a swift that cannot be
    // posed is not placed (and not paid for).
    Mesh dressed;
    int32_t root = -1;
    if (!DressAloftMesh(state, kMeshFile, 1.0f, "swift", kMeshAnimations, dressed, root)) return false;

    const EntityInfo& kind = state.parameters.animals.swift.info;
    const vec2 at = AloftSpawnPoint(state, fromAnimalList, kind);
    SwiftBird& swift = Swifts(state).addEntity<SwiftBird>();
    swift.position = at;
    swift.lastPosition = at;
    swift.mesh = std::move(dressed);
    Random& random = state.world.random;
    swift.maxWinterAmount = random.uniform(0.2f, 0.8f);
    swift.idleHeightNoiseOffset = random.uniform(0.0f, 20.0f);
    swift.speedXNoiseOffset = random.uniform(0.0f, 20.0f);
    swift.speedYNoiseOffset = random.uniform(0.0f, 20.0f);
    swift.currentState = SwiftState::FlyingAimlessly;
    swift.overallDirectionX = random.chance(0.5f) ? 1.0f : -1.0f;
    swift.directionX = swift.overallDirectionX;
    swift.flyAngle = random.range(-45.0f, 45.0f) + (swift.overallDirectionX < 0.0f ? 180.0f : 0.0f);
    swift.rotationSpeedNoiseOffset = random.range(0.0f, 20.0f);
    swift.angleDeltaNoiseOffset = random.range(0.0f, 20.0f);
    swift.rootJointI = root;
    // Seen and clickable from the start, before its first step.
    swift.boundsMin = at - vec2(kSwiftHalfSize);
    swift.boundsMax = at + vec2(kSwiftHalfSize);
    return true;
}

bool SwiftBird::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    // A swift that is not drawn (away for the season, or off the view though its reach is not) takes
    // no click: the player cannot aim at what is not shown.
    if (isAway() || IsHidden(*this) || !state.isRectOnScreen(boundsMin, boundsMax)) return false;
    const bool inside = position.x - kSwiftClickReach < point.x && point.x < position.x + kSwiftClickReach &&
                        position.y - kSwiftClickReach < point.y && point.y < position.y + kSwiftClickReach;
    if (!inside) return false;
    if (testOnly) return true;
    if (ClickWithEraser(state, T::SwiftBird, *this) == EraserClick::Removed) return true;
    if (state.winterAmount == 0.0f) {
        LOG_DEBUG("A SwiftBird at ({:.0f}, {:.0f}) chases at a click", position.x, position.y);
        startChase();
    }
    return true;
}

void SwiftBird::startChase() {
    if (currentState == SwiftState::FlyingTowardsPrey) return;
    currentState = SwiftState::FlyingTowardsPrey;
    // The next step must see a new chase even when an empty one ended in this very step (the state
    // remembered then is already FlyingTowardsPrey): otherwise no prey is chosen and the click or the
    // hunt is lost, its clock left at the old chase's start.
    lastState = SwiftState::None;
}

// ---------------------------------------------------------------------------------------------------
// One step
// ---------------------------------------------------------------------------------------------------

void SwiftBird::update(TreeGameState& state) {
    const float t = state.world.t;
    const float dt = state.stepLength;
    lastPosition = position;
    const bool entered = currentState != lastState;
    if (entered) lastStateSwitchT = t;
    lastState = currentState;

    if (currentState == SwiftState::FlyingTowardsPrey) chase(state, entered);

    const bool outOfSeason = state.winterAmount > 0.0f || state.yearPhase > kSwiftSeasonEnd;
    steer(state, outOfSeason);

    if (currentState != SwiftState::OutsideForest) {
        const float a = flyAngle / kSwiftDegrees;
        position += kFlightSpeed * dt * vec2(std::cos(a), std::sin(a));
        if (!entered) {
            const vec2 now = position - lastPosition;
            acceleration += ((now - velocity) - acceleration) * 0.05f;
            velocity = now;
        }
        directionX = velocity.x > 0.0f ? 1.0f : -1.0f;
        pose(dt);
        boundsMin = position - vec2(kSwiftHalfSize);
        boundsMax = position + vec2(kSwiftHalfSize);
    } else {
        Hide(*this);
    }

    // Out of season it leaves once past an edge of the unlocked world and waits there; in season it
    // comes back, and the edge rule turns it into the world again.
    const bool outside = position.x > state.unlockedWorldEast() || position.x < state.unlockedWorldWest();
    if (outOfSeason && outside) {
        if (currentState != SwiftState::OutsideForest) {
            LOG_DEBUG("A SwiftBird left the forest for the season at ({:.0f}, {:.0f})", position.x,
                      position.y);
            targetEntityType = T::None;
            targetEntityId = 0;
        }
        currentState = SwiftState::OutsideForest;
        Hide(*this);
        return;
    }
    if (currentState == SwiftState::OutsideForest) {
        currentState = SwiftState::FlyingAimlessly;
        return;
    }

    EntityInfo& kind = state.parameters.animals.swift.info;
    if (currentState == SwiftState::FlyingAimlessly && t - lastHuntT > kSwiftHuntSpacing &&
        state.winterAmount == 0.0f && UseAutoActivity(kind)) {
        lastHuntT = t;
        startChase();
    }
}

void SwiftBird::chase(TreeGameState& state, bool entered) {
    if (entered) {
        const PreyRef nearest = NearestPrey(state, kSwiftPrey, position, -1.0f, this);
        targetEntityType = nearest.type;
        targetEntityId = nearest.id;
        if (targetEntityType == T::None) {
            LOG_DEBUG("A SwiftBird found no prey to chase");
            currentState = SwiftState::FlyingAimlessly;
            return;
        }
        LOG_DEBUG("A SwiftBird chases a {:s}", EntityTypeToString(targetEntityType));
    }

    Entity* prey = FindLiving(state, targetEntityType, targetEntityId);
    if (prey == nullptr || state.world.t - lastStateSwitchT > kMaxChaseSeconds) {
        if (prey != nullptr)
            LOG_DEBUG("A SwiftBird gave up its chase of a {:s}", EntityTypeToString(targetEntityType));
        targetEntityType = T::None;
        targetEntityId = 0;
        currentState = SwiftState::FlyingAimlessly;
        return;
    }

    const vec2 d = prey->position - position;
    if (glm::length(d) >= 500.0f * state.stepLength) {
        hasTargetAngle = true;
        targetAngle = std::atan2(d.y, d.x) * kSwiftDegrees;
        if (targetAngle < flyAngle - 180.0f) targetAngle += 360.0f;
        return;
    }

    if (state.audio != nullptr && state.isRectOnScreen(boundsMin, boundsMax))
        state.audio->playFishEating(state);
    const EntityType preyType = targetEntityType;
    const EntityInfo* preyKind = state.entityTypeRecord(preyType).info;
    const int32_t worth = preyKind != nullptr ? preyKind->currentCost(state.settings.evolutions) : 0;
    const PreyTaken taken =
        TakePrey(state, preyType, *prey, state.parameters.animals.swift.extraHuntingPoints);
    if (taken.taken) {
        LOG_DEBUG("A SwiftBird ate a {:s} at ({:.0f}, {:.0f})", EntityTypeToString(preyType), position.x,
                  position.y);
        state.registerBPGainedFromActivity(taken.award, T::SwiftBird, Activity::Hunt, preyType, false,
                                           position, 1.5f, Activity::Hunted, worth);
    }
    targetEntityType = T::None;
    targetEntityId = 0;
    currentState = SwiftState::FlyingAimlessly;
}

void SwiftBird::steer(TreeGameState& state, bool outOfSeason) {
    const float t = state.world.t;
    const float c = SimplexNoise1D(rotationSpeedNoiseOffset + t);
    const float turnRate = std::clamp(2.0f * c + 4.0f, 2.0f, 6.0f) * 0.66f;
    const float wander = SimplexNoise1D(2.0f * t + angleDeltaNoiseOffset) * turnRate;

    if (!outOfSeason && !hasTargetAngle) {
        if (position.x > state.unlockedWorldEast()) {
            hasTargetAngle = true;
            overallDirectionX = -1.0f;
            targetAngle = state.world.random.range(120.0f, 240.0f);
        } else if (position.x < state.unlockedWorldWest()) {
            hasTargetAngle = true;
            overallDirectionX = 1.0f;
            targetAngle = state.world.random.range(-60.0f, 60.0f);
        }
    }

    if (!hasTargetAngle) {
        const float height = FlightFloorY(state, position, 0.0f, true, floorSegments) - position.y;
        const float s = overallDirectionX;
        const float turnAround = s < 0.0f ? 360.0f : 0.0f;
        if (state.world.ground().isSteepAt(position.x) && height < kSwiftCliffClearance) {
            hasTargetAngle = true;
            targetAngle = 15.0f * s - 90.0f + turnAround;
        } else if (height < kSwiftLowest) {
            hasTargetAngle = true;
            targetAngle = 60.0f * s - 90.0f + turnAround;
        } else if (height > kSwiftHighest) {
            hasTargetAngle = true;
            targetAngle = 90.0f - 60.0f * s;
        }
    }

    if (hasTargetAngle) {
        flyAngle += targetAngle > flyAngle ? 3.0f * turnRate : -3.0f * turnRate;
        if (std::abs(flyAngle - targetAngle) < 2.01f * turnRate) hasTargetAngle = false;
    } else {
        flyAngle += wander;
        if (overallDirectionX > 0.0f) {
            flyAngle *= 0.992f;
        } else {
            flyAngle += (180.0f - flyAngle) * 0.008f;
        }
    }
}

void SwiftBird::pose(float dt) {
    // A mesh without its root joint (a damaged save the reader could not mend) is left unposed.
    if (!IsRootJoint(mesh, rootJointI)) return;
    float pitch = std::atan2(velocity.y, velocity.x);
    if (velocity.x < 0.0f) {
        pitch += kSwiftPi;
        if (pitch > kSwiftPi) pitch -= 2.0f * kSwiftPi;
    }
    float along = std::clamp((pitch + kSwiftPi / 2.0f) / kSwiftPi, 0.0f, 1.0f);
    if (directionX > 0.0f) along = 1.0f - along;

    poseInputs.position = position;
    poseInputs.along = along;
    poseInputs.lift = std::clamp((acceleration.y - 0.4f) * -1.25f, 0.0f, 1.0f);
    poseInputs.flaps = std::abs(acceleration.y) > kSwiftFlapThreshold;
    poseInputs.flapT = flapT;
    posePending = true;
    if (poseInputs.flaps) flapT += kSwiftFlapRate * dt;
}

Mesh& SwiftBird::posedMesh() {
    if (!posePending) return mesh;
    posePending = false;
    // Each pose starts again from the rest pose, so only the last step's pose is ever made.
    const std::size_t root = static_cast<std::size_t>(rootJointI);
    mesh.setAnimationStartPose(mesh.joints);
    mesh.pose = mesh.joints;
    mesh.pose[root].position = poseInputs.position;
    mesh.applyAnimation(1, poseInputs.along, false, false, false, 0.0f);
    mesh.setAnimationStartPose(mesh.pose);
    mesh.applyAnimation(0, poseInputs.lift, false, false, false, 0.0f);
    if (poseInputs.flaps) {
        mesh.setAnimationStartPose(mesh.pose);
        mesh.applyAnimation(2, poseInputs.flapT, true, false, false, 0.0f);
    }
    return mesh;
}

void CheckSwiftsAfterLoading(TreeGameState& state) {
    EntityVectorV2& swifts = state.world.untypedContainer(T::SwiftBird);
    if (!swifts.holdsClass<SwiftBird>()) return;
    for (int i = 0; i < swifts.size(); ++i) {
        SwiftBird& swift = swifts.at<SwiftBird>(i);
        KeepLivingReference(state, swift.targetEntityType, swift.targetEntityId,
                            {T::Mosquito, T::Housefly, T::Spider, T::Dragonfly}, "prey of a swift");
    }
}

// ---------------------------------------------------------------------------------------------------
// State names
// ---------------------------------------------------------------------------------------------------

const char* SwiftBirdStateToString(SwiftBird::State state) {
    switch (state) {
    case SwiftState::None:
        return "None";
    case SwiftState::FlyingAimlessly:
        return "FlyingAimlessly";
    case SwiftState::FlyingTowardsPrey:
        return "FlyingTowardsPrey";
    case SwiftState::OutsideForest:
        return "OutsideForest";
    }
    return "Unknown";
}

SwiftBird::State SwiftBirdStateFromString(std::string_view name) {
    for (const SwiftState state :
         {SwiftState::FlyingAimlessly, SwiftState::FlyingTowardsPrey, SwiftState::OutsideForest})
        if (name == SwiftBirdStateToString(state)) return state;
    return SwiftState::None;
}

} // namespace Process
