#pragma once
// The saved record every fish kind shares: the entity's keys, then the fish's own in one order, with
// the kind's prey reference in the sixth place (its key or keys are the kind's own). Included only by
// the kinds' record files.
#include "entities/coldblooded/Fish.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"

namespace Process {

// `addPrey` appends the kind's prey key or keys.
template <class Kind> RecordDescription<Kind> FishRecord(void (*addPrey)(RecordDescription<Kind>&)) {
    auto record = RecordDescription<Kind>(EntityRecord())
                      .value("forward", &Fish::forward)
                      .value("isOnGround", &Fish::isOnGround)
                      .value("velocity", &Fish::velocity)
                      .value("acceleration", &Fish::acceleration)
                      .value("nextJumpT", &Fish::nextJumpT);
    addPrey(record);
    record.value("waterBodyId", &Fish::waterBodyId)
        .value("lastPos", &Fish::lastPos)
        .value("lastHuntT", &Fish::lastHuntT)
        .value("rotation", &Fish::rotation)
        .value("impactFactor", &Fish::impactFactor)
        .value("fallVelocityY", &Fish::fallVelocityY)
        .name("captorEntityType", &Fish::captorEntityType, EntityTypeToString, EntityTypeFromString)
        .value("captorEntityId", &Fish::captorEntityId)
        .value("isFalling", &Fish::isFalling);
    return record;
}

// The prey key pair of a fish that hunts several kinds: the kind by its name, then the id.
template <class Kind> void AddTypedTargetKeys(RecordDescription<Kind>& record) {
    record.name("targetEntityType", &Fish::targetType, EntityTypeToString, EntityTypeFromString)
        .value("targetEntityId", &Fish::targetId);
}

} // namespace Process
