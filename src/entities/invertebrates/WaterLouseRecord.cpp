// The water louse's saved record: the entity's keys, then its own in member order. The alga and water
// body it names are plain ids that its next step looks up again.
#include "entities/invertebrates/WaterLouse.h"

#include "serialization/EntityJson.h"
#include "serialization/RecordDescription.h"

namespace Process {

namespace {

const RecordDescription<WaterLouse>& WaterLouseRecord() {
    static const auto record = RecordDescription<WaterLouse>(EntityRecord())
                                   .value("forward", &WaterLouse::forward)
                                   .value("isOnGround", &WaterLouse::isOnGround)
                                   .value("velocity", &WaterLouse::velocity)
                                   .value("acceleration", &WaterLouse::acceleration)
                                   .value("nextJumpT", &WaterLouse::nextJumpT)
                                   .value("targetAlgaeId", &WaterLouse::targetAlgaeId)
                                   .value("waterBodyId", &WaterLouse::waterBodyId)
                                   .value("walkCycleOffset", &WaterLouse::walkCycleOffset)
                                   .value("lastPos", &WaterLouse::lastPos)
                                   .value("lastFertilizeTime", &WaterLouse::lastFertilizeTime);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(WaterLouse, WaterLouseRecord)

} // namespace Process
