#pragma once
// The record every drifting insect saves: the entity's keys, its state pair by name, then the shared
// flight's members in one fixed order. Kinds that no web can catch and that settle on no point of a
// target leave out the web's id and the anchor point.
#include "entities/invertebrates/FlyingInsect.h"
#include "model/EntityType.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"

#include <string_view>

namespace Process {

enum class InsectRecordKeys { WithWebAndAnchor, WithoutWebAndAnchor };

template <class Insect>
RecordDescription<Insect> FlyingInsectRecord(const char* (*stateName)(typename Insect::State),
                                             typename Insect::State (*stateOf)(std::string_view),
                                             InsectRecordKeys keys) {
    const bool webAndAnchor = keys == InsectRecordKeys::WithWebAndAnchor;
    RecordDescription<Insect> record(EntityRecord());
    record.name("currentState", &Insect::currentState, stateName, stateOf)
        .name("lastState", &Insect::lastState, stateName, stateOf)
        .value("lastPosition", &FlyingInsect::lastPosition)
        .value("targetPosition", &FlyingInsect::targetPosition);
    if (webAndAnchor) record.value("spiderWebId", &FlyingInsect::spiderWebId);
    record.value("lastStateSwitchT", &FlyingInsect::lastStateSwitchT)
        .value("lastDirectionSwitchT", &FlyingInsect::lastDirectionSwitchT)
        .value("maxWinterAmount", &FlyingInsect::maxWinterAmount)
        .value("idleHeightNoiseOffset", &FlyingInsect::idleHeightNoiseOffset)
        .value("speedXNoiseOffset", &FlyingInsect::speedXNoiseOffset)
        .value("speedYNoiseOffset", &FlyingInsect::speedYNoiseOffset)
        .value("nextDirectionSwitchT", &FlyingInsect::nextDirectionSwitchT)
        .value("renderWings", &FlyingInsect::renderWings)
        .value("lastWingSwitchTime", &FlyingInsect::lastWingSwitchTime)
        .value("speedTowardsTarget", &FlyingInsect::speedTowardsTarget)
        .value("nextHuntT", &FlyingInsect::nextHuntT)
        .name("targetEntityType", &FlyingInsect::targetEntityType, EntityTypeToString, EntityTypeFromString)
        .value("targetEntityId", &FlyingInsect::targetEntityId);
    if (webAndAnchor) record.value("targetAnchorPoint", &FlyingInsect::targetAnchorPoint);
    record.value("size", &FlyingInsect::size);
    return record;
}

} // namespace Process
