// The vole's saved record: the entity's keys, then its members with its own mesh in the middle.
#include "TreeGameState.h"
#include "animation/MeshJson.h"
#include "base/Log.h"
#include "entities/mammals/Vole.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/JsonValues.h"
#include "serialization/RecordDescription.h"

#include <array>
#include <string>

namespace Process {

namespace {

// The index of a name is the number of its state, so the order must match Vole::State: DiggingDown
// is 3. The names stand in saved games, and one that is changed here reads back from an older save
// as None.
constexpr std::array<const char*, 7> kVoleStateNames = {"None",      "Walking",  "Eating", "DiggingDown",
                                                        "DiggingUp", "Captured", "Falling"};

// Built on the first call and shared by writing, reading and checking, so the three cannot drift
// apart. It starts from the entity's own keys, and the state is saved as a name rather than a
// number.
const RecordDescription<Vole>& VoleMembersBeforeMesh() {
    static const auto record = RecordDescription<Vole>(EntityRecord())
                                   .name("state", &Vole::state, VoleStateToString, VoleStateFromString)
                                   .value("rotationOffset", &Vole::rotationOffset)
                                   .value("groundForward", &Vole::groundForward)
                                   .value("lastStateSwitchTime", &Vole::lastStateSwitchTime)
                                   .value("size", &Vole::size)
                                   .value("depth", &Vole::depth)
                                   .value("lastEatCheckT", &Vole::lastEatCheckT)
                                   .value("isEatingUnderground", &Vole::isEatingUnderground)
                                   .value("closestBranchPoint", &Vole::closestBranchPoint)
                                   .value("lastDirtTime", &Vole::lastDirtTime)
                                   .value("digStartPos", &Vole::digStartPos);
    return record;
}

// Starts from an empty description: the entity's keys are already in the first half and must not
// be written twice.
const RecordDescription<Vole>& VoleMembersAfterMesh() {
    static const auto record =
        RecordDescription<Vole>()
            .value("lastDirectionSwitchT", &Vole::lastDirectionSwitchT)
            .value("isUnderwater", &Vole::isUnderwater)
            .value("waterBodyId", &Vole::waterBodyId)
            .value("lastDigCompleteT", &Vole::lastDigCompleteT)
            .value("wasOnSteepSegment", &Vole::wasOnSteepSegment)
            .value("velocityY", &Vole::velocityY)
            .name("captorEntityType", &Vole::captorEntityType, EntityTypeToString, EntityTypeFromString)
            .value("captorEntityId", &Vole::captorEntityId);
    return record;
}

} // namespace

// A value past the table gives "Unknown", which is not one of the names and so reads back as None.
const char* VoleStateToString(Vole::State state) {
    const auto i = static_cast<std::size_t>(state);
    return i < kVoleStateNames.size() ? kVoleStateNames[i] : "Unknown";
}

// The match is exact, including upper and lower case. Whatever matches no name becomes None.
Vole::State VoleStateFromString(std::string_view name) {
    for (std::size_t i = 0; i < kVoleStateNames.size(); ++i)
        if (name == kVoleStateNames[i]) return static_cast<Vole::State>(i);
    return Vole::State::None;
}

JSONValue Vole::JSONRepresentation(JSONAllocator& allocator, TreeGameState&) const {
    // The first half creates the record. The mesh and the second half are then added to that same
    // object, which keeps the mesh's key in the middle.
    JSONValue record = VoleMembersBeforeMesh().write(*this, allocator);
    AddMember(record, "mesh", MeshToJSON(mesh, allocator), allocator);
    VoleMembersAfterMesh().writeInto(*this, record, allocator);
    return record;
}

void Vole::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    VoleMembersBeforeMesh().read(value, *this);
    // A record without a "mesh" key leaves the vole the mesh it already has.
    if (const JSONValue* saved = FindMember(value, "mesh")) {
        if (std::string error = MeshFromJSON(*saved, mesh); !error.empty()) {
            LOG_ERROR("Dropped a vole's saved mesh: {:s}; it takes {:s} afresh", error, kMeshFile);
            // The whole mesh is replaced, so nothing of a half-read one stays behind. It is loaded
            // at scale 1 because render() applies the vole's size.
            mesh = state.loadMesh(kMeshFile, 1.0f);
        }
    }
    VoleMembersAfterMesh().read(value, *this);
}

// The second half is checked only when the first has no error, so the first error found is the one
// reported. The mesh is not checked here: setupFromJSON() has its own way out for a bad one.
WILDMERE_RECORD_CHECK(Vole, [](const JSONValue& value) {
    std::string error = VoleMembersBeforeMesh().check(value);
    return error.empty() ? VoleMembersAfterMesh().check(value) : error;
})

} // namespace Process
