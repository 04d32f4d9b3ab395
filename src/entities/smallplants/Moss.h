#pragma once
// Moss: a ground cover that grows only under trees, on the ground, a stone or a fallen trunk. One
// placement puts up to five small patches side by side along the surface; moss on a stone or a trunk
// disappears with its surface. Winter only shifts its colours.
#include "model/Entity.h"

#include <cstdint>

namespace Process {

class EntityVectorV2;
struct TreeGameState;

class Moss : public Entity {
  public:
    float size = 0.0f;
    float maxSize = 0.0f;
    float randomSeed = 0.0f;                           // shape and colours of the patch
    vec2 up{0.0f, -1.0f};                              // away from the surface; the patch is drawn along it
    EntityType surfaceEntityType = EntityType::Ground; // Ground, Stone or FallenTrunk
    uint64_t surfaceEntityId = 0;

    void update(TreeGameState& state) override;
    // The step's pass over every patch, in container order, as the per-entity updates would run. Left
    // out while a look holds that found that it would change nothing (StillPlants.h).
    static void updateContainer(TreeGameState& state, EntityVectorV2& mosses);
    void render(const DrawState& state, ImDrawList* drawList) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

// Places a row of up to five patches at the point on the surface. Refuses (with a warning over the
// point and the state's refusal flag) where no tree stands over the point; on a stone or a trunk also
// when the price cannot be paid or not one patch fits, and takes the price itself when one does. On
// the ground the caller takes the price: the answer is then whether any patch was placed.
bool PlaceMossOnSurface(TreeGameState& state, const vec2& point, EntityType surfaceType, uint64_t surfaceId);
// The registry's spawn: a placement on the ground.
bool SpawnMoss(TreeGameState& state, bool automatic, const vec2& point, float groundOffset);
// Whether a click at the point with moss armed belongs to a stone or a fallen trunk (so the ground
// leaves it to them).
bool MossSurfaceTakesPoint(TreeGameState& state, const vec2& point);

} // namespace Process
