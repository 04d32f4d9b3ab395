// The mosquito's saved record: the entity's keys, then its own. The host and the web are plain ids that
// its next step looks up again.
#include "entities/invertebrates/FlyingInsectRecord.h"
#include "entities/invertebrates/Mosquito.h"

#include "serialization/EntityJson.h"

namespace Process {

namespace {

const RecordDescription<Mosquito>& MosquitoRecord() {
    static const auto record =
        FlyingInsectRecord<Mosquito>(MosquitoStateToString, MosquitoStateFromString, InsectRecordKeys::WithWebAndAnchor);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(Mosquito, MosquitoRecord)

} // namespace Process
