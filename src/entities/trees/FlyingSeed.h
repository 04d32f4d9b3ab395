#pragma once
// A released seed in the air or on the ground; aspens also leave landed ones on their roots as
// sprouts. In the air it drifts with the wind by its own share and falls by the species' gravity
// until it reaches the ground; there it waits a year to be planted (by the player or the forest's own
// reproduction) and then goes. A root sprout waits for as long as its root lives.
#include "model/Entity.h"

#include <cstdint>

namespace Process {

struct GameParameters;
struct TreeGameState;
struct TreeParameters;

class FlyingSeed : public Entity {
  public:
    EntityType treeEntityType = EntityType::None;
    vec2 velocity{0.0f, 0.0f};
    float size = 0.0f;
    float windFactor = 1.0f;
    float colorMixFactor = 1.0f;
    bool hasLanded = false;
    bool comesFromPoop = false;
    bool autoCreateTree = false;
    float timeInTheGround = 0.0f;
    float branchOffset = 0.0f;
    uint64_t parentTreeId = 0;
    uint64_t parentBranchId = 0;
    // Where a root sprout's tree stood in its species' container, and its root among the tree's roots,
    // when last found: hints, checked against the ids before use, so a stale one costs a search. Not
    // saved.
    int32_t parentTreeHint = -1;
    int32_t parentRootHint = -1;

    FlyingSeed() = default;
    // A seed of the species set off at the point with a random push, drawn from the world's generator.
    FlyingSeed(EntityType species, vec2 point, TreeGameState& state);

    void update(TreeGameState& state) override;
    // Like a hanging seed's: the landed seed nearest the click (within 29) is chosen over the whole
    // container, and the call for the first seed plants it, or erases it with the eraser.
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;

    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

// The seed values of a species: a tree species' block, or the dandelion's borrowed one.
TreeParameters& SeedParametersOf(GameParameters& parameters, EntityType species);
TreeParameters& SeedParametersOf(TreeGameState& state, EntityType species);
// Whether the species has seed values (a saved seed may name anything).
bool HasSeedParameters(EntityType species);

} // namespace Process
