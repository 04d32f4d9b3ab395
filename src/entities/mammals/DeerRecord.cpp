// The deer's saved record: the entity's keys, its walk animator and its own mesh, then its members.
#include "TreeGameState.h"
#include "entities/mammals/Deer.h"
#include "entities/mammals/GroundWalker.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"

namespace Process {

namespace {

// The members after "animator" and "mesh", in file order.
const RecordDescription<Deer>& DeerMembers() {
    // Built once, on the first save or load of a deer, and then shared by all of them. The same
    // keys serve writing and reading, so a renamed key no longer finds its value in worlds saved
    // before.
    static const auto record =
        RecordDescription<Deer>()
            .value("scale", &Deer::scale)
            .value("lastFoodSeekTime", &Deer::lastFoodSeekTime)
            .value("lastDirectionSwitchT", &Deer::lastDirectionSwitchT)
            .value("timeUntilNextAutoPoop", &Deer::timeUntilNextAutoPoop)
            .value("wasOnSteepSegment", &Deer::wasOnSteepSegment)
            .value("fallVelocityY", &Deer::fallVelocityY)
            .name("captorEntityType", &Deer::captorEntityType, EntityTypeToString, EntityTypeFromString)
            .value("captorEntityId", &Deer::captorEntityId)
            .value("isFalling", &Deer::isFalling)
            .name("eatenSeedTreeEntityType", &Deer::eatenSeedTreeEntityType, EntityTypeToString,
                  EntityTypeFromString);
    return record;
}

} // namespace

JSONValue Deer::JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const {
    // The entity's keys start the record; the body and the members are then added to it in that
    // order, which fixes the order in the file.
    JSONValue record = EntityRecord().write(*this, allocator);
    WriteWalkerBody(record, animator, mesh, allocator, state);
    DeerMembers().writeInto(*this, record, allocator);
    return record;
}

void Deer::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    EntityRecord().read(value, *this);
    DeerMembers().read(value, *this);
    // The body comes last because it takes the scale, the facing and the position as inputs. Read
    // earlier, a mesh that has to be dressed afresh would get the default scale of 1, and the
    // animator would be given the path distance of an old x.
    ReadWalkerBody(value, animator, mesh, state, kMeshFile, scale, directionX, position);
}

} // namespace Process
