#pragma once
// A walk over every living entity of one kind, for a hunter that looks at several kinds in turn and
// needs each candidate's id to keep it as its target.
#include "model/EntityType.h"

#include <cstdint>
#include <functional>

namespace Process {

class Entity;
struct TreeGameState;

// Calls `visit` with every entity of the kind and its id, in its type record's order, while it answers
// true. A kind whose class is not in the game (yet), or that has no container, has none.
void ForEachLivingOfKind(TreeGameState& state, EntityType type,
                         const std::function<bool(Entity& entity, uint64_t id)>& visit);

} // namespace Process
