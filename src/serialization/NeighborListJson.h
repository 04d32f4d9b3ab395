#pragma once
// The saved form of a neighbour list: {"entries": [{"entityType", "entityId", "branchId"}, ...]},
// "entries" left out when the list is empty. Trees, mycelia and groundwater pockets save theirs
// under "neighbors".
#include "NeighborList.h"
#include "serialization/JsonValues.h"

namespace Process {

JsonValue NeighborListToJSON(const NeighborList& list, JsonAllocator& allocator);
// When "entries" is present the list takes its length; an entry keeps what it had for a key its
// element lacks.
void NeighborListFromJSON(NeighborList& list, const JsonValue& value);

} // namespace Process
