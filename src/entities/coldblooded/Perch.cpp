/*
 * Gives the shared fish code what sets the perch apart: a constant model of sizes, impulses and
 * reaches, with callbacks for finding prey, striking and extra points. The search callback hands
 * over to findPrey, while the strike goes by distance and water body, whatever the target was. New
 * perches are put beside a stickleback, the same kind they hunt.
 */
#include "entities/coldblooded/Perch.h"

#include "TreeGameState.h"
#include "entities/AnimalKit.h"
#include "entities/coldblooded/FishSpawn.h"
#include "entities/coldblooded/Stickleback.h"

namespace Process {

namespace {

using T = EntityType;

EntityVectorV2& SticklebacksOf(GameWorld& world) {
    return world.untypedContainer(T::Stickleback);
}

// The cast holds for a Perch alone, so this callback belongs in no other fish's model.
void FindStickleback(Fish& fish, TreeGameState& state) {
    static_cast<Perch&>(fish).findPrey(state);
}

// Its strike takes every stickleback of its water within reach in one step, held by a hunter or not,
// each paid by itself.
void EatSticklebacksInReach(Fish& fish, TreeGameState& state, vec2) {
    const FishModel& model = Perch::Model();
    EntityVectorV2& prey = SticklebacksOf(state.world);
    // Must come before at<Stickleback>, which reads the entries as that class.
    if (!prey.holdsClass<Stickleback>()) return;
    const float reach2 = model.eatingReach * model.eatingReach;
    for (int i = 0; i < prey.size(); ++i) {
        Stickleback& one = prey.at<Stickleback>(i);
        if (one.waterBodyId != fish.waterBodyId) continue;
        const vec2 d = one.position - fish.position;
        // Measured from the fish's middle, in squares: with a reach of 18 the limit is 324, so one
        // at (10, 14) off, 296, is eaten and one at (18, 0) is not.
        if (!(d.x * d.x + d.y * d.y < reach2)) continue;
        fish.eatPrey(state, model, T::Stickleback, one);
        // Any catch drops the target, even when another stickleback was the one hunted.
        fish.targetType = T::None;
        fish.targetId = 0;
    }
}

float PerchExtraPoints(const TreeGameState& state) {
    return state.parameters.animals.perch.extraHuntingPoints;
}

constexpr FishModel kPerchModel{
    .type = T::Perch,
    .halfSize = {30.0f, 16.0f},
    .accelerationDamping = 0.96f,
    .velocityDamping = 0.97f,
    .margin = 11.0f,
    .eatingReach = 18.0f,
    .dartReach = {200.0f, 400.0f},
    .dartImpulse = {700.0f, 1200.0f},
    .maxVerticalImpulse = 400.0f,
    .chaseImpulse = {1000.0f, 1400.0f},
    .dartInterval = {1.5f, 3.0f},
    .hitRegion = FishHitRegion::InsideBounds,
    .drawScale = 0.09f,
    .drawStretch = 0.01f,
    .drawSquash = 0.005f,
    .waterTintAlpha = 0x36,
    .hoverTint = 0x14FFFFFF,
    .meshFile = Perch::kMeshFile,
    .findPrey = &FindStickleback,
    .eatPreyInReach = &EatSticklebacksInReach,
    .extraHuntingPoints = &PerchExtraPoints,
};

} // namespace

const FishModel& Perch::Model() {
    return kPerchModel;
}

bool Perch::Spawn(TreeGameState& state, bool fromAnimalList, const vec2&, float) {
    return SpawnNextToAnchor<Perch, Stickleback>(state, fromAnimalList, T::Perch, T::Stickleback);
}

void Perch::findPrey(TreeGameState& state) {
    static constexpr FishPreyKind kPrey[] = {{T::Stickleback, &WaterBodyIdAt<Stickleback>}};
    FindPreyByKindOrder(*this, state, kPrey);
}

} // namespace Process
