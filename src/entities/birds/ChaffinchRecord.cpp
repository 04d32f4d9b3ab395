// The saved records of the chaffinch (one record for adults and chicks: the container tells them apart,
// and "isChick" within it) and of its nest: the entity's keys, then every member in declaration order.
// Neither holds a mesh: the world view draws both from the kind's cached meshes.
#include "TreeGameState.h"
#include "entities/birds/Chaffinch.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"

namespace Process {

namespace {

const RecordDescription<Chaffinch>& ChaffinchRecord() {
    using C = Chaffinch;
    static const auto record = RecordDescription<Chaffinch>(EntityRecord())
                                   .value("age", &C::age)
                                   .value("nextActionAge", &C::nextActionAge)
                                   .value("wobbleAmount", &C::wobbleAmount)
                                   .value("wobbleOffset", &C::wobbleOffset)
                                   .value("isAfraid", &C::isAfraid)
                                   .value("scale", &C::scale)
                                   // Scales as the kind is made: a fraction to a few; it never grows.
                                   .within(0.001f, 100.0f)
                                   .value("nestPosition", &C::nestPosition)
                                   .value("forward", &C::forward)
                                   .value("direction", &C::direction)
                                   .value("nestId", &C::nestId)
                                   .name("captorEntityType", &C::captorEntityType, EntityTypeToString,
                                         EntityTypeFromString)
                                   .value("captorEntityId", &C::captorEntityId)
                                   .name("currentAction", &C::currentAction, ChaffinchActionToString,
                                         ChaffinchActionFromString)
                                   .value("isChick", &C::isChick);
    return record;
}

const RecordDescription<ChaffinchNest>& ChaffinchNestRecord() {
    using N = ChaffinchNest;
    static const auto record =
        RecordDescription<ChaffinchNest>(EntityRecord())
            .value("birdsBorn", &N::birdsBorn)
            .value("buildProgress", &N::buildProgress)
            .value("spawnChickInterval", &N::spawnChickInterval)
            .name("treeEntityType", &N::treeEntityType, EntityTypeToString, EntityTypeFromString)
            .value("treeId", &N::treeId)
            .value("branchId", &N::branchId)
            .value("chaffinchId", &N::chaffinchId)
            .value("branchOffset", &N::branchOffset)
            .value("isFlipped", &N::isFlipped)
            .value("timeUntilNextAutoSpawnChick", &N::timeUntilNextAutoSpawnChick);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(Chaffinch, ChaffinchRecord)
WILDMERE_ENTITY_RECORD(ChaffinchNest, ChaffinchNestRecord)

} // namespace Process
