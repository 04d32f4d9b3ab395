/*
 * Defines the eagle as one constant table of numbers, prey lists and callbacks that the general
 * bird-of-prey code reads through Rules(). The callbacks are the table's way back into live state:
 * they fetch the eagle's parameters from the game state and book each capture in the world's
 * statistics. Spawning and the check after loading add no flight logic here and hand over to
 * placeNew and CheckBirdsOfPreyAfterLoading.
 */
#include "entities/birds/Eagle.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "entities/birds/Owl.h"
#include "model/Achievement.h"
#include "parameters/GameParameters.h"

namespace Process {

namespace {

using T = EntityType;

constexpr EntityType kEaglePrey[] = {T::Deer, T::Owl,        T::Squirrel,    T::Chaffinch, T::Hare, T::Vole,
                                     T::Marten, T::Woodpecker, T::Stickleback, T::Perch,     T::Pike, T::Catfish};
// Carried walkers that turn their mesh and their steps with the eagle.
constexpr EntityType kEagleTurnsWalkers[] = {T::Deer, T::Marten};

EntityInfo& EagleInfo(TreeGameState& state) {
    return state.parameters.animals.eagle.info;
}

float EagleCapturePoints(const TreeGameState& state) {
    return state.parameters.animals.eagle.capturePoints;
}

// A deer adds to two counters, its own and the total for all animals. The holdsClass test must
// stay ahead of the cast, which is valid only while the owl container really holds Owl objects.
void CountEagleCapture(TreeGameState& state, EntityType preyType, Entity& prey) {
    GameWorld& world = state.world;
    if (preyType == T::Deer) world.statistics[StatisticType::DeerCapturedByEagle] += 1;
    if (preyType == T::Owl && world.untypedContainer(T::Owl).holdsClass<Owl>() &&
        static_cast<Owl&>(prey).hasCapturedTarget && !world.hasAchievement(ACH_EAGLE_CAPTURE_OWL_WITH_PREY))
        world.registerAchievement(state, ACH_EAGLE_CAPTURE_OWL_WITH_PREY, false);
    world.statistics[StatisticType::AnimalsCapturedByEagle] += 1;
}

// The mesh needs follow from the indices used below: grip joint 11 needs 12 joints, last perched
// triangle 91 needs 92 triangles, and flight animation 1 needs 2 animations. Change an index and
// its count together.
const BirdOfPreyRules kEagleRules{
    .type = T::Eagle,
    .meshFile = Eagle::kMeshFile,
    .meshScale = 0.2f,
    // The talons are joint 11; the perched figure is triangles 0 to 91; "sit" and "fly".
    .meshNeeds = {.joints = 12, .triangles = 92, .animations = 2},
    .flightAnimation = 1,
    .perchAnimation = 0,
    .perchAnimationPlays = false,
    .sitsOnPerchPoint = false,
    .cruiseHeight = 1300.0f,
    .speed = 330.0f,
    .climbsOutOfWater = true,
    .arrivalSpeed = 500.0f,
    .aimsAtPerch = true,
    .prey = kEaglePrey,
    .fishDepth = 200.0f,
    .aimDown = 0.25f,
    .divesFromGrip = true,
    .gripJoint = 11,
    .captureSpeed = 670.0f,
    .hang = 0.25f,
    .turnsCarriedWalkers = kEagleTurnsWalkers,
    .perchedLastTriangle = 91,
    .frontJoint = 3, // the head
    .backJoint = 5,  // the tail
    .hoverTint = 0x14FFFFFF,
    .higherClickWhileCarryingHeavy = true,
    .info = &EagleInfo,
    .capturePoints = &EagleCapturePoints,
    .countCapture = &CountEagleCapture,
};

} // namespace

const BirdOfPreyRules& Eagle::Rules() {
    return kEagleRules;
}

// The eagle joins the container first and is placed there afterwards. No case is refused, so the
// answer is true each time.
bool Eagle::Spawn(TreeGameState& state, bool fromAnimalList, const vec2&, float) {
    Eagle& eagle = state.world.container<Eagle>(T::Eagle).addEntity<Eagle>();
    eagle.placeNew(state, fromAnimalList);
    return true;
}

void CheckEaglesAfterLoading(TreeGameState& state) {
    CheckBirdsOfPreyAfterLoading(state, T::Eagle);
}

} // namespace Process
