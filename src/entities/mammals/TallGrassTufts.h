#pragma once
// Whether tall grass stands near a point in x, for the animals that look for a tuft to eat (a vole on
// its walk, a hare at the end of a hop) without walking every blade of the world.
#include <cstdint>

namespace Process {

class TreeGameState;

// Whether some blade of tall grass stands within `reach` of `ahead`: |ahead - x| < reach, as a walk over
// every blade puts it to each. The blades' xs are kept sorted from one ask to the next and gathered
// again only when the grass's container has gained or lost a blade or was read afresh, or the count of
// small plants moved by other code (SmallPlantMoves.h) differs: a blade's own step never moves it.
bool TallGrassTuftWithin(TreeGameState& state, float ahead, float reach);

// How often the blades' xs were gathered, for tests.
int64_t TallGrassTuftGatherings();

} // namespace Process
