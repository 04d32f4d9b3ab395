#pragma once
// The blossom of a plant as an entity of its own, so the nectar eaters find the flowers of every kind
// in one container. The owning plant creates its head, moves it to where it draws its blossom and
// keeps its id; the head only watches: it removes itself once its owner is gone and frees a claim
// whose insect is gone. It is never drawn and never clicked.
#include "container/ContainerResets.h"
#include "entities/smallplants/FlowerHeadLink.h"
#include "model/Entity.h"

#include <cstdint>

namespace Process {

class EntityVectorV2;
struct TreeGameState;

class FlowerHead : public Entity {
  public:
    EntityType targetedByEntityType = EntityType::None; // the insect holding the claim; None while free
    uint64_t targetedByEntityId = 0;
    EntityType flowerType = EntityType::None; // the owner
    uint64_t flowerId = 0;
    float pointMultiplier = 1.0f; // factor on the nectar points earned here
    // Where the owner and the insect stood in their containers when last found (never saved): every
    // head looks both up every step, and these spare it the search while they stay put.
    int32_t flowerHint = -1;
    int32_t targetedByHint = -1;

    bool isFree() const { return targetedByEntityType == EntityType::None; }

    void update(TreeGameState& state) override;
    // The step's pass over every head, in container order, as the per-entity updates would run.
    static void updateContainer(TreeGameState& state, EntityVectorV2& heads);
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

// Appends a free head owned by (ownerType, ownerId) at the point and answers its id.
uint64_t AddFlowerHead(TreeGameState& state, EntityType ownerType, uint64_t ownerId, float pointMultiplier,
                       vec2 position);
// The head with the id, or null when the id is 0 or the head is gone.
FlowerHead* FindFlowerHead(TreeGameState& state, uint64_t id);
// The same, trying first the index in `hint` (kept by the caller, never saved) and refreshing it.
FlowerHead* FindFlowerHead(TreeGameState& state, uint64_t id, int32_t& hint);
// The same in the heads' container, for an owner that places several heads.
FlowerHead* FindFlowerHead(EntityVectorV2& heads, uint64_t id, int32_t& hint);
// Moves the head with the id to the point when it still exists.
void PlaceFlowerHead(TreeGameState& state, uint64_t id, vec2 position);
// The same for an owner that keeps a link to its head: nothing is looked up while the head stands at
// the point already. `resets` is ContainerResetCount(), read once by an owner of several heads.
void PlaceFlowerHead(EntityVectorV2& heads, uint64_t id, FlowerHeadLink& link, vec2 position,
                     uint64_t resets);
void PlaceFlowerHeadAnew(TreeGameState& state, uint64_t id, FlowerHeadLink& link, vec2 position,
                         uint64_t resets);
// Moves the head to the point when it stands at the link's kept index, where a look-up would find it,
// and answers true; false leaves the look-up to the caller. Inline for the owners whose heads sway
// every step (a template only so that this header needs no container's).
template <class Heads>
inline bool PlaceFlowerHeadAtHint(Heads& heads, uint64_t id, FlowerHeadLink& link, vec2 position,
                                  uint64_t resets) {
    if (id == 0 || heads.idAtIndexOrZero(link.hint) != id) return false;
    (heads.template begin<FlowerHead>() + link.hint)->position = position;
    link.notePlaced(id, position, resets);
    return true;
}
// Inline: most owners' heads stand still, and their step is this test.
inline void PlaceFlowerHead(TreeGameState& state, uint64_t id, FlowerHeadLink& link, vec2 position) {
    const uint64_t resets = ContainerResetCount();
    if (!link.placedAlready(id, position, resets)) PlaceFlowerHeadAnew(state, id, link, position, resets);
}

} // namespace Process
