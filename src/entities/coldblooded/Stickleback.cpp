#include "entities/coldblooded/Stickleback.h"

#include "TreeGameState.h"
#include "entities/AnimalKit.h"
#include "entities/invertebrates/WaterLouse.h"

#include <cmath>

namespace Process {

namespace {

using T = EntityType;

EntityVectorV2& Lice(GameWorld& world) {
    return world.container<WaterLouse>(T::WaterLouse);
}

void FindLouse(Fish& fish, TreeGameState& state) {
    static_cast<Stickleback&>(fish).findPrey(state);
}

// Every louse of its water body within reach is eaten in the same step, each paid by itself.
void EatLiceInReach(Fish& fish, TreeGameState& state) {
    const FishModel& model = Stickleback::Model();
    EntityVectorV2& lice = Lice(state.world);
    const float reach2 = model.eatingReach * model.eatingReach;
    for (int i = 0; i < lice.size(); ++i) {
        WaterLouse& louse = lice.at<WaterLouse>(i);
        if (louse.waterBodyId != fish.waterBodyId) continue;
        const vec2 d = louse.position - fish.position;
        if (!(d.x * d.x + d.y * d.y < reach2)) continue;
        fish.eatPrey(state, model, T::WaterLouse, louse);
        fish.targetType = T::None;
        fish.targetId = 0;
    }
}

float SticklebackExtraPoints(const TreeGameState& state) {
    return state.parameters.animals.stickleback.extraHuntingPoints;
}

constexpr FishModel kModel{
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
    return kModel;
}

bool Stickleback::Spawn(TreeGameState& state, bool fromAnimalList, const vec2&, float) {
    EntityVectorV2& lice = Lice(state.world);
    if (lice.size() == 0) return false;
    int anchor = 0;
    if (fromAnimalList) {
        const float x = state.screenToWorld(vec2(state.viewSize.x * 0.5f, 0.0f)).x;
        for (int i = 1; i < lice.size(); ++i) {
            if (std::abs(lice.at<WaterLouse>(i).position.x - x) <
                std::abs(lice.at<WaterLouse>(anchor).position.x - x))
                anchor = i;
        }
    } else {
        anchor = state.world.random.intRange(0, lice.size() - 1);
    }
    const vec2 at = lice.at<WaterLouse>(anchor).position;
    const uint64_t bodyId = lice.at<WaterLouse>(anchor).waterBodyId;
    Stickleback& fish = state.world.container<Stickleback>(T::Stickleback).addEntity<Stickleback>();
    PlaceNewFish(fish, state, at, bodyId, kModel);
    return true;
}

void Stickleback::findPrey(TreeGameState& state) {
    EntityVectorV2& lice = Lice(state.world);
    int nearest = -1;
    float nearest2 = 0.0f;
    for (int i = 0; i < lice.size(); ++i) {
        const WaterLouse& louse = lice.at<WaterLouse>(i);
        if (louse.waterBodyId != waterBodyId) continue;
        const vec2 d = louse.position - position;
        const float distance2 = d.x * d.x + d.y * d.y;
        if (nearest == -1 || distance2 < nearest2) {
            nearest = i;
            nearest2 = distance2;
        }
    }
    if (nearest == -1) return;
    targetType = T::WaterLouse;
    targetId = lice.idOfEntityAtIndex(nearest);
}

bool Stickleback::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    return clickFish(state, kModel, point, testOnly);
}

void Stickleback::update(TreeGameState& state) {
    swimStep(state, kModel);
}

void Stickleback::render(const DrawState& state, ImDrawList* drawList) {
    drawFish(state, drawList, kModel,
             IdIfContained<Stickleback>(DrawnContainer(state, T::Stickleback), *this));
}

void Stickleback::setPosition(TreeGameState& state, const vec2& point) {
    placeFish(state, point);
}

void Stickleback::setHunter(TreeGameState& state, EntityType hunterType, uint64_t hunterId) {
    const uint64_t ownId = IdIfContained<Stickleback>(state.world.untypedContainer(T::Stickleback), *this);
    takeHunter(state, kModel, ownId, hunterType, hunterId);
}

bool Stickleback::canBeHunted(TreeGameState&) {
    return isFree();
}

void CheckSticklebacksAfterLoading(TreeGameState& state) {
    // A world whose stickleback slot holds another class (or none) has no sticklebacks to check.
    EntityVectorV2& fish = state.world.untypedContainer(T::Stickleback);
    if (!fish.holdsClass<Stickleback>()) return;
    for (int i = 0; i < fish.size(); ++i) {
        Stickleback& one = fish.at<Stickleback>(i);
        if (one.isFree()) continue;
        if (!KeepLivingReference(state, one.captorEntityType, one.captorEntityId, {},
                                 "captor of a stickleback"))
            one.placeFish(state, one.position);
    }
}

} // namespace Process
