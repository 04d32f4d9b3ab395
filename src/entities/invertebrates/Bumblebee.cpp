/*
 * Steps each bumblebee through a small state machine: aimless flight until a free flower head is
 * found, flight to it, a timed drink that pays nectar, then aimless flight again, with winter rest
 * able to interrupt. The target fields and the claim on the head go together: searchForFlower
 * takes the claim before setting them, and letGoOfFlower gives up both. During a visit the head is
 * looked up by id on each step instead of being kept as a pointer, so one that has gone is
 * noticed.
 */
#include "entities/invertebrates/Bumblebee.h"

#include "TreeGameState.h"
#include "base/Log.h"
#include "entities/AnimalKit.h"
#include "entities/invertebrates/FlowerClaim.h"
#include "entities/smallplants/FlowerHead.h"
#include "serialization/EntityNames.h"

#include <cmath>
#include <vector>

namespace Process {

namespace {

using T = EntityType;
using BumblebeePhase = Bumblebee::State;

constexpr float kBumblebeeHalfSize = 15.0f;

EntityVectorV2& Bumblebees(GameWorld& world) {
    return world.container<Bumblebee>(T::Bumblebee);
}

} // namespace

bool Bumblebee::Spawn(TreeGameState& state, bool fromAnimalList, const vec2&, float) {
    const EntityInfo& kind = *state.entityInfo(T::Bumblebee);
    Bumblebee& bee = Bumblebees(state.world).addEntity<Bumblebee>();
    SetInsectLoose(state, bee, fromAnimalList, kind, SpawnGround::NearestToX, false);
    bee.boundsMin = bee.position - vec2(kBumblebeeHalfSize);
    bee.boundsMax = bee.position + vec2(kBumblebeeHalfSize);
    // lastState is still None here, so the first update sees a new state and calls
    // StartAimlessFlight.
    bee.currentState = BumblebeePhase::FlyingAimlessly;
    return true;
}

uint64_t Bumblebee::ownId(TreeGameState& state) const {
    return Bumblebees(state.world).idOfEntity(*this);
}

bool Bumblebee::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    if (!InsectEraserClick(state, T::Bumblebee, *this, point, testOnly)) return false;
    // A test click must leave the claim alone. A visiting bee that outlives a real click finds no
    // target on its next step and returns to aimless flight.
    if (!testOnly) letGoOfFlower(state);
    return true;
}

void Bumblebee::letGoOfFlower(TreeGameState& state) {
    if (targetEntityType == T::FlowerHead)
        ReleaseFlowerHead(state.world, targetEntityId, T::Bumblebee, ownId(state));
    targetEntityType = T::None;
    targetEntityId = 0;
}

// ---------------------------------------------------------------------------------------------------
// One step
// ---------------------------------------------------------------------------------------------------

void Bumblebee::update(TreeGameState& state) {
    lastPosition = position;
    // A change made during one step is noticed at the start of the next, which is also when
    // lastStateSwitchT is set. lastState has to be copied before the switch; copied after it, the
    // change would be hidden and the new state's entry work skipped.
    const bool entered = currentState != lastState;
    if (entered) lastStateSwitchT = state.world.t;
    lastState = currentState;

    switch (currentState) {
    case BumblebeePhase::None:
        currentState = BumblebeePhase::FlyingAimlessly;
        break;
    case BumblebeePhase::FlyingAimlessly:
        if (entered) StartAimlessFlight(state, *this);
        if (FlyAimlessly(state, *this, kFlight, *state.entityInfo(T::Bumblebee))) searchForFlower(state);
        break;
    case BumblebeePhase::FlyingTowardsTarget:
        flyToFlower(state, entered);
        break;
    case BumblebeePhase::Eating:
        drink(state);
        break;
    case BumblebeePhase::Hibernate:
        // This is the exact opposite of the test for falling asleep below, so a bee cannot wake
        // and doze off in one step: with maxWinterAmount at 0.3 it rests at a winterAmount of 0.31
        // and wakes at 0.3.
        if (maxWinterAmount >= state.winterAmount) currentState = BumblebeePhase::FlyingAimlessly;
        break;
    }

    // Tested after the switch, so winter overrides whatever state this step chose, even a flower
    // claimed a moment ago.
    if (currentState != BumblebeePhase::Hibernate && maxWinterAmount < state.winterAmount) {
        // Winter cuts a visit short: the flower is free for others at once.
        currentState = BumblebeePhase::Hibernate;
        letGoOfFlower(state);
    }
    if (currentState == BumblebeePhase::Hibernate) {
        // The empty box also makes render return early.
        boundsMin = boundsMax = position;
    } else {
        boundsMin = position - vec2(kBumblebeeHalfSize);
        boundsMax = position + vec2(kBumblebeeHalfSize);
    }
}

void Bumblebee::searchForFlower(TreeGameState& state) {
    // One buffer for the whole run, emptied before each search, so searching does not allocate.
    static std::vector<uint64_t> candidates;
    candidates.clear();
    FreeHeadsNear(state.world, position.x, kFlowerReach, candidates);
    if (candidates.empty()) return;
    // Three candidates give a range of 0 to 2; an empty list would give 0 to -1, hence the return
    // above.
    const int pick = state.world.random.intRange(0, static_cast<int32_t>(candidates.size()) - 1);
    FlowerHead* head = FindHead(state.world, candidates[static_cast<std::size_t>(pick)]);
    if (head == nullptr || !ClaimFlowerHead(*head, T::Bumblebee, ownId(state))) return;
    targetEntityType = T::FlowerHead;
    targetEntityId = candidates[static_cast<std::size_t>(pick)];
    currentState = BumblebeePhase::FlyingTowardsTarget;
}

// The flower the bee is after, while the claim on it is still this bee's: a head that is gone, or whose
// claim another visitor holds (a save may say so), ends the visit.
static FlowerHead* BumblebeeFlower(TreeGameState& state, const Bumblebee& bee, uint64_t ownId) {
    if (bee.targetEntityType != T::FlowerHead) return nullptr;
    FlowerHead* head = FindHead(state.world, bee.targetEntityId);
    // Claiming again on each step doubles as the check that the claim still holds, so
    // ClaimFlowerHead has to accept the bee that already has the head.
    if (head == nullptr || !ClaimFlowerHead(*head, T::Bumblebee, ownId)) return nullptr;
    return head;
}

void Bumblebee::flyToFlower(TreeGameState& state, bool entered) {
    if (entered) speedTowardsTarget = kFlightSpeed;
    const FlowerHead* head = BumblebeeFlower(state, *this, ownId(state));
    if (head == nullptr) {
        currentState = BumblebeePhase::FlyingAimlessly;
        return;
    }
    if (FlyTowards(state, *this, head->position, speedTowardsTarget)) {
        currentState = BumblebeePhase::Eating;
        LOG_DEBUG("A Bumblebee lands on a flower of a {:s}", EntityTypeToString(head->flowerType));
    }
}

void Bumblebee::drink(TreeGameState& state) {
    const FlowerHead* head = BumblebeeFlower(state, *this, ownId(state));
    if (head == nullptr) {
        currentState = BumblebeePhase::FlyingAimlessly;
        return;
    }
    position = head->position;
    // Strictly longer: a bee whose drinking began at 10.0 still drinks at 12.0 and is paid on the
    // first step after that.
    if (!(state.world.t - lastStateSwitchT > kVisitSeconds)) return;

    directionX = state.world.random.chance(0.5f) ? 1.0f : -1.0f;
    currentState = BumblebeePhase::FlyingAimlessly;
    // Whole points before the flower's multiplier.
    const float base = std::trunc(state.parameters.animals.bumblebee.nectarPoints);
    // The visit is worked out while the claim still stands; the payment then needs only the result
    // and the position.
    const NectarVisit visit = NectarOf(state, *head, base);
    letGoOfFlower(state);
    PayNectarVisit(state, T::Bumblebee, visit, position);
}

void CheckBumblebeesAfterLoading(TreeGameState& state) {
    EntityVectorV2& bees = state.world.untypedContainer(T::Bumblebee);
    if (!bees.holdsClass<Bumblebee>()) return;
    for (int i = 0; i < bees.size(); ++i) {
        Bumblebee& bee = bees.at<Bumblebee>(i);
        KeepLivingReference(state, bee.targetEntityType, bee.targetEntityId, {T::FlowerHead},
                            "flower of a bumblebee");
    }
}

// ---------------------------------------------------------------------------------------------------
// State names
// ---------------------------------------------------------------------------------------------------

const char* BumblebeeStateToString(Bumblebee::State state) {
    // These names go into saved records, so renaming one makes older saves read that state as
    // None.
    switch (state) {
    case BumblebeePhase::None:
        return "None";
    case BumblebeePhase::FlyingAimlessly:
        return "FlyingAimlessly";
    case BumblebeePhase::FlyingTowardsTarget:
        return "FlyingTowardsTarget";
    case BumblebeePhase::Eating:
        return "Eating";
    case BumblebeePhase::Hibernate:
        return "Hibernate";
    }
    return "Unknown";
}

Bumblebee::State BumblebeeStateFromString(std::string_view name) {
    // None is left out because it is the fallback: an unknown name gives None too, and the next
    // update turns that into aimless flight.
    for (const BumblebeePhase state : {BumblebeePhase::FlyingAimlessly, BumblebeePhase::FlyingTowardsTarget,
                                       BumblebeePhase::Eating, BumblebeePhase::Hibernate})
        if (name == BumblebeeStateToString(state)) return state;
    return BumblebeePhase::None;
}

} // namespace Process
