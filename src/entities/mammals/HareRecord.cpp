// The hare's saved record: the entity's keys, then its members; its pose of the shared mesh only when
// it has one, checked against the mesh once read.
#include "TreeGameState.h"
#include "entities/mammals/Hare.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"

#include <array>

namespace Process {

namespace {

// A name's place is its state's number (Eat 0, WalkForwards 1, Captured 2), and both converters
// below index by it, so a new state needs its name at the same place here.
constexpr std::array<const char*, 3> kHareStateNames = {"Eat", "WalkForwards", "Captured"};

const RecordDescription<Hare>& HareRecord() {
    // Built on the first call and shared by reading, writing and checking, so the three cannot
    // disagree on a key. Posing and the kept ground segments have no key.
    static const auto record =
        RecordDescription<Hare>(EntityRecord())
            .name("state", &Hare::state, HareStateToString, HareStateFromString)
            .value("targetTallGrassPosition", &Hare::targetTallGrassPosition)
            .value("lastStateSwitchTime", &Hare::lastStateSwitchTime)
            .value("eatDuration", &Hare::eatDuration)
            .value("animationOffset", &Hare::animationOffset)
            .value("lastFrameNumber", &Hare::lastFrameNumber)
            .value("scale", &Hare::scale)
            .value("eatCount", &Hare::eatCount)
            .value("hasWalked", &Hare::hasWalked)
            .value("isJumping", &Hare::isJumping)
            .value("groundPosition", &Hare::groundPosition)
            .value("jumpOffset", &Hare::jumpOffset)
            .value("velocityY", &Hare::velocityY)
            .list("pose", &Hare::pose, kOmitWhenEmpty)
            .value("lastDirectionSwitchT", &Hare::lastDirectionSwitchT)
            .value("timeUntilNextAutoPoop", &Hare::timeUntilNextAutoPoop)
            .value("isUnderwater", &Hare::isUnderwater)
            .value("wasOnSteepSegment", &Hare::wasOnSteepSegment)
            .value("waitUntilLandingBeforeJumping", &Hare::waitUntilLandingBeforeJumping)
            .name("captorEntityType", &Hare::captorEntityType, EntityTypeToString, EntityTypeFromString)
            .value("captorEntityId", &Hare::captorEntityId);
    return record;
}

} // namespace

const char* HareStateToString(Hare::State state) {
    const auto i = static_cast<std::size_t>(state);
    // A negative state turns into a huge index and also ends as "Unknown", which
    // HareStateFromString reads back as Eat.
    return i < kHareStateNames.size() ? kHareStateNames[i] : "Unknown";
}

Hare::State HareStateFromString(std::string_view name) {
    for (std::size_t i = 0; i < kHareStateNames.size(); ++i)
        if (name == kHareStateNames[i]) return static_cast<Hare::State>(i);
    // A name that matches no state gives a hare that eats rather than a failed read.
    return Hare::State::Eat;
}

Hare Hare::savedCopy(TreeGameState& state) const {
    Hare copy = *this;
    // Only the copy is posed; this hare's posing goes on waiting. JSONRepresentation loads the
    // mesh only while a posing waits.
    copy.posedJoints(state.loadMesh(kMeshFile, 1.0f));
    return copy;
}

JSONValue Hare::JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const {
    // With nothing waiting, the joints are already as played, so neither a copy nor the mesh is
    // needed.
    if (posing == Posing::None) return HareRecord().write(*this, allocator);
    // The record holds the pose as played: a copy plays it, the hare itself waits on.
    Hare posed = *this;
    posed.posedJoints(state.loadMesh(kMeshFile, 1.0f));
    return HareRecord().write(posed, allocator);
}

void Hare::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    HareRecord().read(value, *this);
    // A posing left from before the read would otherwise be played on top of the joints just read.
    posing = Posing::None; // the saved pose is played
    loadPose(state);
}

WILDMERE_RECORD_CHECK(Hare, [](const JSONValue& value) { return HareRecord().check(value); })

} // namespace Process
