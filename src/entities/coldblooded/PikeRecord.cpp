// The pike's saved record: the fish record with the prey it hunts as a kind and an id.
#include "entities/coldblooded/FishRecord.h"
#include "entities/coldblooded/Pike.h"

namespace Process {

namespace {

const RecordDescription<Pike>& PikeRecord() {
    static const auto record = FishRecord<Pike>(&AddTypedTargetKeys<Pike>);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(Pike, PikeRecord)

} // namespace Process
