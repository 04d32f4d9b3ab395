/*
 * Keeps flower heads to one visitor at a time and works out what a visit pays. The claim lives on
 * the head as a (type, id) pair, while callers can name the head by id, which is looked up afresh
 * for a release. FreeHeadsNear offers candidates, ClaimFlowerHead takes one and ReleaseFlowerHead
 * gives it back. NectarOf only computes a visit; PayNectarVisit books it and no longer needs the
 * head.
 */
#include "entities/invertebrates/FlowerClaim.h"

#include "TreeGameState.h"
#include "entities/AnimalKit.h"
#include "entities/smallplants/FlowerHead.h"
#include "entities/trees/Seed.h"
#include "model/Activity.h"

#include <cmath>

namespace Process {

namespace {

// Nectar points show above the visitor this long.
constexpr float kNectarTextSeconds = 1.5f;

EntityVectorV2& FlowerClaimHeads(GameWorld& world) {
    return world.container<FlowerHead>(EntityType::FlowerHead);
}

} // namespace

FlowerHead* FindHead(GameWorld& world, uint64_t headId) {
    if (headId == 0) return nullptr;
    return FlowerClaimHeads(world).findEntity<FlowerHead>(headId);
}

bool HoldsFlowerHead(const FlowerHead& head, EntityType type, uint64_t id) {
    return head.targetedByEntityType == type && head.targetedByEntityId == id;
}

// Claiming again what one already holds succeeds; a head held by another is left untouched.
bool ClaimFlowerHead(FlowerHead& head, EntityType type, uint64_t id) {
    if (HoldsFlowerHead(head, type, id)) return true;
    if (!head.isFree()) return false;
    head.targetedByEntityType = type;
    head.targetedByEntityId = id;
    return true;
}

bool ReleaseFlowerHead(GameWorld& world, uint64_t headId, EntityType type, uint64_t id) {
    FlowerHead* head = FindHead(world, headId);
    // Only the holder can release. The isFree test matters for a caller passing None and 0, which
    // would match an already cleared head.
    if (head == nullptr || head->isFree() || !HoldsFlowerHead(*head, type, id)) return false;
    head->targetedByEntityType = EntityType::None;
    head->targetedByEntityId = 0;
    return true;
}

void FreeHeadsNear(GameWorld& world, float x, float reach, std::vector<uint64_t>& out) {
    EntityVectorV2& heads = FlowerClaimHeads(world);
    for (int i = 0; i < heads.size(); ++i) {
        const FlowerHead& head = heads.at<FlowerHead>(i);
        // Distance counts in x alone, ends included: with x 100 and reach 30, a head at 130
        // qualifies. Ids are appended and out is not cleared.
        if (head.isFree() && std::abs(head.position.x - x) <= reach)
            out.push_back(heads.idOfEntityAtIndex(i));
    }
}

NectarVisit NectarOf(TreeGameState& state, const FlowerHead& head, float basePoints) {
    const float evolution = state.settings.hasEvolution(Evolution::MorePointsFromNectar) ? 2.0f : 1.0f;
    NectarVisit visit;
    // With the evolution, multiplier 1.5 and base 3 give 9; without it 4.5, which the cast cuts to
    // 4.
    const float amount = evolution * head.pointMultiplier * basePoints;
    // A damaged document's multiplier must not overflow the balance.
    visit.amount = std::isfinite(amount) && std::abs(amount) < 1.0e9f ? static_cast<int32_t>(amount) : 0;
    visit.bookedFor = head.flowerType;
    // A seed's nectar is booked for its tree species, or for Seed itself once the seed is not
    // found.
    if (head.flowerType == EntityType::Seed) {
        if (const Seed* seed = FindLivingAs<Seed>(state.world, EntityType::Seed, head.flowerId))
            visit.bookedFor = seed->treeEntityType;
    }
    return visit;
}

void PayNectarVisit(TreeGameState& state, EntityType source, const NectarVisit& visit, vec2 at) {
    state.registerBPGainedFromActivity(visit.amount, source, Activity::EatNectar, visit.bookedFor, false, at,
                                       kNectarTextSeconds, Activity::EatNectar, visit.amount);
}

} // namespace Process
