// The hedgehog is its posed mesh, drawn under the pointer while the player drags it: one over water behind
// the water's front, one on land among the small walkers in front of the ground and its grass.
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/Hedgehog.h"
#include "registry/TypeRegistration.h"

#include <cfloat>

namespace Process {

void Hedgehog::render(const DrawState& state, ImDrawList* drawList) {
    DrawWalker(state, drawList, EntityType::Hedgehog, *this, EntityType::None, 0, kBrightHoverTint);
}

void DrawHedgehogs(const DrawState& state, ImDrawList* drawList, const DrawPass& pass) {
    const bool overWater = pass.layer == DrawLayer::BehindWaterFront;
    ForEachDrawn<Hedgehog>(state, EntityType::Hedgehog, [&](Hedgehog& hedgehog) {
        if ((hedgehog.animator.waterSurfaceY != FLT_MAX) == overWater) hedgehog.render(state, drawList);
    });
}

} // namespace Process
