#pragma once
// The bolt that strikes where the player starts a fire: a jagged, flickering line from 2000 above
// and a little to one side down to the fire's point, glow dots along it and a flash over the whole
// view, with thunder. It only draws itself and leaves after its lifetime; it is never saved.
#include "model/Entity.h"

#include <cstdint>

namespace Process {

struct TreeGameState;

class Lightning : public Entity {
  public:
    // The bolt's upper end, in the sky; `position` is its lower end, the fire's point.
    vec2 origin{0.0f, 0.0f};
    float age = 0.0f;
    // Where in the noise this bolt's shape starts, so bolts differ.
    float noiseOffset = 0.0f;

    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
};

// A bolt down to the point, with its thunder. The fire's target is not used. Always true.
bool SpawnLightningBolt(TreeGameState& state, vec2 point, EntityType targetType, uint64_t targetId,
                        int64_t branchId, vec2 offset);

} // namespace Process
