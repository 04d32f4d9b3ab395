/*
 * Turns a neighbour list into a JSON object and back; an entry's type travels as a name and its
 * two ids as unsigned 64-bit numbers.
 */
#include "serialization/NeighborListJson.h"

#include "serialization/EntityNames.h"

namespace Process {

JsonValue NeighborListToJSON(const NeighborList& list, JsonAllocator& allocator) {
    JsonValue object(rapidjson::kObjectType);
    if (list.empty()) {
        return object;
    }
    JsonValue entries(rapidjson::kArrayType);
    for (const EntityNeighbor& neighbor : list.entries) {
        JsonValue entry(rapidjson::kObjectType);
        AddStringMember(entry, "entityType", EntityTypeToString(neighbor.entityType), allocator);
        AddUInt64Member(entry, "entityId", neighbor.entityId, allocator);
        AddUInt64Member(entry, "branchId", neighbor.branchId, allocator);
        // PushBack moves the entry into the array and leaves it null, so its members must be added
        // before this.
        entries.PushBack(entry, allocator);
    }
    AddMember(object, "entries", std::move(entries), allocator);
    return object;
}

void NeighborListFromJSON(NeighborList& list, const JsonValue& value) {
    const JsonValue* entries = FindMember(value, "entries");
    // An empty list is saved without the key, so reading that object keeps whatever entries the
    // list already holds.
    if (entries == nullptr || !entries->IsArray()) {
        return;
    }
    // Reading two elements into a list of three drops the third entry and updates the first two.
    list.entries.resize(entries->Size());
    for (rapidjson::SizeType i = 0; i < entries->Size(); ++i) {
        const JsonValue& entry = (*entries)[i];
        EntityNeighbor& neighbor = list.entries[i];
        std::string name;
        if (ReadString(entry, "entityType", name)) {
            neighbor.entityType = EntityTypeFromString(name);
        }
        ReadUInt64(entry, "entityId", neighbor.entityId);
        ReadUInt64(entry, "branchId", neighbor.branchId);
    }
}

} // namespace Process
