#include "entities/birds/Seagull.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "base/Log.h"
#include "entities/AnimalKit.h"
#include "entities/birds/BirdAloft.h"
#include "entities/birds/FlyingBird.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/PooBall.h"
#include "model/Evolution.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"

#include <algorithm>
#include <cmath>

namespace Process {

namespace {

using T = EntityType;
using GullState = Seagull::State;

constexpr float kGullPi = 3.14159265f;
constexpr float kGullSpeed = 450.0f;
// It aims this far ahead of itself, at its cruising height over the surface there.
constexpr float kGullLookAhead = 500.0f;
// A new gull is at least this far above the surface.
constexpr float kGullLowestStart = 200.0f;
constexpr vec2 kGullIdleHeightRange{1050.0f, 1350.0f};
constexpr float kGullBobAmplitude = 2.5f;
constexpr float kGullBobPhase = 1.7f;
constexpr vec2 kGullHalfSize{86.0f, 65.0f};
// Droppings fall from this far behind the body, along the flight.
constexpr float kGullTailDistance = 60.0f;
constexpr float kGullDroppingSize = 7.0f;
// White: the dropping's four floats, as it takes them.
constexpr vec4 kGullDroppingColor{255.0f, 255.0f, 255.0f, 255.0f};
// The automatic droppings of a gull come this many years apart, at the least and the most.
constexpr vec2 kGullDroppingSpacingInYears{0.08f, 0.11f};
constexpr float kGullTextLift = 14.0f;
constexpr float kGullTextSeconds = 0.5f;

EntityVectorV2& Gulls(TreeGameState& state) {
    return state.world.container<Seagull>(T::Seagull);
}

// The stretch it glides over: its kind's range, but never beyond the unlocked world, so a range left
// wider than the land (or never set) cannot carry it out of the world.
vec2 GullRange(TreeGameState& state) {
    const DynamicEntityInfo& range = state.parameters.animals.seagull.info.dynamicInfo;
    const float worldWest = state.unlockedWorldWest();
    const float worldEast = state.unlockedWorldEast();
    const float west = std::max(range.habitatEdgeWest, worldWest);
    const float east = std::min(range.habitatEdgeEast, worldEast);
    if (!(west < east)) return vec2(worldWest, worldEast);
    return vec2(west, east);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Spawn, click and move
// ---------------------------------------------------------------------------------------------------

bool Seagull::Spawn(TreeGameState& state, bool fromAnimalList, const vec2&, float) {
    // The mesh is checked before anything is drawn from the generator or added: a gull that cannot be
    // posed is not placed (and not paid for).
    Mesh dressed;
    int32_t root = -1;
    if (!DressAloftMesh(state, kMeshFile, kMeshScale, "seagull", kMeshAnimations, dressed, root))
        return false;

    const EntityInfo& kind = state.parameters.animals.seagull.info;
    vec2 at = AloftSpawnPoint(state, fromAnimalList, kind);
    at.y = std::min(at.y, FlightGroundY(state, at.x) - kGullLowestStart);
    Seagull& gull = Gulls(state).addEntity<Seagull>();
    gull.position = at;
    gull.mesh = std::move(dressed);
    gull.currentState = GullState::FlyingAimlessly;
    Random& random = state.world.random;
    gull.directionX = random.chance(0.5f) ? 1.0f : -1.0f;
    gull.idleHeight = random.rangeIn(kGullIdleHeightRange);
    gull.flapT = random.range(0.0f, 20.0f);
    gull.rootJointI = root;
    gull.pose();
    gull.boundsMin = at - kGullHalfSize;
    gull.boundsMax = at + kGullHalfSize;
    return true;
}

bool Seagull::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    const bool inside =
        boundsMin.x < point.x && point.x < boundsMax.x && boundsMin.y < point.y && point.y < boundsMax.y;
    if (!inside) return false;
    if (testOnly) return true;
    if (ClickWithEraser(state, T::Seagull, *this) == EraserClick::Removed) return true;
    poop(state, point);
    return true;
}

void Seagull::setPosition(TreeGameState&, const vec2& point) {
    position = point;
    currentState = GullState::FlyingAimlessly;
    pose();
}

// ---------------------------------------------------------------------------------------------------
// One step
// ---------------------------------------------------------------------------------------------------

void Seagull::update(TreeGameState& state) {
    if (currentState != lastState) lastStateSwitchT = state.world.t;
    lastState = currentState;

    // A gull saved in no state hangs where it is, but it still drops.
    if (currentState == GullState::FlyingAimlessly) glide(state);

    EntityInfo& kind = state.parameters.animals.seagull.info;
    timeUntilNextAutoPoop -= state.stepLength;
    if (timeUntilNextAutoPoop < 0.0f && UseAutoActivity(kind)) {
        timeUntilNextAutoPoop =
            state.world.random.uniformIn(kGullDroppingSpacingInYears) * state.parameters.game.yearDuration;
        poop(state, std::nullopt);
    }

    boundsMin = position - kGullHalfSize;
    boundsMax = position + kGullHalfSize;
}

void Seagull::glide(TreeGameState& state) {
    const float dt = state.stepLength;
    const float aheadX = position.x + kGullLookAhead * directionX;
    const vec2 aim(aheadX, FlightGroundY(state, aheadX) - idleHeight);
    const vec2 way = SafeNormalize(aim - position);
    rotation = std::atan2(way.y, way.x);
    position = FlyTowards(position, aim, kGullSpeed, dt);

    const vec2 range = GullRange(state);
    if (position.x >= range.y && directionX > 0.0f) {
        directionX = -1.0f;
        position.x = range.y - 1.0f;
        LOG_DEBUG("A Seagull turned at the east edge at ({:.0f}, {:.0f})", position.x, position.y);
    } else if (position.x <= range.x && directionX < 0.0f) {
        directionX = 1.0f;
        position.x = range.x + 1.0f;
        LOG_DEBUG("A Seagull turned at the west edge at ({:.0f}, {:.0f})", position.x, position.y);
    }

    flapT += dt;
    // A mesh without a flight cycle (a damaged save) glides without bobbing rather than dividing by 0.
    const float cycle = mesh.animationDuration(0);
    if (cycle > 0.0f)
        position.y +=
            kGullBobAmplitude * std::sin(2.0f * kGullPi * std::fmod(flapT, cycle) / cycle - kGullBobPhase);
    pose();
}

void Seagull::pose() {
    // A mesh without its root joint (a damaged save the reader could not mend) is left unposed.
    if (!IsRootJoint(mesh, rootJointI)) return;
    poseFlapT = flapT;
    posePosition = position;
    posePending = true;
}

Mesh& Seagull::posedMesh() {
    if (!posePending) return mesh;
    posePending = false;
    // The flight cycle moves no root joint, so the pose starts from the rest joints every time; moved
    // onto the body from the pose before, it would drift away further every step.
    mesh.pose = mesh.joints;
    mesh.applyAnimation(0, poseFlapT, true, false, false, 0.0f);
    ShiftPose(mesh, posePosition - mesh.joints[static_cast<std::size_t>(rootJointI)].position);
    return mesh;
}

bool Seagull::poop(TreeGameState& state, std::optional<vec2> clickPoint) {
    const vec2 tail = position - kGullTailDistance * vec2(std::cos(rotation), std::sin(rotation));
    PooBall& ball =
        state.world.container<PooBall>(T::PooBall)
            .addEntity<PooBall>(tail, vec2(0.0f), kGullDroppingSize, kGullDroppingColor, T::Seagull, state);
    ball.comesFromClick = clickPoint.has_value();

    const float base = state.parameters.animals.seagull.poopPoints;
    float amount = base;
    vec2 textAt = tail;
    if (clickPoint) {
        if (state.isRectOnScreen(boundsMin, boundsMax)) state.lastPoopTime = state.world.t;
        amount = static_cast<float>(ClickAward(1, state.settings)) * base;
        textAt = *clickPoint;
    }
    LOG_DEBUG("A Seagull dropped a dropping at ({:.0f}, {:.0f})", tail.x, tail.y);
    state.registerBPGainedFromActivity(static_cast<int32_t>(amount), T::Seagull, Activity::Poop,
                                       clickPoint ? T::Click : T::Automatic, clickPoint.has_value(),
                                       vec2(textAt.x, textAt.y - kGullTextLift), kGullTextSeconds);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// State names
// ---------------------------------------------------------------------------------------------------

const char* SeagullStateToString(Seagull::State state) {
    switch (state) {
    case GullState::None:
        return "None";
    case GullState::FlyingAimlessly:
        return "FlyingAimlessly";
    }
    return "Unknown";
}

Seagull::State SeagullStateFromString(std::string_view name) {
    return name == SeagullStateToString(GullState::FlyingAimlessly) ? GullState::FlyingAimlessly
                                                                    : GullState::None;
}

} // namespace Process
