#pragma once
// Arc lengths along the ground profile are stored by many kinds (walkers, ground plants, the soil).
// When the profile gets longer or shorter somewhere, everything stored east of that point must move
// by the same amount so that it keeps its x.
namespace Process {

class Ground;
class TreeGameState;

// Adds delta to every stored ground offset that is at least `from`.
void ShiftGroundOffsetsFrom(Ground& ground, TreeGameState& state, float delta, float from);

} // namespace Process
