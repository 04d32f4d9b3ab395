// The perch's saved record: the fish record with the stickleback it hunts as a plain id.
#include "entities/coldblooded/FishRecord.h"
#include "entities/coldblooded/Perch.h"

namespace Process {

namespace {

uint64_t HuntedStickleback(const Perch& fish) {
    return fish.targetType == EntityType::Stickleback ? fish.targetId : 0;
}

void HuntStickleback(Perch& fish, uint64_t id) {
    fish.targetId = id;
    fish.targetType = id != 0 ? EntityType::Stickleback : EntityType::None;
}

void AddSticklebackKey(RecordDescription<Perch>& record) {
    record.value<uint64_t>("targetSticklebackId", &HuntedStickleback, &HuntStickleback);
}

const RecordDescription<Perch>& PerchRecord() {
    static const auto record = FishRecord<Perch>(&AddSticklebackKey);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(Perch, PerchRecord)

} // namespace Process
