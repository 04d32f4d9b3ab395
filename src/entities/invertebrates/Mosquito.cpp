/*
 * Steers a blood-feeding insect through search, approach and bite, and gives its states names for
 * the saved record. Both update entries hand the same phase table to the shared targeting step,
 * and the phase methods move the insect on by writing currentState. The search settles on a
 * target, the approach fixes an anchor inside that target's box, and the bite reuses this anchor
 * to stay attached. Between steps the target is kept as a type and an id and looked up again each
 * time, so a host that has gone sends the insect back to aimless flight.
 */
#include "entities/invertebrates/Mosquito.h"

#include "TreeGameState.h"
#include "entities/AnimalKit.h"
#include "entities/invertebrates/TargetingInsectStep.h"
#include "entities/terrain/Ground.h"
#include "parameters/GameParameters.h"
#include "parameters/Path.h"

#include <cmath>
#include <vector>

namespace Process {

namespace {

using T = EntityType;
using MosquitoPhase = Mosquito::State;

// A mammal more than this far below the ground line at its own offset is in a burrow, out of reach.
constexpr float kBurrowDepth = 60.0f;
// The pursuit speed starts here and acts as a floor: a host moving at 20 would give only 28, so 40
// stands.
constexpr float kFirstSpeedTowardsHost = 40.0f;
constexpr float kSpeedTowardsSundew = 140.0f;
// It keeps up with a running host, a little faster than the host itself.
constexpr float kHostSpeedFactor = 1.4f;
// An aim this far below the ground line cannot be reached in flight.
constexpr float kAimBelowGround = 10.0f;
// The stretch either side of the aim over which it keeps a bound on the ground.
constexpr float kAimBoundReach = 64.0f;

} // namespace

// The point and the value are ignored; fromAnimalList is passed on to the shared placement. The
// state is set by hand because a new mosquito starts in None, which is not a flying state.
bool Mosquito::Spawn(TreeGameState& state, bool fromAnimalList, const vec2&, float) {
    const EntityInfo& kind = *state.entityInfo(T::Mosquito);
    Mosquito& mosquito = state.world.container<Mosquito>(T::Mosquito).addEntity<Mosquito>();
    SetInsectLoose(state, mosquito, fromAnimalList, kind, SpawnGround::AtX);
    mosquito.currentState = MosquitoPhase::FlyingAimlessly;
    return true;
}

bool Mosquito::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    return InsectEraserClick(state, T::Mosquito, *this, point, testOnly);
}

// ---------------------------------------------------------------------------------------------------
// One step
// ---------------------------------------------------------------------------------------------------

const TargetingInsectPhases<Mosquito> Mosquito::kOwnPhases{
    MosquitoPhase::FlyingTowardsPrey, MosquitoPhase::SuckingBlood, &Mosquito::searchForHost,
    &Mosquito::flyToHost, &Mosquito::suckBlood};

void Mosquito::update(TreeGameState& state) {
    StepTargetingInsect(state, *this, T::Mosquito, kOwnPhases);
}

void Mosquito::updateContainer(TreeGameState& state, EntityVectorV2& insects) {
    StepTargetingInsects(state, insects, T::Mosquito, kOwnPhases);
}

void Mosquito::searchForHost(TreeGameState& state) {
    // One buffer for the whole run, emptied before each search, so searching does not allocate.
    static std::vector<InsectTarget> candidates;
    candidates.clear();
    const Path& ground = state.world.ground().path;
    for (EntityTypeRecord& record : state.world.entityTypeRecords()) {
        // The description is dereferenced just below, so a record without one has to be passed
        // over first.
        if (record.hasNoContainer || record.info == nullptr) continue;
        if (!record.info->hasAttribute(EntityAttribute::Mammal)) continue;
        const EntityIterator end = record.end();
        for (EntityIterator it = record.begin(); !(it == end); ++it) {
            Entity& animal = *it;
            if (std::abs(animal.position.x - position.x) > kHostReach) continue;
            // World y grows downwards. With the ground line at y 500, an animal at 560 still
            // counts and one at 561 does not. Height above the ground is not limited here.
            if (animal.position.y > kBurrowDepth + ground.pointAtDistance(animal.groundOffset).y) continue;
            candidates.emplace_back(record.type, record.idOfEntity(animal));
        }
    }
    // Sundews join the same list as the mammals, so one pick decides between both kinds.
    AddSundewsNear(state.world, position.x, kHostReach, candidates);
    if (PickInsectTarget(state, *this, candidates)) currentState = MosquitoPhase::FlyingTowardsPrey;
}

// Runs each step of the approach; entered marks the step on which the anchor and the starting
// speed are set. The outcome is arrival, a lost host, or giving up on an aim too deep in the
// ground.
void Mosquito::flyToHost(TreeGameState& state, bool entered) {
    if (entered) {
        targetAnchorPoint = vec2(0.5f, 0.5f);
        speedTowardsTarget = kFirstSpeedTowardsHost;
        if (targetEntityType == T::Sundew) {
            targetAnchorPoint = SundewTipAnchor(state.world, targetEntityId, targetAnchorPoint);
        } else {
            // Two separate statements fix the order of the draws, which C++ would leave open
            // between constructor arguments. The first draw is the vertical share, the second the
            // horizontal one.
            Random& random = state.world.random;
            const float a = random.uniform(0.2f, 0.6f);
            const float b = random.uniform(0.3f, 0.7f);
            targetAnchorPoint = vec2(b, a);
        }
    }
    const Entity* host = FindLiving(state, targetEntityType, targetEntityId);
    if (host == nullptr) {
        currentState = MosquitoPhase::FlyingAimlessly;
        return;
    }
    vec2 aim = PointInBounds(*host, targetAnchorPoint);
    KeepAbovePonds(state.world, aim);
    // Because the result is stored and fed back into the maximum, the speed towards a mammal never
    // falls during one approach: a host running at 50 raises it to 70, and it stays 70 when the
    // host stops.
    const float speed = targetEntityType == T::Sundew
                            ? kSpeedTowardsSundew
                            : std::max(kHostSpeedFactor * std::abs(host->speed), speedTowardsTarget);
    speedTowardsTarget = speed;
    if (FlyTowards(state, *this, aim, speed)) currentState = MosquitoPhase::SuckingBlood;
    // Where the kept bound shows the aim shallow enough, no point of the ground can show it deeper.
    const Path& ground = state.world.ground().path;
    if (aimBound.keepsWithinDepth(ground, aim, kAimBelowGround, kAimBoundReach)) return;
    const vec2 groundUnderAim = ground.closestPointNearX(aim);
    // This comes after the arrival check and overrides it, so an aim too deep cancels a bite even
    // on the step that reached it. With the ground at y 300, an aim at 310 passes and one at 311
    // is dropped.
    if (aim.y - groundUnderAim.y > kAimBelowGround) currentState = MosquitoPhase::FlyingAimlessly;
}

// Holds the mosquito on its anchor while the host moves. Losing the host before the time is up
// ends the bite unpaid.
void Mosquito::suckBlood(TreeGameState& state) {
    const Entity* host = FindLiving(state, targetEntityType, targetEntityId);
    if (host == nullptr) {
        currentState = MosquitoPhase::FlyingAimlessly;
        return;
    }
    directionX = host->directionX;
    position = PointInBounds(*host, targetAnchorPoint);
    KeepAbovePonds(state.world, position);
    if (state.world.t - lastStateSwitchT > kBiteSeconds) {
        // Leaving the state in the same step as the payment keeps a bite from being paid twice.
        currentState = MosquitoPhase::FlyingAimlessly;
        const int points = static_cast<int>(state.parameters.animals.mosquito.bitePoints);
        state.registerBPGainedFromActivity(points, T::Mosquito, Activity::SuckBlood, targetEntityType, false,
                                           position, 1.5f, Activity::None, 0);
    }
}

// ---------------------------------------------------------------------------------------------------
// State names
// ---------------------------------------------------------------------------------------------------

const char* MosquitoStateToString(Mosquito::State state) {
    switch (state) {
    case MosquitoPhase::None:
        return "None";
    case MosquitoPhase::FlyingAimlessly:
        return "FlyingAimlessly";
    case MosquitoPhase::FlyingTowardsPrey:
        return "FlyingTowardsPrey";
    case MosquitoPhase::SuckingBlood:
        return "SuckingBlood";
    case MosquitoPhase::Hibernate:
        return "Hibernate";
    case MosquitoPhase::StuckInSpiderWeb:
        return "StuckInSpiderWeb";
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return "Unknown";
}

// Inverse of the function above, matching against its output so the two cannot drift apart. None
// is left out of the list because it shares the fallback with unrecognised names.
Mosquito::State MosquitoStateFromString(std::string_view name) {
    for (const MosquitoPhase state :
         {MosquitoPhase::FlyingAimlessly, MosquitoPhase::FlyingTowardsPrey, MosquitoPhase::SuckingBlood,
          MosquitoPhase::Hibernate, MosquitoPhase::StuckInSpiderWeb})
        if (name == MosquitoStateToString(state)) return state;
    return MosquitoPhase::None;
}

} // namespace Process
