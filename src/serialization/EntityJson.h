#pragma once
// The saved forms of what many entity kinds share. The base record every entity's record starts with
// is described by EntityRecord(); a kind's own description starts from it (RecordDescription.h):
//
//     {"position": [x, y], "groundOffset": n, "directionX": n, "speed": n, "boundsMin": [x, y], "boundsMax":
//     [x, y]}
//
// Neighbour lists (the networks of trees, groundwater and mycelium) travel as
//
//     {"entries": [{"entityType": "Birch", "entityId": 17, "branchId": 0}, ...]}   ({} when empty)
//
// Readers take each member only when it is present with a usable value and keep the field otherwise.
#include "base/JSONTypes.h"
#include "container/NeighborList.h"

#include <rapidjson/document.h>

namespace Process {

class Entity;
template <class T> class RecordDescription;

// The base record's description; every kind's own description starts from it.
const RecordDescription<Entity>& EntityRecord();
const RecordDescription<NeighborList>& NeighborListRecord();

JSONValue EntityNeighborToJSON(const EntityNeighbor& neighbor, JSONAllocator& allocator);
// An unknown type name reads as type 0.
void EntityNeighborFromJSON(const JSONValue& value, EntityNeighbor& neighbor);

JSONValue NeighborListToJSON(const NeighborList& list, JSONAllocator& allocator);
// Without "entries" the list stays as it is; otherwise it takes the array's length (new links start
// as {None, 0, 0}) and link i is read from element i.
void NeighborListFromJSON(const JSONValue& value, NeighborList& list);

} // namespace Process
