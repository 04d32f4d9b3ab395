// The ant's saved record: the entity's keys, then its own in the order they have always been saved
// (not the order of its members). Its hill, tree and branch are plain ids that its next step looks up
// again, with its place in its branch chain; an ant whose references fail goes at that step.
#include "entities/invertebrates/Ant.h"

#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"

namespace Process {

namespace {

const RecordDescription<Ant>& AntRecord() {
    static const auto record = RecordDescription<Ant>(EntityRecord())
                                   .value("lastPos", &Ant::lastPos)
                                   .value("forwardUnNormalized", &Ant::forwardUnNormalized)
                                   .value("hillId", &Ant::hillId)
                                   .value("targetTreeId", &Ant::targetTreeId)
                                   .name("targetTreeEntityType", &Ant::targetTreeEntityType,
                                         EntityTypeToString, EntityTypeFromString)
                                   .value("targetBranchId", &Ant::targetBranchId)
                                   .value("isOnAntHill", &Ant::isOnAntHill)
                                   .value("spawnPoint", &Ant::spawnPoint)
                                   .value("hillGroundPoint", &Ant::hillGroundPoint)
                                   .value("currentBranchParentIndex", &Ant::currentBranchParentIndex)
                                   .value("hasReachedTarget", &Ant::hasReachedTarget)
                                   .value("targetPathOffset", &Ant::targetPathOffset)
                                   .value("currentPathOffset", &Ant::currentPathOffset)
                                   .value("maxWinterAmount", &Ant::maxWinterAmount)
                                   .value("walkCycleOffset", &Ant::walkCycleOffset)
                                   // What a record names has not been looked up yet.
                                   .afterReading([](Ant& ant) { ant.referencesChecked = false; });
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(Ant, AntRecord)

} // namespace Process
