// The catfish's saved record: the fish record with the prey it hunts as a kind and an id.
#include "entities/coldblooded/Catfish.h"
#include "entities/coldblooded/FishRecord.h"

namespace Process {

namespace {

const RecordDescription<Catfish>& CatfishRecord() {
    static const auto record = FishRecord<Catfish>(&AddTypedTargetKeys<Catfish>);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(Catfish, CatfishRecord)

} // namespace Process
