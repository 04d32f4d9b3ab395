// The squirrel's saved record: the entity's keys, then every member in declaration order. It holds no
// mesh: the world view draws squirrels from the kind's cached meshes.
#include "TreeGameState.h"
#include "entities/mammals/Squirrel.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"

namespace Process {

namespace {

// Both saving and loading walk this one table, so a key, a member or a conversion function changed
// here changes in both directions together. A member without an entry here is neither written nor
// read by this part of the record.
const RecordDescription<Squirrel>& SquirrelMembers() {
    using S = Squirrel;
    // Built on the first call and kept for the rest of the run. It stores pointers to members, not
    // to a squirrel, so the same table serves every squirrel. The name entries carry a pair of
    // functions, to text and back: a new state or entity type needs both, or a squirrel written
    // with it would not come back the same.
    static const auto record =
        RecordDescription<Squirrel>()
            .value("velocityY", &S::velocityY)
            .name("state", &S::state, SquirrelStateToString, SquirrelStateFromString)
            .value("accumulatedJumpDeltaY", &S::accumulatedJumpDeltaY)
            .value("currentPathOffset", &S::currentPathOffset)
            .value("initialPathOffset", &S::initialPathOffset)
            .value("distanceTraveled", &S::distanceTraveled)
            .value("scale", &S::scale)
            .value("hasSeed", &S::hasSeed)
            .value("seedRandomSeed", &S::seedRandomSeed)
            .name("treeEntityType", &S::treeEntityType, EntityTypeToString, EntityTypeFromString)
            .value("targetTreeId", &S::targetTreeId)
            .value("targetBranchId", &S::targetBranchId)
            .value("targetSeedId", &S::targetSeedId)
            .value("currentBranchId", &S::currentBranchId)
            .value("currentSeedTreeId", &S::currentSeedTreeId)
            .value("isClimbingToGround", &S::isClimbingToGround)
            .value("targetFallingBranchId", &S::targetFallingBranchId)
            .name("captorEntityType", &S::captorEntityType, EntityTypeToString, EntityTypeFromString)
            .value("captorEntityId", &S::captorEntityId)
            .name("jumpStartTreeEntityType", &S::jumpStartTreeEntityType, EntityTypeToString,
                  EntityTypeFromString)
            .value("jumpStartTreeId", &S::jumpStartTreeId)
            .value("jumpStartBranchId", &S::jumpStartBranchId)
            .value("jumpStartPathOffset", &S::jumpStartPathOffset)
            .value("overallDirectionX", &S::overallDirectionX)
            .value("waterBodyId", &S::waterBodyId)
            .value("ignoreTreeDuringJump", &S::ignoreTreeDuringJump)
            .value("lastDirectionSwitchT", &S::lastDirectionSwitchT)
            .value("wasOnSteepSegment", &S::wasOnSteepSegment)
            .value("landedOnSteepSegment", &S::landedOnSteepSegment)
            .value("hasSwitchedDirOnThisSteepSegment", &S::hasSwitchedDirOnThisSteepSegment)
            .value("isGolden", &S::isGolden);
    // Returning a reference is sound because the table is static and outlives the call.
    return record;
}

} // namespace

JSONValue Squirrel::JSONRepresentation(JSONAllocator& allocator, TreeGameState&) const {
    // The entity's own part comes first because it creates the record that the squirrel's members
    // are then added to, with the same allocator.
    JSONValue record = EntityRecord().write(*this, allocator);
    SquirrelMembers().writeInto(*this, record, allocator);
    return record;
}

void Squirrel::setupFromJSON(const JSONValue& value, TreeGameState&) {
    // Each table picks its members out of the same value. Ids of trees, branches and the captor
    // are taken as they stand, with no lookup here.
    EntityRecord().read(value, *this);
    SquirrelMembers().read(value, *this);
}

} // namespace Process
