// The lodge's saved record: the entity's keys, then its water, seed, age and species.
#include "entities/mammals/BeaverLodge.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"

namespace Process {

namespace {

const RecordDescription<BeaverLodge>& BeaverLodgeRecord() {
    using L = BeaverLodge;
    // Built on the first call and then shared by writing and reading, so both use the same keys.
    // The species is stored by name, which keeps a save independent of the enum's numbers.
    static const auto record =
        RecordDescription<BeaverLodge>(EntityRecord())
            .value("waterBodyID", &L::waterBodyID)
            .value("randomSeed", &L::randomSeed)
            .value("creationT", &L::creationT)
            .name("treeEntityType", &L::treeEntityType, EntityTypeToString, EntityTypeFromString);
    return record;
}

} // namespace

JSONValue BeaverLodge::JSONRepresentation(JSONAllocator& allocator, TreeGameState&) const {
    return BeaverLodgeRecord().write(*this, allocator);
}

// The water's id read here lasts only until the next update, which looks it up again.
void BeaverLodge::setupFromJSON(const JSONValue& value, TreeGameState&) {
    BeaverLodgeRecord().read(value, *this);
}

} // namespace Process
