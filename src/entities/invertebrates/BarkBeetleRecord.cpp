// A bark beetle's saved record: the entity's keys, then its own, its state pair with the previous state
// first. Beetles have no ids; the tree they attack is a plain (species, id) pair looked up every step.
#include "entities/invertebrates/BarkBeetle.h"

#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"

namespace Process {

namespace {

const RecordDescription<BarkBeetle>& BarkBeetleRecord() {
    static const auto record =
        RecordDescription<BarkBeetle>(EntityRecord())
            .name("lastState", &BarkBeetle::lastState, BarkBeetleStateToString, BarkBeetleStateFromString)
            .name("currentState", &BarkBeetle::currentState, BarkBeetleStateToString, BarkBeetleStateFromString)
            .value("lastStateSwitchT", &BarkBeetle::lastStateSwitchT)
            .value("renderWings", &BarkBeetle::renderWings)
            .value("lastWingSwitchTime", &BarkBeetle::lastWingSwitchTime)
            .name("targetEntityType", &BarkBeetle::targetEntityType, EntityTypeToString, EntityTypeFromString)
            .value("targetEntityId", &BarkBeetle::targetEntityId)
            .value("targetOffset", &BarkBeetle::targetOffset)
            .value("randomSeed", &BarkBeetle::randomSeed);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(BarkBeetle, BarkBeetleRecord)

} // namespace Process
