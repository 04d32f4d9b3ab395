// The butterfly's saved record: the entity's keys, then its flight, its flower (a plain id its next step
// looks up again), its timers and its year.
#include "entities/invertebrates/Butterfly.h"

#include "serialization/EntityJson.h"
#include "serialization/RecordDescription.h"

namespace Process {

namespace {

const RecordDescription<Butterfly>& ButterflyRecord() {
    static const auto record =
        RecordDescription<Butterfly>(EntityRecord())
            .value("velocity", &Butterfly::velocity)
            .name("state", &Butterfly::state, ButterflyStateToString, ButterflyStateFromString)
            .value("lastPosition", &Butterfly::lastPosition)
            .value("idlePosition", &Butterfly::idlePosition)
            .value("targetFlowerHeadId", &Butterfly::targetFlowerHeadId)
            .value("noiseOffsetX", &Butterfly::noiseOffsetX)
            .value("noiseOffsetY", &Butterfly::noiseOffsetY)
            .value("lastStateSwitchTime", &Butterfly::lastStateSwitchTime)
            .value("idleDuration", &Butterfly::idleDuration)
            .value("flyToFlowerDuration", &Butterfly::flyToFlowerDuration)
            .value("landOnFlowerDuration", &Butterfly::landOnFlowerDuration)
            .value("animationOffset", &Butterfly::animationOffset)
            .value("minYearProgress", &Butterfly::minYearProgress)
            .value("maxWinterAmount", &Butterfly::maxWinterAmount);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(Butterfly, ButterflyRecord)

} // namespace Process
