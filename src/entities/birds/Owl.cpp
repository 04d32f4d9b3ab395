/*
 * Supplies what makes the shared bird of prey behave as an owl: a constant table of sizes, speeds,
 * joints and prey, handed out by `Rules()`, which the virtual `rules()` passes on. The table's
 * three function entries read the owl's parameters and count its captures in the state they are
 * given. The rest is the owl's side as prey, where `setHunter` and `canBeHunted` turn on `action`
 * and on the captor's type and id.
 */
#include "entities/birds/Owl.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "base/Log.h"
#include "entities/AnimalKit.h"
#include "parameters/GameParameters.h"
#include "serialization/EntityNames.h"

namespace Process {

namespace {

using T = EntityType;

constexpr EntityType kOwlPrey[] = {T::Squirrel, T::Chaffinch, T::Hare, T::Vole, T::Woodpecker, T::Marten};
constexpr EntityType kOwlTurnsWalkers[] = {T::Marten};

EntityInfo& OwlInfo(TreeGameState& state) {
    return state.parameters.animals.owl.info;
}

float OwlCapturePoints(const TreeGameState& state) {
    return state.parameters.animals.owl.capturePoints;
}

// A squirrel raises the statistic by one; a capture of one of the other five prey kinds changes
// nothing here.
void CountOwlCapture(TreeGameState& state, EntityType preyType, Entity&) {
    if (preyType == T::Squirrel) state.world.statistics[StatisticType::SquirrelsCapturedByOwl] += 1;
}

const BirdOfPreyRules kOwlRules{
    .type = T::Owl,
    .meshFile = Owl::kMeshFile,
    .meshScale = 0.2f,
    // The talons are joint 9, the face 5 and the tail 11; "fly" and "sit".
    .meshNeeds = {.joints = 12, .triangles = 1, .animations = 2},
    .flightAnimation = 0,
    .perchAnimation = 1,
    .perchAnimationPlays = true,
    .sitsOnPerchPoint = true,
    .cruiseHeight = 1000.0f,
    .speed = 230.0f,
    .climbsOutOfWater = false,
    .arrivalSpeed = 560.0f,
    .aimsAtPerch = false,
    .prey = kOwlPrey,
    .fishDepth = -1.0f,
    .aimDown = 0.5f,
    .divesFromGrip = false,
    .gripJoint = 9,
    .captureSpeed = 560.0f,
    .hang = 0.5f,
    .turnsCarriedWalkers = kOwlTurnsWalkers,
    .perchedLastTriangle = -1,
    // It faces +x when its tail (11) lies left of its face (5).
    .frontJoint = 5, // the face
    .backJoint = 11, // the tail
    .hoverTint = 0x14FFFFFF,
    .higherClickWhileCarryingHeavy = false,
    .info = &OwlInfo,
    .capturePoints = &OwlCapturePoints,
    .countCapture = &CountOwlCapture,
};

} // namespace

const BirdOfPreyRules& Owl::Rules() {
    return kOwlRules;
}

bool Owl::Spawn(TreeGameState& state, bool fromAnimalList, const vec2&, float) {
    Owl& owl = state.world.container<Owl>(T::Owl).addEntity<Owl>();
    owl.placeNew(state, fromAnimalList);
    return true;
}

void Owl::setHunter(TreeGameState& state, EntityType hunterType, uint64_t hunterId) {
    // The old captor is looked up by the stored type and id, so it must be told before both are
    // overwritten. `action` is set last, so it ends as `Captured` whatever the release does to it.
    // A captor no longer found is skipped.
    if (action == Action::Captured) {
        if (Entity* captor = FindLiving(state, captorEntityType, captorEntityId))
            captor->releaseTarget(state, T::Owl, ownId(state));
    }
    captorEntityType = hunterType;
    captorEntityId = hunterId;
    action = Action::Captured;
}

bool Owl::canBeHunted(TreeGameState&) {
    return action != Action::Captured;
}

void CheckOwlsAfterLoading(TreeGameState& state) {
    CheckBirdsOfPreyAfterLoading(state, T::Owl);
}

} // namespace Process
