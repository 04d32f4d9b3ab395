// The eagle's saved record: its own posed mesh, then its members; "hasCapturedTarget" comes before the
// prey's keys. A saved mesh that lacks what the eagle reads of it is dressed afresh from the kind's file.
#include "TreeGameState.h"
#include "entities/SavedMesh.h"
#include "entities/birds/Eagle.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"

namespace Process {

namespace {

const RecordDescription<Eagle>& EagleRecord() {
    static const auto record = [] {
        RecordDescription<Eagle> r(EntityRecord());
        AddSavedMesh<Eagle>(r, &Eagle::mesh, Eagle::kMeshFile);
        r.value("timesReachedHabitatEdge", &Eagle::timesReachedHabitatEdge)
            .value("maxHabitatEdgeCount", &Eagle::maxHabitatEdgeCount)
            .name("action", &Eagle::action, EagleActionToString, EagleActionFromString)
            .name("previousAction", &Eagle::previousAction, EagleActionToString, EagleActionFromString)
            .value("actionT", &Eagle::actionT)
            .value("velocity", &Eagle::velocity)
            .value("targetTreeId", &Eagle::targetTreeId)
            .name("targetTreeEntityType", &Eagle::targetTreeEntityType, EntityTypeToString,
                  EntityTypeFromString)
            .value("targetBranchId", &Eagle::targetBranchId)
            .value("targetBranchOffset", &Eagle::targetBranchOffset)
            .value("animationCycleOffset", &Eagle::animationCycleOffset)
            .value("lastHuntT", &Eagle::lastHuntT)
            .value("hasCapturedTarget", &Eagle::hasCapturedTarget)
            .value("diveTargetEntityId", &Eagle::diveTargetEntityId)
            .name("diveTargetEntityType", &Eagle::diveTargetEntityType, EntityTypeToString,
                  EntityTypeFromString)
            .value("targetPosition", &Eagle::targetPosition);
        return r;
    }();
    return record;
}

} // namespace

// An eagle never hangs in talons: "Captured" is no eagle action, written as "Unknown", read as "None".
const char* EagleActionToString(BirdOfPrey::Action action) {
    return BirdOfPreyActionToString(action, false);
}

BirdOfPrey::Action EagleActionFromString(std::string_view name) {
    return BirdOfPreyActionFromString(name, false);
}

JSONValue Eagle::JSONRepresentation(JSONAllocator& allocator, TreeGameState&) const {
    if (!posePending) return EagleRecord().write(*this, allocator);
    // The record holds the mesh as posed: a copy is posed for it, the bird itself waits on.
    Eagle posed = *this;
    posed.posedMesh();
    return EagleRecord().write(posed, allocator);
}

void Eagle::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    EagleRecord().read(value, *this);
    afterReading(state);
}
WILDMERE_RECORD_CHECK(Eagle, [](const JSONValue& value) { return EagleRecord().check(value); })

} // namespace Process
