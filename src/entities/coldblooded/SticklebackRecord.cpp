// The stickleback's saved record: the fish record with the water louse it hunts as a plain id.
#include "entities/coldblooded/FishRecord.h"
#include "entities/coldblooded/Stickleback.h"

namespace Process {

namespace {

uint64_t HuntedLouse(const Stickleback& fish) {
    return fish.targetType == EntityType::WaterLouse ? fish.targetId : 0;
}

void HuntLouse(Stickleback& fish, uint64_t id) {
    fish.targetId = id;
    fish.targetType = id != 0 ? EntityType::WaterLouse : EntityType::None;
}

void AddLouseKey(RecordDescription<Stickleback>& record) {
    record.value<uint64_t>("targetWaterLouseId", &HuntedLouse, &HuntLouse);
}

const RecordDescription<Stickleback>& SticklebackRecord() {
    static const auto record = FishRecord<Stickleback>(&AddLouseKey);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(Stickleback, SticklebackRecord)

} // namespace Process
