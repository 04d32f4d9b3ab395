#pragma once
// What every egg eater does with the eggs it finds on the ground (the snake, the marten, the badger):
// each landed egg whose box overlaps the eater's (edges excluded) is marked for deletion; for each new
// mark the soil under it is enriched and the eater is paid the egg's worth times its kind's factor,
// doubled with the egg evolution, shown a little above the egg. An egg still falling is left alone.
#include "base/MathTypes.h"
#include "model/EntityType.h"

namespace Process {

struct TreeGameState;

// Answers how many eggs were eaten now.
int EatLandedEggs(TreeGameState& state, EntityType eater, vec2 boundsMin, vec2 boundsMax, float pointsMultiplier);

} // namespace Process
