/*
 * Binds the shared fish code to one prey, the water louse. A constant table holds this fish's
 * numbers and the functions that shared code calls through pointers, and Model() hands it out. The
 * search sets a target, while eating goes by water body and distance alone, whichever louse was
 * targeted.
 */
#include "entities/coldblooded/Stickleback.h"

#include "TreeGameState.h"
#include "entities/AnimalKit.h"
#include "entities/coldblooded/FishSpawn.h"
#include "entities/invertebrates/WaterLouse.h"

namespace Process {

namespace {

using T = EntityType;

EntityVectorV2& Lice(GameWorld& world) {
    return world.container<WaterLouse>(T::WaterLouse);
}

void FindLouse(Fish& fish, TreeGameState& state) {
    // The cast is unchecked, so this may only be reached through a Stickleback's model.
    static_cast<Stickleback&>(fish).findPrey(state);
}

// Every louse of its water body within reach is eaten in the same step, each paid by itself.
void EatLiceInReach(Fish& fish, TreeGameState& state, vec2) {
    const FishModel& model = Stickleback::Model();
    EntityVectorV2& lice = Lice(state.world);
    const float reach2 = model.eatingReach * model.eatingReach;
    for (int i = 0; i < lice.size(); ++i) {
        WaterLouse& louse = lice.at<WaterLouse>(i);
        if (louse.waterBodyId != fish.waterBodyId) continue;
        const vec2 d = louse.position - fish.position;
        // Squared lengths avoid a root, and the limit itself is out of reach: with a reach of 12,
        // an offset of (7, 9) gives 130 < 144 and is eaten, (8, 9) gives 145 and is not.
        if (!(d.x * d.x + d.y * d.y < reach2)) continue;
        fish.eatPrey(state, model, T::WaterLouse, louse);
        // Cleared after any louse eaten, even if the target was a different one.
        fish.targetType = T::None;
        fish.targetId = 0;
    }
}

// A function because the points live in the game's parameters, while the table is fixed at compile
// time.
float SticklebackExtraPoints(const TreeGameState& state) {
    return state.parameters.animals.stickleback.extraHuntingPoints;
}

constexpr FishModel kSticklebackModel{
    .type = T::Stickleback,
    .halfSize = {17.0f, 10.0f},
    .accelerationDamping = 0.96f,
    .velocityDamping = 0.96f,
    .margin = 5.0f,
    .eatingReach = 12.0f,
    .dartReach = {100.0f, 200.0f},
    .dartImpulse = {400.0f, 700.0f},
    .maxVerticalImpulse = 200.0f,
    .chaseImpulse = {400.0f, 700.0f},
    .dartInterval = {1.0f, 2.0f},
    .hitRegion = FishHitRegion::AroundPosition,
    .hitReach = 20.0f,
    .drawScale = 0.07f,
    .drawStretch = 0.01f,
    .drawSquash = 0.005f,
    .waterTintAlpha = 0x33,
    .hoverTint = 0x1EFFFFFF,
    .meshFile = Stickleback::kMeshFile,
    .findPrey = &FindLouse,
    .eatPreyInReach = &EatLiceInReach,
    .extraHuntingPoints = &SticklebackExtraPoints,
};

} // namespace

const FishModel& Stickleback::Model() {
    return kSticklebackModel;
}

bool Stickleback::Spawn(TreeGameState& state, bool fromAnimalList, const vec2&, float) {
    // The template arguments and the EntityType values must name the same two kinds in the same
    // order.
    return SpawnNextToAnchor<Stickleback, WaterLouse>(state, fromAnimalList, T::Stickleback, T::WaterLouse);
}

void Stickleback::findPrey(TreeGameState& state) {
    static constexpr FishPreyKind kLouse[] = {{T::WaterLouse, &WaterBodyIdAt<WaterLouse>}};
    FindPreyByKindOrder(*this, state, kLouse);
}

} // namespace Process
