// The bee hive's saved record: the entity's keys, then its own in member order; its tree by species
// name and id, its branch by the id in that tree's branch container.
#include "entities/invertebrates/BeeHive.h"

#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"

namespace Process {

namespace {

const RecordDescription<BeeHive>& BeeHiveRecord() {
    static const auto record =
        RecordDescription<BeeHive>(EntityRecord())
            .value("noiseOffset", &BeeHive::noiseOffset)
            .value("treeId", &BeeHive::treeId)
            .name("treeEntityType", &BeeHive::treeEntityType, EntityTypeToString, EntityTypeFromString)
            .value("branchId", &BeeHive::branchId)
            .value("branchOffset", &BeeHive::branchOffset)
            .value("isFlipped", &BeeHive::isFlipped)
            .value("lastBeeSpawnT", &BeeHive::lastBeeSpawnT)
            .value("nextBeeSpawnWaitTime", &BeeHive::nextBeeSpawnWaitTime)
            .value("buildProgress", &BeeHive::buildProgress)
            .value("age", &BeeHive::age);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(BeeHive, BeeHiveRecord)

} // namespace Process
