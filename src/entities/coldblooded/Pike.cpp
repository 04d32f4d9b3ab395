#include "entities/coldblooded/Pike.h"

#include "TreeGameState.h"
#include "entities/AnimalKit.h"
#include "entities/coldblooded/FishSpawn.h"
#include "entities/coldblooded/Perch.h"
#include "entities/coldblooded/Stickleback.h"
#include "entities/mammals/Squirrel.h"
#include "entities/mammals/Vole.h"

namespace Process {

namespace {

using T = EntityType;

void FindPikePrey(Fish& fish, TreeGameState& state) {
    static_cast<Pike&>(fish).findPrey(state);
}

// Its bite reaches 25 from its mouth: a prey beside its body, behind the mouth, is out of reach.
bool PikeMouthReaches(const Entity& prey, vec2 mouth, const FishModel& model) {
    const vec2 d = prey.position - mouth;
    return d.x * d.x + d.y * d.y < model.eatingReach * model.eatingReach;
}

void PikeBites(Fish& fish, TreeGameState& state, vec2 mouth) {
    BiteTargetAtMouth(fish, state, Pike::Model(), mouth, &PikeMouthReaches);
}

float PikeExtraPoints(const TreeGameState& state) {
    return state.parameters.animals.pike.extraHuntingPoints;
}

constexpr FishModel kPikeModel{
    .type = T::Pike,
    .halfSize = {65.0f, 25.0f},
    .accelerationDamping = 0.96f,
    .velocityDamping = 0.97f,
    .margin = 16.0f,
    .eatingReach = 25.0f,
    .mouthOffset = 40.0f,
    .dartReach = {200.0f, 400.0f},
    .dartImpulse = {700.0f, 1200.0f},
    .maxVerticalImpulse = 400.0f,
    .chaseImpulse = {1000.0f, 1600.0f},
    .dartInterval = {1.5f, 3.0f},
    .hitRegion = FishHitRegion::InsideBounds,
    .drawScale = 0.14f,
    .drawStretch = 0.01f,
    .drawSquash = 0.005f,
    .waterTintAlpha = 0x36,
    .hoverTint = 0x14FFFFFF,
    .meshFile = Pike::kMeshFile,
    .findPrey = &FindPikePrey,
    .eatPreyInReach = &PikeBites,
    .extraHuntingPoints = &PikeExtraPoints,
};

// Voles and squirrels that swim are hunted first and third; a kind whose class is not built yet has no
// reader of its water body, and its row is passed over.
constexpr FishPreyKind kPikePreyOrder[] = {
    {T::Vole, &WaterBodyIdAt<Vole>},
    {T::Perch, &WaterBodyIdAt<Perch>},
    {T::Squirrel, &WaterBodyIdAt<Squirrel>},
    {T::Stickleback, &WaterBodyIdAt<Stickleback>},
    {T::Pike, &WaterBodyIdAt<Pike>},
};

} // namespace

const FishModel& Pike::Model() {
    return kPikeModel;
}

std::span<const FishPreyKind> Pike::PreyOrder() {
    return kPikePreyOrder;
}

bool Pike::Spawn(TreeGameState& state, bool fromAnimalList, const vec2&, float) {
    return SpawnNextToAnchor<Pike, Perch>(state, fromAnimalList, T::Pike, T::Perch);
}

void Pike::findPrey(TreeGameState& state) {
    FindPreyByKindOrder(*this, state, PreyOrder());
}

} // namespace Process
