#include "entities/birds/BirdOfPrey.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "audio/AudioManager.h"
#include "base/Log.h"
#include "base/ProcessReset.h"
#include "entities/AnimalKit.h"
#include "entities/mammals/Squirrel.h"
#include "entities/terrain/Ground.h"
#include "entities/trees/Tree.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"
#include "serialization/EntityNames.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Process {

namespace {

using Action = BirdOfPrey::Action;

// A bird only hunts by itself from high enough up, and not twice within this many seconds.
constexpr float kBirdOfPreyHuntCeilingY = -300.0f;
constexpr float kBirdOfPreyHuntSpacing = 0.5f;
// The floor: this far above the ground, except within this distance of its aim point.
constexpr float kBirdOfPreyFloorClearance = 20.0f;
constexpr float kBirdOfPreyAimSlack2 = 25.0f * 25.0f;
// The stretch either side of it over which it keeps a bound on the ground: it flies fast and high.
constexpr float kBirdOfPreyGroundReach = 256.0f;
// Beyond this distance in x a bird flying to its perch keeps cruising.
constexpr float kBirdOfPreyApproachX = 1000.0f;
// A dive on a prey whose aim point lies deeper than this under the ground line (a burrow) ends.
constexpr float kBirdOfPreyBurrowDepth = 10.0f;
// A bird's box around its position.
constexpr float kBirdOfPreyHalfWidth = 60.0f;
constexpr float kBirdOfPreyTop = 100.0f;
constexpr float kBirdOfPreyBottom = 20.0f;
constexpr float kBirdOfPreyHeavyBottom = -10.0f;
// The bob of a flying bird, in step with its wings.
constexpr float kBirdOfPreyBob = 9.0f;
constexpr float kBirdOfPreyBobPhase = 0.65f;
constexpr float kBirdOfPreyTwoPi = 6.2831855f;
// Spawned by the world: this high up.
constexpr vec2 kBirdOfPreySpawnHeights{-300.0f, -700.0f};

constexpr std::array<const char*, 7> kBirdOfPreyActionNames = {
    "None", "FlyUp", "Flying", "FlyingToBranch", "Sitting", "Diving", "Captured"};

bool IsFreeOrFlying(Action action) {
    return action == Action::Flying || action == Action::Sitting;
}

// Whether the mesh's joints are those of `file`, by name, in the same places.
bool BirdOfPreyJointsNamedAs(const Mesh& mesh, const Mesh& file) {
    return file.joints.empty() ||
           std::equal(mesh.joints.begin(), mesh.joints.end(), file.joints.begin(), file.joints.end(),
                      [](const Joint& a, const Joint& b) { return a.name == b.name; });
}

} // namespace

const char* BirdOfPreyActionToString(BirdOfPrey::Action action, bool withCaptured) {
    const auto i = static_cast<std::size_t>(action);
    const std::size_t count =
        withCaptured ? kBirdOfPreyActionNames.size() : kBirdOfPreyActionNames.size() - 1;
    return i < count ? kBirdOfPreyActionNames[i] : "Unknown";
}

BirdOfPrey::Action BirdOfPreyActionFromString(std::string_view name, bool withCaptured) {
    const std::size_t count =
        withCaptured ? kBirdOfPreyActionNames.size() : kBirdOfPreyActionNames.size() - 1;
    for (std::size_t i = 0; i < count; ++i)
        if (name == kBirdOfPreyActionNames[i]) return static_cast<BirdOfPrey::Action>(i);
    return Action::None;
}

PerchCandidates& BirdOfPreyPerchBuffer() {
    // Cleared before every search: nothing to put back between tests.
    static PerchCandidates buffer;
    return buffer;
}

// ---------------------------------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------------------------------

bool BirdOfPrey::meshUsable() const {
    return CheckBirdMesh(mesh, rules().meshNeeds).empty();
}

vec2 BirdOfPrey::grip() {
    if (!meshUsable()) return position;
    return PosedJoint(posedMesh(), rules().gripJoint, position);
}

uint64_t BirdOfPrey::ownId(TreeGameState& state) {
    EntityVectorV2& container = state.world.untypedContainer(rules().type);
    if (!ContainerHolds(container, this)) return 0;
    const int64_t index = (reinterpret_cast<const std::byte*>(this) -
                           reinterpret_cast<const std::byte*>(container.rawBegin())) /
                          static_cast<int64_t>(container.entityByteSize());
    return container.idOfEntityAtIndex(static_cast<int>(index));
}

void BirdOfPrey::dressMesh(TreeGameState& state) {
    const BirdOfPreyRules& kind = rules();
    mesh = state.loadMesh(kind.meshFile, 1.0f);
    if (const std::string problem = CheckBirdMesh(mesh, kind.meshNeeds); !problem.empty()) {
        LOG_ERROR("The {:s} is not drawn: its mesh '{:s}' is unusable ({:s})", EntityTypeToString(kind.type),
                  kind.meshFile, problem);
        return;
    }
    mesh.scaleUniform(kind.meshScale);
    // Modelled facing west.
    if (directionX > 0.0f) mesh.mirrorX();
    mesh.pose = mesh.joints;
    posePending = false;
}

void BirdOfPrey::placeNew(TreeGameState& state, bool fromAnimalList) {
    Random& random = state.world.random;
    const float a = random.range(-100.0f, 100.0f);
    const float b = random.range(-100.0f, 100.0f);
    position = state.clampToWorldX() + vec2(b, a);
    if (!fromAnimalList) {
        const EntityInfo& info = rules().info(state);
        const float y = random.uniformIn(kBirdOfPreySpawnHeights);
        const float x = random.range(info.dynamicInfo.habitatEdgeWest, info.dynamicInfo.habitatEdgeEast);
        position = vec2(x, y);
    }
    directionX = random.range(0.0f, 1.0f) >= 0.5f ? 1.0f : -1.0f;
    dressMesh(state);
    pose(state);
    animationCycleOffset = random.range(0.0f, 1.0f);
    LOG_DEBUG("A {:s} took wing at ({:.0f}, {:.0f})", EntityTypeToString(rules().type), position.x,
              position.y);
}

void BirdOfPrey::afterReading(TreeGameState& state) {
    posePending = false; // the saved mesh is posed
    const BirdOfPreyRules& kind = rules();
    if (!meshUsable()) {
        const std::string problem = CheckBirdMesh(mesh, kind.meshNeeds);
        LOG_ERROR("The saved mesh of a {:s} is unusable ({:s}): dressed afresh from '{:s}'",
                  EntityTypeToString(kind.type), problem, kind.meshFile);
    } else if (BirdOfPreyJointsNamedAs(mesh, state.loadMesh(kind.meshFile, 1.0f))) {
        return;
    } else {
        // Its joints are read by their places (the talons, the face, the tail): a mesh saved from an
        // older file with its joints in other places would hold its prey by the wrong joint or face
        // backwards.
        LOG_INFO("A {:s} was saved with an older mesh: dressed afresh from '{:s}'",
                 EntityTypeToString(kind.type), kind.meshFile);
    }
    dressMesh(state);
    pose(state);
}

// ---------------------------------------------------------------------------------------------------
// One step
// ---------------------------------------------------------------------------------------------------

void BirdOfPrey::update(TreeGameState& state) {
    const BirdOfPreyRules& kind = rules();
    const float t = state.world.t;
    if (action != previousAction) actionT = 0.0f;
    previousAction = action;

    EntityInfo& info = kind.info(state);
    // A bird that carries its prey (flying on while no perch will do) takes no other: a dive would
    // leave the one it holds hanging in the air and snatch the next before it reached it.
    if (IsFreeOrFlying(action) && !isCarrying() && position.y < kBirdOfPreyHuntCeilingY &&
        HasAutoActivityLeft(info) && t - lastHuntT > kBirdOfPreyHuntSpacing) {
        UseAutoActivity(info);
        lastHuntT = t;
        action = Action::Diving;
        actionT = 0.0f;
        dive(state);
    } else {
        switch (action) {
        case Action::Flying:
            fly(state);
            break;
        case Action::FlyingToBranch:
            flyToBranch(state);
            break;
        case Action::Sitting:
            sit(state);
            break;
        case Action::Diving:
            dive(state);
            break;
        case Action::Captured:
            hangFromCaptor(state);
            break;
        case Action::None:
        case Action::FlyUp:
            break;
        }
    }
    actionT += state.stepLength;
    if (action != Action::Captured) pose(state);
    keepAboveFloor(state);
    carry(state);
    boundsMin = vec2(position.x - kBirdOfPreyHalfWidth, position.y - kBirdOfPreyTop);
    boundsMax = vec2(position.x + kBirdOfPreyHalfWidth, position.y + kBirdOfPreyBottom);
}

void BirdOfPrey::fly(TreeGameState& state) {
    const BirdOfPreyRules& kind = rules();
    if (actionT == 0.0f) {
        timesReachedHabitatEdge = 0;
        maxHabitatEdgeCount = 1;
    }
    if (TurnAtRangeEdge(kind.info(state), directionX, position.x, mesh)) timesReachedHabitatEdge += 1;
    const vec2 aim = CruiseAim(state, position, directionX, kind.cruiseHeight);
    position = FlyTowards(position, aim, kind.speed, state.stepLength);
    if (timesReachedHabitatEdge >= maxHabitatEdgeCount) action = Action::FlyingToBranch;
}

void BirdOfPrey::flyToBranch(TreeGameState& state) {
    const BirdOfPreyRules& kind = rules();
    const float dt = state.stepLength;
    if (actionT == 0.0f) {
        PerchRef chosen;
        if (!ChoosePerch(state, PerchRule{}, BirdOfPreyPerchBuffer(), chosen)) {
            action = Action::Flying;
            return;
        }
        targetTreeEntityType = chosen.treeType;
        targetTreeId = chosen.treeId;
        targetBranchId = chosen.branchId;
        targetBranchOffset = chosen.offset;
    }
    const PerchPlace place = FindPerch(state, perch());
    if (!place) {
        // The branch broke off or its tree went: the prey is let go and the bird flies on.
        if (isCarrying()) releaseTarget(state, diveTargetEntityType, diveTargetEntityId);
        action = Action::Flying;
        return;
    }
    const vec2 p = PerchPoint(place, perch());
    if (kind.aimsAtPerch) targetPosition = p;
    FaceTowards(directionX, position.x, p.x, mesh);

    vec2 aim = p;
    const float c = std::abs(p.x - position.x);
    if (c > kBirdOfPreyApproachX) {
        const float h = FlightGroundY(state, p.x) - p.y;
        aim = CruiseAim(state, position, directionX, ApproachHeight(kind.cruiseHeight, h, c));
    }
    vec2 heading = SafeNormalize(aim - position);
    if (kind.climbsOutOfWater && InsideWaterBody(state, position)) heading = vec2(0.0f, -1.0f);
    position += heading * kind.speed * dt;

    if (glm::length(aim - position) < kind.arrivalSpeed * dt) {
        action = Action::Sitting;
        if (isCarrying()) eatCarriedPrey(state);
    }
}

void BirdOfPrey::sit(TreeGameState& state) {
    const PerchPlace place = FindPerch(state, perch());
    if (!place || actionT > 0.25f * state.parameters.game.yearDuration) action = Action::Flying;
}

void BirdOfPrey::eatCarriedPrey(TreeGameState& state) {
    const BirdOfPreyRules& kind = rules();
    const EntityType preyType = diveTargetEntityType;
    if (Entity* prey = FindLiving(state, preyType, diveTargetEntityId)) {
        const PreyTaken taken = TakePrey(state, preyType, *prey, 0.0f);
        if (taken.taken) {
            if (state.audio != nullptr && state.isRectOnScreen(boundsMin, boundsMax))
                state.audio->playChewing(state);
            LOG_DEBUG("A {:s} ate a {:s} at ({:.0f}, {:.0f}): {:d} points", EntityTypeToString(kind.type),
                      EntityTypeToString(preyType), position.x, position.y, taken.award);
            state.registerBPGainedFromActivity(taken.award, kind.type, Activity::Hunt, preyType, false,
                                               position, 1.5f, Activity::Hunted, taken.award);
        }
    }
    dropDiveTarget();
}

void BirdOfPrey::dive(TreeGameState& state) {
    const BirdOfPreyRules& kind = rules();
    const float dt = state.stepLength;
    if (actionT == 0.0f) {
        const PreyRef nearest = NearestPrey(state, kind.prey, position, kind.fishDepth, this);
        if (nearest.type == EntityType::None) {
            action = Action::Flying;
            return;
        }
        diveTargetEntityType = nearest.type;
        diveTargetEntityId = nearest.id;
        LOG_DEBUG("A {:s} dives on a {:s}", EntityTypeToString(kind.type), EntityTypeToString(nearest.type));
    }
    Entity* prey = FindLiving(state, diveTargetEntityType, diveTargetEntityId);
    if (prey == nullptr || HasEmptyBounds(*prey) ||
        (kind.fishDepth >= 0.0f && FishDeeperThan(state, diveTargetEntityType, *prey, kind.fishDepth))) {
        endDive();
        return;
    }
    const vec2 size = prey->boundsMax - prey->boundsMin;
    targetPosition = vec2(prey->boundsMin.x + 0.5f * size.x, prey->boundsMin.y + kind.aimDown * size.y);
    // A prey in its burrow cannot be taken.
    if (targetPosition.y - state.world.ground().path.closestPointNearX(targetPosition).y >
        kBirdOfPreyBurrowDepth) {
        endDive();
        return;
    }
    const vec2 g = grip();
    FaceTowards(directionX, g.x, targetPosition.x, mesh);
    // The reach is measured from the point the bird steers at its prey: a bird that steers its body
    // while its talons hang below it would otherwise hover over its prey and never reach it.
    const vec2 steered = kind.divesFromGrip ? g : position;
    const vec2 d = SafeNormalize(targetPosition - steered);
    position += d * kind.speed * dt;
    if (glm::length(targetPosition - (steered + d * kind.speed * dt)) < kind.captureSpeed * dt)
        capture(state, *prey);
}

void BirdOfPrey::capture(TreeGameState& state, Entity& prey) {
    const BirdOfPreyRules& kind = rules();
    const EntityType preyType = diveTargetEntityType;
    action = Action::FlyingToBranch;
    hasCapturedTarget = true;
    if (kind.countCapture != nullptr) kind.countCapture(state, preyType, prey);
    const auto points = static_cast<int32_t>(kind.capturePoints(state));
    LOG_DEBUG("A {:s} captured a {:s} at ({:.0f}, {:.0f})", EntityTypeToString(kind.type),
              EntityTypeToString(preyType), position.x, position.y);
    // Looked up again: the award may add entities, but never to a prey's container.
    state.registerBPGainedFromActivity(points, kind.type, Activity::Capture, preyType, false, position, 1.5f,
                                       Activity::Captured, points);
    if (Entity* held = FindLiving(state, preyType, diveTargetEntityId))
        held->setHunter(state, kind.type, ownId(state));
}

void BirdOfPrey::endDive() {
    // The prey stays named but is not held: nothing acts on a named prey that is not held (the next dive
    // chooses afresh), and a bird that gave up on a fish under the water climbs out at its own speed, as
    // one carrying a fish does, the floor rising to the water only once it names no prey.
    action = Action::Flying;
}

void BirdOfPrey::dropDiveTarget() {
    diveTargetEntityType = EntityType::None;
    diveTargetEntityId = 0;
    hasCapturedTarget = false;
}

void BirdOfPrey::hangFromCaptor(TreeGameState& state) {
    const BirdOfPreyRules& kind = rules();
    if (meshUsable()) {
        // It hangs facing its captor's way (the captor sets its facing while it carries it).
        alignFacing();
        const bool east = directionX > 0.0f;
        const int32_t root = mesh.rootJointIndex();
        mesh.pose = mesh.joints;
        mesh.applyAnimation(kind.flightAnimation, 0.0f, false, east, false, 0.0f);
        ShiftPose(mesh, position - mesh.joints[static_cast<std::size_t>(root)].position);
        posePending = false; // posed now, over any pose noted before the capture
    }
    if (FindLiving(state, captorEntityType, captorEntityId) == nullptr) setPosition(state, position);
}

void BirdOfPrey::alignFacing() {
    const BirdOfPreyRules& kind = rules();
    if (RestFacesEast(mesh, kind.frontJoint, kind.backJoint) != (directionX > 0.0f)) mesh.mirrorX();
}

void BirdOfPrey::pose(TreeGameState& state) {
    if (!meshUsable()) return;
    alignFacing();
    poseInputs.t = state.world.t;
    poseInputs.animationCycleOffset = animationCycleOffset;
    poseInputs.mirrored = directionX > 0.0f;
    poseInputs.sitting = action == Action::Sitting;
    poseInputs.position = position;
    poseInputs.sway = vec2(0.0f);
    if (poseInputs.sitting) {
        const PerchPlace place = FindPerch(state, perch());
        if (place) {
            poseInputs.sway = PerchSway(state, place, perch(), position);
            // The eagle sits where it alighted, the owl on the branch itself: it alights up to its
            // arrival reach from the point.
            if (rules().sitsOnPerchPoint) poseInputs.position = PerchPoint(place, perch());
        }
    }
    posePending = true;
}

Mesh& BirdOfPrey::posedMesh() {
    if (!posePending) return mesh;
    posePending = false;
    // Only a test cuts a mesh after its pose was noted: it is left as it is.
    if (!meshUsable()) return mesh;
    const BirdOfPreyRules& kind = rules();
    const PoseInputs& in = poseInputs;
    const int32_t root = mesh.rootJointIndex();
    const vec2 rest = mesh.joints[static_cast<std::size_t>(root)].position;
    mesh.pose = mesh.joints;
    if (in.sitting) {
        if (kind.perchAnimationPlays) {
            const float cycle = mesh.animationDuration(kind.perchAnimation);
            mesh.applyAnimation(kind.perchAnimation, cycle * in.animationCycleOffset + in.t, true,
                                in.mirrored, false, 0.0f);
        } else {
            mesh.applyAnimation(kind.perchAnimation, 0.0f, false, in.mirrored, false, 0.0f);
        }
        ShiftPose(mesh, in.position + in.sway - rest);
        return mesh;
    }
    const float cycle = mesh.animationDuration(kind.flightAnimation);
    const float time = cycle * in.animationCycleOffset + in.t;
    mesh.applyAnimation(kind.flightAnimation, time, true, in.mirrored, false, 0.0f);
    const float bob = cycle > 0.0f
                          ? kBirdOfPreyBob * std::sin(kBirdOfPreyTwoPi * time / cycle + kBirdOfPreyBobPhase)
                          : 0.0f;
    ShiftPose(mesh, in.position - rest + vec2(0.0f, bob));
    return mesh;
}

void BirdOfPrey::keepAboveFloor(TreeGameState& state) {
    const vec2 d = position - targetPosition;
    if (!(d.x * d.x + d.y * d.y > kBirdOfPreyAimSlack2)) return;
    position.y =
        HeightKeptAboveFloor(state, position, kBirdOfPreyFloorClearance,
                             diveTargetEntityType == EntityType::None, groundBound, kBirdOfPreyGroundReach);
}

void BirdOfPrey::carry(TreeGameState& state) {
    if (!isCarrying()) return;
    const BirdOfPreyRules& kind = rules();
    Entity* prey = FindLiving(state, diveTargetEntityType, diveTargetEntityId);
    if (prey == nullptr || !HangPrey(state, *prey, diveTargetEntityType, grip(), kind.hang, directionX,
                                     kind.turnsCarriedWalkers))
        dropDiveTarget();
}

// ---------------------------------------------------------------------------------------------------
// The player and the other hunters
// ---------------------------------------------------------------------------------------------------

bool BirdOfPrey::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    const BirdOfPreyRules& kind = rules();
    float bottom = position.y + kBirdOfPreyBottom;
    if (kind.higherClickWhileCarryingHeavy && isCarrying()) {
        bool heavy = diveTargetEntityType == EntityType::Deer;
        if (diveTargetEntityType == EntityType::Squirrel) {
            if (const auto* squirrel =
                    FindLivingAs<Squirrel>(state.world, EntityType::Squirrel, diveTargetEntityId))
                heavy = squirrel->hasSeed;
        }
        if (heavy) bottom = position.y + kBirdOfPreyHeavyBottom;
    }
    const bool inside = position.x - kBirdOfPreyHalfWidth < point.x &&
                        point.x < position.x + kBirdOfPreyHalfWidth &&
                        position.y - kBirdOfPreyTop < point.y && point.y < bottom;
    if (!inside) return false;
    // A bird hanging in a captor's talons is reached only by the eraser: the click goes to its captor.
    if (action == Action::Captured && !state.isEraserSelected()) return false;
    if (testOnly) return true;
    if (ClickWithEraser(state, kind.type, *this) == EraserClick::Removed) return true;
    if (hasCapturedTarget) {
        if (diveTargetEntityType != EntityType::None)
            releaseTarget(state, diveTargetEntityType, diveTargetEntityId);
        hasCapturedTarget = false;
        LOG_DEBUG("A {:s} let its prey go at a click", EntityTypeToString(kind.type));
    } else if (action != Action::Captured) {
        action = Action::Diving;
        LOG_DEBUG("A {:s} dives at a click", EntityTypeToString(kind.type));
    }
    return true;
}

void BirdOfPrey::setPosition(TreeGameState&, const vec2& point) {
    position = point;
    action = Action::Flying;
}

void BirdOfPrey::releaseTarget(TreeGameState& state, EntityType type, uint64_t id) {
    if (!hasCapturedTarget || type != diveTargetEntityType || id != diveTargetEntityId) return;
    LetGoOfPrey(state, type, id);
    dropDiveTarget();
}

// ---------------------------------------------------------------------------------------------------
// After loading
// ---------------------------------------------------------------------------------------------------

void CheckBirdsOfPreyAfterLoading(TreeGameState& state, EntityType type) {
    const EntityTypeRecord& record = state.entityTypeRecord(type);
    if (record.hasNoContainer || !record.begin) return;
    for (EntityIterator it = record.begin(), end = record.end(); it != end; ++it) {
        auto* bird = dynamic_cast<BirdOfPrey*>(&*it);
        if (bird == nullptr) return;
        const BirdOfPreyRules& kind = bird->rules();
        if (bird->diveTargetEntityType != EntityType::None || bird->diveTargetEntityId != 0) {
            const bool known =
                std::find(kind.prey.begin(), kind.prey.end(), bird->diveTargetEntityType) != kind.prey.end();
            if (!known ||
                FindLiving(state, bird->diveTargetEntityType, bird->diveTargetEntityId) == nullptr) {
                // A bird that gave up on its prey keeps it named, and the prey may be gone since: only a
                // held one that is missing is an error of the file.
                if (bird->hasCapturedTarget || !known)
                    LOG_ERROR("A saved {:s} named a prey that is not there ({:s} {:d}): dropped",
                              EntityTypeToString(type), EntityTypeToString(bird->diveTargetEntityType),
                              bird->diveTargetEntityId);
                bird->diveTargetEntityType = EntityType::None;
                bird->diveTargetEntityId = 0;
                bird->hasCapturedTarget = false;
            }
        } else {
            bird->hasCapturedTarget = false;
        }
        if (bird->action == BirdOfPrey::Action::Captured &&
            !KeepLivingReference(state, bird->captorEntityType, bird->captorEntityId, {EntityType::Eagle},
                                 "captor of a bird of prey"))
            bird->setPosition(state, bird->position);
    }
}

} // namespace Process
