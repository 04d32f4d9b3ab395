#pragma once
// Finding a tree by its id through the index it stood at when last found: the kinds that come back to
// the same tree every step (a hanging seed, a bracket fungus, a lichen) keep that index as a hint.
#include "GameWorld.h"
#include "container/FindByHint.h"
#include "entities/trees/Tree.h"

#include <cstdint>

namespace Process {

// The tree of a species with that id, as FindTree finds it, through `hint` while that index still
// holds it; the hint takes the index found (see FindByHint).
inline Tree* FindTreeByHint(GameWorld& world, EntityType species, uint64_t id, int32_t& hint) {
    if (!isTreeType(species)) return nullptr;
    EntityVectorV2& trees = world.untypedContainer(species);
    if (!trees.holdsClass<Tree>()) return nullptr;
    return FindByHint<Tree>(trees, id, hint);
}

} // namespace Process
