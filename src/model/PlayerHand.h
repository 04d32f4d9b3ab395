#pragma once
// What the player holds and what it costs: the armed kind or tool, and the spending of balance points
// on a placement or a tool's use.
#include "model/Activity.h"
#include "model/EntityType.h"

namespace Process {

struct EntityInfo;
struct TreeGameState;

// The description of the species being placed, else of the tool in use; null when neither is.
const EntityInfo* SelectedInfo(TreeGameState& state);
// The description of the species being placed; null when none is.
const EntityInfo* SelectedSpecies(TreeGameState& state);

// Takes the amount from the balance and records it as spent on the kind under the activity (Purchase
// for placements, Use for tools): spent and its activity grow by the amount, the activity's count by
// `count`, and the profit follows.
void SpendBalancePoints(TreeGameState& state, int amount, EntityType type, Activity activity, int count);

} // namespace Process
