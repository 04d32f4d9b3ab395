// The bee's saved record: the entity's keys, then its own in member order. Its state is saved by name;
// a name it does not know reads as Idle.
#include "entities/invertebrates/Bee.h"

#include "serialization/EntityJson.h"
#include "serialization/RecordDescription.h"

namespace Process {

namespace {

const RecordDescription<Bee>& BeeRecord() {
    static const auto record = RecordDescription<Bee>(EntityRecord())
                                   .value("velocity", &Bee::velocity)
                                   .name("state", &Bee::state, BeeStateToString, BeeStateFromString)
                                   .value("lastPosition", &Bee::lastPosition)
                                   .value("idlePosition", &Bee::idlePosition)
                                   .value("targetFlowerHeadId", &Bee::targetFlowerHeadId)
                                   .value("hiveId", &Bee::hiveId)
                                   .value("noiseOffsetX", &Bee::noiseOffsetX)
                                   .value("noiseOffsetY", &Bee::noiseOffsetY)
                                   .value("renderWings", &Bee::renderWings)
                                   .value("lastWingSwitchTime", &Bee::lastWingSwitchTime)
                                   .value("lastStateSwitchTime", &Bee::lastStateSwitchTime)
                                   .value("idleDuration", &Bee::idleDuration)
                                   .value("flyToFlowerDuration", &Bee::flyToFlowerDuration)
                                   .value("landOnFlowerDuration", &Bee::landOnFlowerDuration);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(Bee, BeeRecord)

} // namespace Process
