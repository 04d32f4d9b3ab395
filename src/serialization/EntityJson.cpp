// The record every entity's own record starts with: the members all kinds share. Kinds that save
// more start their description from this one and add their keys to it; kinds that save nothing more
// keep it as it is.
#include "serialization/EntityJson.h"

#include "model/Entity.h"
#include "parameters/Path.h"
#include "serialization/EntityNames.h"
#include "serialization/JsonValues.h"
#include "serialization/RecordDescription.h"

namespace Process {

const RecordDescription<Entity>& EntityRecord() {
    // The chain starts on a temporary, so auto without a reference matters: the static keeps a
    // description of its own once that temporary is gone. Only position is given a range, equally
    // far on both sides of zero.
    static const auto record = RecordDescription<Entity>()
                                   .value("position", &Entity::position)
                                   .within(-Path::kLargestCoordinate, Path::kLargestCoordinate)
                                   .value("groundOffset", &Entity::groundOffset)
                                   .value("directionX", &Entity::directionX)
                                   .value("speed", &Entity::speed)
                                   .value("boundsMin", &Entity::boundsMin)
                                   .value("boundsMax", &Entity::boundsMax);
    return record;
}

JSONValue Entity::JSONRepresentation(JSONAllocator& allocator, TreeGameState&) const {
    return EntityRecord().write(*this, allocator);
}

void Entity::setupFromJSON(const JSONValue& value, TreeGameState&) {
    EntityRecord().read(value, *this);
}

namespace {

const RecordDescription<EntityNeighbor>& NeighborRecord() {
    // The type travels by name. A name not in the table, such as "Elm", reads as Unknown, while an
    // element without "entityType" leaves a newly made link at None.
    static const auto record =
        RecordDescription<EntityNeighbor>()
            .name("entityType", &EntityNeighbor::entityType, EntityTypeToString, EntityTypeFromString)
            .value("entityId", &EntityNeighbor::entityId)
            .value("branchId", &EntityNeighbor::branchId);
    return record;
}

} // namespace

const RecordDescription<NeighborList>& NeighborListRecord() {
    // The entries are filled through the member pointer, past the list's own methods, so
    // countDirectChange is called afterwards to register the change. NeighborRecord() finishes
    // building before this description does and is therefore destroyed after it.
    static const auto record =
        RecordDescription<NeighborList>()
            .records("entries", &NeighborList::entries, NeighborRecord(), kOmitWhenEmpty)
            .afterReading([](NeighborList& list) { list.countDirectChange(); });
    return record;
}

// NeighborRecord is local to this source file, so other code reaches a single link through this
// function and its reading partner, whereas NeighborListRecord can be used directly.
JSONValue EntityNeighborToJSON(const EntityNeighbor& neighbor, JSONAllocator& allocator) {
    return NeighborRecord().write(neighbor, allocator);
}

void EntityNeighborFromJSON(const JSONValue& value, EntityNeighbor& neighbor) {
    NeighborRecord().read(value, neighbor);
}

JSONValue NeighborListToJSON(const NeighborList& list, JSONAllocator& allocator) {
    return NeighborListRecord().write(list, allocator);
}

void NeighborListFromJSON(const JSONValue& value, NeighborList& list) {
    NeighborListRecord().read(value, list);
}

} // namespace Process
