#pragma once
// What the step does for every kind after the update pass: first-time notices, each kind's automatic
// reproduction from its yearly quota, the red warnings over entities their habitat no longer
// supports (and their removal a year later), and the first reproduction notice of each class.
#include "base/MathTypes.h"
#include "model/EntityType.h"

#include <cstdint>
#include <string>

namespace Process {

struct TreeGameState;
struct EntityTypeRecord;

// Animal, tree, or a plant that spawns on its own (anything else with a spawn operation).
enum class ReproductionClass : uint8_t { None, Animal, Tree, SpawningPlant };
ReproductionClass ClassifyForReproduction(EntityType type, const EntityTypeRecord& record);

// The number a kind makes in one step: 0.1 % of its yearly quota, rounded up, never more than is left.
int32_t ReproductionsThisStep(int32_t perYear, int32_t doneThisYear);

void ShowFirstTimeNotices(TreeGameState& state);
void ReproduceType(TreeGameState& state, EntityType type, EntityTypeRecord& record);
// ReproduceType for every type value in order, with its record: the step's own way. Most steps most
// kinds' turns have nothing to do, and the pass finds that out in place instead of in a call per kind.
void ReproduceEveryType(TreeGameState& state);

} // namespace Process
