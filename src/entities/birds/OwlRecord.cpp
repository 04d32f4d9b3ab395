// The owl's saved record: its own posed mesh, then its members; "hasCapturedTarget" comes after the
// prey's keys, and the captor's keys follow it. A saved mesh that lacks what the owl reads of it is
// dressed afresh from the kind's file.
#include "TreeGameState.h"
#include "entities/SavedMesh.h"
#include "entities/birds/Owl.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"

namespace Process {

namespace {

const RecordDescription<Owl>& OwlRecord() {
    static const auto record = [] {
        RecordDescription<Owl> r(EntityRecord());
        AddSavedMesh<Owl>(r, &Owl::mesh, Owl::kMeshFile);
        r.value("timesReachedHabitatEdge", &Owl::timesReachedHabitatEdge)
            .value("maxHabitatEdgeCount", &Owl::maxHabitatEdgeCount)
            .name("action", &Owl::action, OwlActionToString, OwlActionFromString)
            .name("previousAction", &Owl::previousAction, OwlActionToString, OwlActionFromString)
            .value("actionT", &Owl::actionT)
            .value("velocity", &Owl::velocity)
            .value("targetTreeId", &Owl::targetTreeId)
            .name("targetTreeEntityType", &Owl::targetTreeEntityType, EntityTypeToString,
                  EntityTypeFromString)
            .value("targetBranchId", &Owl::targetBranchId)
            .value("targetBranchOffset", &Owl::targetBranchOffset)
            .value("animationCycleOffset", &Owl::animationCycleOffset)
            .value("lastHuntT", &Owl::lastHuntT)
            .value("diveTargetEntityId", &Owl::diveTargetEntityId)
            .name("diveTargetEntityType", &Owl::diveTargetEntityType, EntityTypeToString,
                  EntityTypeFromString)
            .value("hasCapturedTarget", &Owl::hasCapturedTarget)
            .name("captorEntityType", &Owl::captorEntityType, EntityTypeToString, EntityTypeFromString)
            .value("captorEntityId", &Owl::captorEntityId)
            .value("targetPosition", &Owl::targetPosition);
        return r;
    }();
    return record;
}

} // namespace

const char* OwlActionToString(BirdOfPrey::Action action) {
    return BirdOfPreyActionToString(action, true);
}

BirdOfPrey::Action OwlActionFromString(std::string_view name) {
    return BirdOfPreyActionFromString(name, true);
}

JSONValue Owl::JSONRepresentation(JSONAllocator& allocator, TreeGameState&) const {
    if (!posePending) return OwlRecord().write(*this, allocator);
    // The record holds the mesh as posed: a copy is posed for it, the bird itself waits on.
    Owl posed = *this;
    posed.posedMesh();
    return OwlRecord().write(posed, allocator);
}

void Owl::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    OwlRecord().read(value, *this);
    afterReading(state);
}
WILDMERE_RECORD_CHECK(Owl, [](const JSONValue& value) { return OwlRecord().check(value); })

} // namespace Process
