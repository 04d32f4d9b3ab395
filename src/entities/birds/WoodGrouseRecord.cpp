// The saved records of the grouse (its own posed mesh, then its members) and of its eggs. A grouse
// whose saved mesh was refused is dressed afresh from the kind's file at its saved scale and facing.
#include "TreeGameState.h"
#include "entities/SavedMesh.h"
#include "entities/birds/WoodGrouse.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"

namespace Process {

namespace {

const RecordDescription<WoodGrouse>& WoodGrouseRecord() {
    static const auto record = [] {
        RecordDescription<WoodGrouse> r(EntityRecord());
        AddSavedMesh(r, &WoodGrouse::mesh, WoodGrouse::kMeshFile);
        r.value("scale", &WoodGrouse::scale)
            // Scales as the kind is made: a fraction to a few; it never grows.
            .within(0.001f, 100.0f)
            .value("lastFoodSeekTime", &WoodGrouse::lastFoodSeekTime)
            .value("lastDirectionSwitchT", &WoodGrouse::lastDirectionSwitchT)
            .value("timeUntilNextAutoPoop", &WoodGrouse::timeUntilNextAutoPoop)
            .value("animationOffset", &WoodGrouse::animationOffset)
            .value("isSwimming", &WoodGrouse::isSwimming)
            .value("rotation", &WoodGrouse::rotation)
            .value("wasOnSteepSegment", &WoodGrouse::wasOnSteepSegment);
        return r;
    }();
    return record;
}

const RecordDescription<Egg>& EggRecord() {
    static const auto record =
        RecordDescription<Egg>(EntityRecord())
            .value("age", &Egg::age)
            .value("rotation", &Egg::rotation)
            .value("size", &Egg::size)
            .value("colorMixFactor", &Egg::colorMixFactor)
            .value("velocity", &Egg::velocity)
            .value("rotationSpeed", &Egg::rotationSpeed)
            .value("hasLanded", &Egg::hasLanded)
            .value("basePoints", &Egg::basePoints)
            .name("animalType", &Egg::animalType, EntityTypeToString, EntityTypeFromString);
    return record;
}

} // namespace

JSONValue WoodGrouse::JSONRepresentation(JSONAllocator& allocator, TreeGameState&) const {
    if (!posePending) return WoodGrouseRecord().write(*this, allocator);
    // The record holds the mesh as posed: a copy is posed for it, the bird itself waits on.
    WoodGrouse posed = *this;
    posed.posedMesh();
    return WoodGrouseRecord().write(posed, allocator);
}

void WoodGrouse::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    WoodGrouseRecord().read(value, *this);
    posePending = false; // the saved mesh is posed
    if (mesh.joints.empty() || mesh.jointIndex("Root") < 0) {
        const float facing = directionX;
        dressMesh(state);
        if (facing < 0.0f) mesh.mirrorX();
        pose(state.world.t);
    }
}
WILDMERE_RECORD_CHECK(WoodGrouse, [](const JSONValue& value) { return WoodGrouseRecord().check(value); })

WILDMERE_ENTITY_RECORD(Egg, EggRecord)

} // namespace Process
