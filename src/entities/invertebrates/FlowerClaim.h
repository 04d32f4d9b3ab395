#pragma once
// The nectar visitors' one way with flower heads: a head is free while no insect holds it; an insect
// claims a free head with its own (type, id) and frees only a claim that is its own, so one insect can
// never release another's flower. A head whose holder is gone (eaten, erased, dead) is freed by the
// head itself at its next step (FlowerHead::update). The visit's pay is worked out here once: the
// head's multiplier, the nectar evolution and the kind the visit is booked for.
#include "base/MathTypes.h"
#include "model/EntityType.h"

#include <cstdint>
#include <vector>

namespace Process {

class FlowerHead;
class GameWorld;
struct TreeGameState;

// The head with the id, or null (id 0, or the head is gone).
FlowerHead* FindHead(GameWorld& world, uint64_t headId);

// Claims the head for (type, id) when it is free; true when the claim is now this insect's (also when it
// was already).
bool ClaimFlowerHead(FlowerHead& head, EntityType type, uint64_t id);
// Frees the head with the id when it still exists and (type, id) holds it; a head held by anyone else,
// or free, is left alone. True when a claim was freed.
bool ReleaseFlowerHead(GameWorld& world, uint64_t headId, EntityType type, uint64_t id);
// Whether (type, id) holds the head.
bool HoldsFlowerHead(const FlowerHead& head, EntityType type, uint64_t id);

// The ids of the free heads, in container order, whose x lies within `reach` of x (edges included).
void FreeHeadsNear(GameWorld& world, float x, float reach, std::vector<uint64_t>& out);

// What one visit to a head pays: trunc(base × the head's multiplier × 2 with the nectar evolution, else
// × 1), booked for the plant that carries the head; a head on a seed books the seed's tree species
// while the seed is there, else Seed.
struct NectarVisit {
    int32_t amount = 0;
    EntityType bookedFor = EntityType::None;
};
NectarVisit NectarOf(TreeGameState& state, const FlowerHead& head, float basePoints);
// Pays the visit to `source` as nectar eaten at `at` and books it for the visited kind too.
void PayNectarVisit(TreeGameState& state, EntityType source, const NectarVisit& visit, vec2 at);

} // namespace Process
