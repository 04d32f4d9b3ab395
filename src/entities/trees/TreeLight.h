#pragma once
// The light of many trees measured at once, as after a load.
#include <vector>

namespace Process {

class Tree;
struct TreeGameState;

// Measures the light of every branch of `trees` afresh, as Branch::calcSunshine does, the trees shared
// among `helpers` threads beside this one (a negative count: as many as the machine spares for a forest
// this size). Every branch gets the light it would get measured alone; the world must not change
// meanwhile, and every tree's boxes must be right (the rays pass over the trees by them).
void MeasureLightOfTrees(const std::vector<Tree*>& trees, TreeGameState& state, int helpers = -1);

} // namespace Process
