#include "entities/trees/FallenTrunk.h"
#include "serialization/EntityJson.h"
#include "serialization/RecordDescription.h"

namespace Process {

namespace {

const RecordDescription<FallenTrunk>& FallenTrunkRecord() {
    static const auto record = RecordDescription<FallenTrunk>(EntityRecord())
                                   .value("fallingBranchId", &FallenTrunk::fallingBranchId)
                                   .value("cutByBeaver", &FallenTrunk::cutByBeaver)
                                   .value("carriedByBeaverID", &FallenTrunk::carriedByBeaverID)
                                   .value("hasDetectedFallComplete", &FallenTrunk::hasDetectedFallComplete);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(FallenTrunk, FallenTrunkRecord)

} // namespace Process
