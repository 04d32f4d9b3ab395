// The reindeer's saved record: the entity's keys, its walk animator and its own mesh, then its members.
#include "TreeGameState.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/Reindeer.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"

namespace Process {

namespace {

const RecordDescription<Reindeer>& ReindeerMembers() {
    // Built on the first call and kept, so saving and loading go through the same description and
    // their keys cannot drift apart. The tree type is converted to and from its name.
    static const auto record = RecordDescription<Reindeer>()
                                   .value("scale", &Reindeer::scale)
                                   .value("lastFoodSeekTime", &Reindeer::lastFoodSeekTime)
                                   .value("lastDirectionSwitchT", &Reindeer::lastDirectionSwitchT)
                                   .value("timeUntilNextAutoPoop", &Reindeer::timeUntilNextAutoPoop)
                                   .name("eatenSeedTreeEntityType", &Reindeer::eatenSeedTreeEntityType,
                                         EntityTypeToString, EntityTypeFromString);
    return record;
}

} // namespace

JSONValue Reindeer::JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const {
    JSONValue record = EntityRecord().write(*this, allocator);
    WriteWalkerBody(record, animator, mesh, allocator, state);
    // The members join the record that already holds the entity's keys and the walker's body, so
    // one flat write fills what setupFromJSON later reads from a single value.
    ReindeerMembers().writeInto(*this, record, allocator);
    return record;
}

void Reindeer::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    EntityRecord().read(value, *this);
    ReindeerMembers().read(value, *this);
    // Comes after the member read because it is handed scale: called earlier, it would get the
    // value from before the load.
    ReadWalkerBody(value, animator, mesh, state, kMeshFile, scale, directionX, position);
}

} // namespace Process
