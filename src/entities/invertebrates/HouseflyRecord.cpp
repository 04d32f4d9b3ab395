// The housefly's saved record: the entity's keys, then the shared flight's, like the mosquito's. The
// visited target and the web are plain ids that its next step looks up again.
#include "entities/invertebrates/FlyingInsectRecord.h"
#include "entities/invertebrates/Housefly.h"

#include "serialization/EntityJson.h"

namespace Process {

namespace {

const RecordDescription<Housefly>& HouseflyRecord() {
    static const auto record =
        FlyingInsectRecord<Housefly>(HouseflyStateToString, HouseflyStateFromString, InsectRecordKeys::WithWebAndAnchor);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(Housefly, HouseflyRecord)

} // namespace Process
