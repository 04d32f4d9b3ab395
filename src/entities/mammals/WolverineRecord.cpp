// The wolverine's saved record: the entity's keys, its walk animator (the action before the last change
// among its keys) and its own mesh, then its members, the kinds it has eaten as a list of names.
#include "TreeGameState.h"
#include "base/Log.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/Wolverine.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/JsonValues.h"
#include "serialization/RecordDescription.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace Process {

namespace {

float GetWolverineLastHuntT(const Wolverine& w) {
    return w.hunt.lastHuntT;
}
void SetWolverineLastHuntT(Wolverine& w, float v) {
    w.hunt.lastHuntT = v;
}
bool GetWolverineHasAte(const Wolverine& w) {
    return w.hunt.hasAte;
}
void SetWolverineHasAte(Wolverine& w, bool v) {
    w.hunt.hasAte = v;
}
bool GetWolverineBlocked(const Wolverine& w) {
    return w.hunt.hasBeenBlockedByPrey;
}
void SetWolverineBlocked(Wolverine& w, bool v) {
    w.hunt.hasBeenBlockedByPrey = v;
}

bool IsWolverinePrey(EntityType type) {
    for (const PreyKind* kind : Wolverine::Rules().biteOrder)
        if (kind->type == type) return true;
    return false;
}

// The names in type order, so that the same set is always written alike.
JSONValue EatenToJSON(const Wolverine& w, JSONAllocator& allocator) {
    std::vector<EntityType> sorted(w.eatenEntityTypes.begin(), w.eatenEntityTypes.end());
    std::sort(sorted.begin(), sorted.end());
    JSONValue array(rapidjson::kArrayType);
    for (const EntityType type : sorted)
        array.PushBack(JSONValue(rapidjson::StringRef(EntityTypeToString(type))), allocator);
    return array;
}

// Only the kinds it hunts count toward the feast: another name in a save is dropped.
void ReadEaten(const JSONValue& array, Wolverine& w) {
    if (!array.IsArray()) return;
    for (const JSONValue& element : array.GetArray()) {
        if (!element.IsString()) continue;
        const std::string_view name(element.GetString(), element.GetStringLength());
        const EntityType type = EntityTypeFromString(name);
        if (IsWolverinePrey(type)) {
            w.eatenEntityTypes.insert(type);
        } else {
            LOG_ERROR("A saved wolverine's eaten kind \"{:s}\" is no prey of it: dropped", std::string(name));
        }
    }
}

std::string CheckEaten(const char* key, const JSONValue& array) {
    if (!array.IsArray()) return RecordKindError(key, "an array");
    return {};
}

// The members after "mesh" and "animator", in file order.
const RecordDescription<Wolverine>& WolverineMembers() {
    static const auto record =
        RecordDescription<Wolverine>()
            .value("hasAte", &GetWolverineHasAte, &SetWolverineHasAte)
            .value("targetHowlingWolverine", &Wolverine::targetHowlingWolverine)
            .value("targetHowlingWolverineDistance", &Wolverine::targetHowlingWolverineDistance)
            .value("scale", &Wolverine::scale)
            .value("lastHuntT", &GetWolverineLastHuntT, &SetWolverineLastHuntT)
            .value("isAutoHunting", &Wolverine::isAutoHunting)
            .value("hasBeenBlockedByPrey", &GetWolverineBlocked, &SetWolverineBlocked)
            .value("wasOnSteepSegment", &Wolverine::wasOnSteepSegment)
            .custom("eatenEntityTypes", EatenToJSON, ReadEaten, CheckEaten);
    return record;
}

} // namespace

JSONValue Wolverine::JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const {
    JSONValue record = EntityRecord().write(*this, allocator);
    WriteWalkerBody(record, animator, mesh, allocator, state);
    WolverineMembers().writeInto(*this, record, allocator);
    return record;
}

void Wolverine::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    EntityRecord().read(value, *this);
    WolverineMembers().read(value, *this);
    ReadWalkerBody(value, animator, mesh, state, kMeshFile, scale, directionX, position);
}

} // namespace Process
