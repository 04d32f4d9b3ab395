#pragma once
// The poppy: a straight stem along its lean, a red cup at the top once full grown and leaves along the
// stem. It makes its flower head on its first update and holds it at the stem top, swaying with the
// wind. It grows while the winter amount is below its own threshold and drops to nothing at the start
// of winter.
#include "entities/smallplants/FlowerHeadLink.h"
#include "model/Entity.h"

#include <cstdint>

namespace Process {

class EntityVectorV2;
struct TreeGameState;

class Poppy : public Entity {
  public:
    vec2 up{0.0f, -1.0f};
    float size = 0.0f;
    float maxSize = 0.0f;
    float colorMixFactor = 0.0f;     // place in the blossom gradient
    float stemColorMixFactor = 0.0f; // place in the stem gradient
    float noiseOffset = 0.0f;
    float maxWinterAmount = 0.0f;
    float sizePerSecond = 0.0f;
    bool isTargetedByInsect = false; // kept with the poppy; nothing sets it
    uint64_t flowerHeadEntityId = 0;
    FlowerHeadLink flowerHeadLink; // where the head stood and was put last; never saved

    void update(TreeGameState& state) override;
    // The step's pass over every poppy, in container order, as the per-entity updates would run.
    static void updateContainer(TreeGameState& state, EntityVectorV2& poppies);
    void render(const DrawState& state, ImDrawList* drawList) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

// Adds a poppy at the point; always true.
bool SpawnPoppy(TreeGameState& state, bool automatic, const vec2& point, float groundOffset);

} // namespace Process
