#pragma once
// Tall grass: placed as one kind, living as separate blades. One placement plants a row of blades
// along the ground line; each blade grows from late winter, keeps its length through the year and
// drops to nothing at the start of winter. Blades have no death or seeding of their own.
#include "model/Entity.h"

namespace Process {

class EntityVectorV2;
struct TreeGameState;

class TallGrassLeaf : public Entity {
  public:
    vec2 up{0.0f, -1.0f}; // from the foot to the tip
    float size = 0.0f;
    float maxSize = 0.0f;
    float colorMixFactor = 0.0f;  // place in the grass gradients, [0, 1)
    float noiseOffset = 0.0f;     // phase of the sway, [0, 30)
    float maxWinterAmount = 0.0f; // grows only while the winter amount is below this
    float sizePerSecond = 0.0f;

    void update(TreeGameState& state) override;
    // The step's pass over every blade, in container order, as the per-entity updates would run. Once a
    // look over the blades finds that a pass would change none of them, the steps after it leave them
    // unvisited while nothing that pass reads has changed (StillPlants.h).
    static void updateContainer(TreeGameState& state, EntityVectorV2& blades);
    // The blade, and its winter stub while there is winter.
    void render(const DrawState& state, ImDrawList* drawList) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

// Plants one row of blades centred on the point (see PlantTallGrassRow) and answers whether any
// blade was planted, so a placement that planted nothing is neither reported as done nor charged.
bool SpawnTallGrass(TreeGameState& state, bool automatic, const vec2& point, float groundOffset);

// The row of one placement: up to the kind's count per placement, spread evenly over the spawn width
// with the first at the west end, each on the ground under its x. A blade is skipped when another
// blade (also one of this row) stands within the kind's spacing or when it falls outside the unlocked
// world. Answers the number planted.
int PlantTallGrassRow(TreeGameState& state, vec2 point);

} // namespace Process
