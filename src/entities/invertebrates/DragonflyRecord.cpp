// The dragonfly's saved record: the entity's keys, then its own in one fixed order. Its prey is a
// (type, id) pair that the after-load check keeps only while it names a living fly or mosquito.
#include "entities/invertebrates/Dragonfly.h"

#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"

namespace Process {

namespace {

const RecordDescription<Dragonfly>& DragonflyRecord() {
    static const auto record = [] {
        RecordDescription<Dragonfly> r(EntityRecord());
        r.name("currentState", &Dragonfly::currentState, DragonflyStateToString, DragonflyStateFromString)
            .name("lastState", &Dragonfly::lastState, DragonflyStateToString, DragonflyStateFromString)
            .value("lastPosition", &Dragonfly::lastPosition)
            .value("targetPosition", &Dragonfly::targetPosition)
            .value("lastStateSwitchT", &Dragonfly::lastStateSwitchT)
            .value("maxWinterAmount", &Dragonfly::maxWinterAmount)
            .value("nextMoveToTargetT", &Dragonfly::nextMoveToTargetT)
            .value("renderWings", &Dragonfly::renderWings)
            .value("lastWingSwitchTime", &Dragonfly::lastWingSwitchTime)
            .value("nextHuntT", &Dragonfly::nextHuntT)
            .name("targetEntityType", &Dragonfly::targetEntityType, EntityTypeToString, EntityTypeFromString)
            .value("targetEntityId", &Dragonfly::targetEntityId)
            .value("targetAnchorPoint", &Dragonfly::targetAnchorPoint)
            .value("size", &Dragonfly::size)
            .value("wingI", &Dragonfly::wingI);
        return r;
    }();
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(Dragonfly, DragonflyRecord)

} // namespace Process
