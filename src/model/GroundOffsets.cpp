#include "model/GroundOffsets.h"

#include "entities/terrain/Ground.h"

namespace Process {

void ShiftGroundOffsetsFrom(Ground& ground, TreeGameState& state, float delta, float from) {
    // Each kind that keeps an arc length adds its own row here as it joins the world, in the order
    // walk animators, soil, ground plants, ants, droppings, walkers, trees, seeds.
    ground.shiftSoilRanges(delta, from);
}

} // namespace Process
