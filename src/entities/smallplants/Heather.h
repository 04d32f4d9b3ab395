#pragma once
// Heather: a flowering dwarf shrub placed in groups of five. Each plant has a wandering stem, fixed
// when it is spawned, with leaves along it and small flowers near its top, and a flower head at the
// tip for the nectar eaters. It stays all year; winter fades its leaves and flowers until only the
// stems show.
#include "entities/smallplants/FlowerHeadLink.h"
#include "model/Entity.h"

#include <cstdint>
#include <vector>

namespace Process {

class EntityVectorV2;
struct TreeGameState;

class Heather : public Entity {
  public:
    vec2 up{0.0f, -1.0f}; // the lean drawn at spawn; saved, not used by growth or drawing
    float size = 0.0f;    // grows to maxSize; drawing uses maxSize
    float maxSize = 0.0f; // stem length
    float sizePerSecond = 0.0f;
    float randomSeed = 0.0f; // its colours and leaf shapes
    uint64_t flowerHeadEntityId = 0;
    FlowerHeadLink flowerHeadLink; // where the head stood and was put last; never saved
    std::vector<vec2> stemOffsets; // stem points from the foot (0, 0) upwards

    // The stem's top relative to the foot; the foot itself for a stem without points.
    vec2 tipOffset() const { return stemOffsets.empty() ? vec2(0.0f) : stemOffsets.back(); }

    void update(TreeGameState& state) override;
    // The step's pass over every plant, in container order, as the per-entity updates would run. Left
    // out while a look holds that found that it would change nothing (StillPlants.h).
    static void updateContainer(TreeGameState& state, EntityVectorV2& heathers);
    void render(const DrawState& state, ImDrawList* drawList) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

// Places a group of up to five plants in a row centred on the point, skipping those outside the
// unlocked world or within the spacing of another heather. False when not one could be placed, so the
// placement is not paid for.
bool SpawnHeather(TreeGameState& state, bool automatic, const vec2& point, float groundOffset);

} // namespace Process
