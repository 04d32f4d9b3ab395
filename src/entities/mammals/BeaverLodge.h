#pragma once
// A beaver's lodge: a mound of gnawed wood on a water body, drawn as chips in the colours of the felled
// species' bark. It rides on the surface of the water under it and goes when that water is gone or ten
// years after it was built; the eraser takes it at any time.
#include "model/Entity.h"

#include <cstdint>

struct ImDrawList;

namespace Process {

struct TreeGameState;

class BeaverLodge : public Entity {
  public:
    static constexpr int kChips = 160;
    static constexpr float kLifeInYears = 10.0f;

    uint64_t waterBodyID = 0; // the water under it, found afresh every step
    float randomSeed = 0.0f;  // its drawing's seed: the same chips every frame
    float creationT = 0.0f;
    EntityType treeEntityType = EntityType::None; // the felled species, which colours the chips

    // A lodge at the point (the beaver sets its species at once). The flag and the number are not used.
    static bool Spawn(TreeGameState& state, bool flag, const vec2& point, float number);

    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    // Only the eraser acts on a lodge.
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

} // namespace Process
