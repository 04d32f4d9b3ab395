#pragma once
// The daisy: a straight stem with a ring of white petals round a yellow disc once full grown. It makes
// its flower head on its first update and holds it at the stem top; it grows whenever there is no
// winter (autumn too), is hidden through the winter and drops to nothing at its start.
#include "entities/smallplants/FlowerHeadLink.h"
#include "model/Entity.h"

#include <cstdint>

namespace Process {

class EntityVectorV2;
struct TreeGameState;

class Daisy : public Entity {
  public:
    vec2 up{0.0f, -1.0f};
    float size = 0.0f;
    float maxSize = 0.0f;
    float randomSeed = 0.0f; // its colours and sway phase
    uint64_t flowerHeadEntityId = 0;
    FlowerHeadLink flowerHeadLink; // where the head stood and was put last; never saved

    void update(TreeGameState& state) override;
    // The step's pass over every daisy, in container order, as the per-entity updates would run. Left
    // out while a look holds that found that it would change nothing (StillPlants.h).
    static void updateContainer(TreeGameState& state, EntityVectorV2& daisies);
    void render(const DrawState& state, ImDrawList* drawList) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

// Adds a daisy at the point; always true.
bool SpawnDaisy(TreeGameState& state, bool automatic, const vec2& point, float groundOffset);

} // namespace Process
