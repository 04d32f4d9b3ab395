#include "entities/trees/Seed.h"

#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"

namespace Process {

namespace {

const RecordDescription<Seed>& SeedRecord() {
    static const auto record =
        RecordDescription<Seed>(EntityRecord())
            .value("flowerHeadId", &Seed::flowerHeadId)
            .value("age", &Seed::age)
            .value("branchOffset", &Seed::branchOffset)
            .value("energy", &Seed::energy)
            .value("autoRelease", &Seed::autoRelease)
            .value("isTargetedBySquirrel", &Seed::isTargetedBySquirrel)
            .value("branchId", &Seed::branchId)
            .value("treeId", &Seed::treeId)
            .name("treeEntityType", &Seed::treeEntityType, EntityTypeToString, EntityTypeFromString)
            .value("randomSeed", &Seed::randomSeed);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(Seed, SeedRecord)

} // namespace Process
