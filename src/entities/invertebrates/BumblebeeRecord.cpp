// The bumblebee's saved record: the entity's keys, then the shared flight's, without a web's id or an
// anchor point (no web holds it and it sits on the flower itself). Its flower is a plain id that the
// next step looks up again.
#include "entities/invertebrates/Bumblebee.h"
#include "entities/invertebrates/FlyingInsectRecord.h"

#include "serialization/EntityJson.h"

namespace Process {

namespace {

const RecordDescription<Bumblebee>& BumblebeeRecord() {
    static const auto record = FlyingInsectRecord<Bumblebee>(BumblebeeStateToString, BumblebeeStateFromString,
                                                             InsectRecordKeys::WithoutWebAndAnchor);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(Bumblebee, BumblebeeRecord)

} // namespace Process
