/*
 * Supplies what makes a fish a catfish, namely its constants, prey table and bite, and places new
 * ones in deep water. The model links this to the shared fish code: the common step calls the
 * functions the model points to, and these go back to shared helpers with the catfish's own table
 * or reach test. Placing gathers the water bodies that will do, then settles on one and a starting
 * point, and only then adds the fish.
 */
#include "entities/coldblooded/Catfish.h"

#include "TreeGameState.h"
#include "container/EntityVectorAccess.h"
#include "entities/AnimalKit.h"
#include "entities/coldblooded/Perch.h"
#include "entities/coldblooded/Pike.h"
#include "entities/coldblooded/Stickleback.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/WaterBody.h"
#include "parameters/Path.h"

#include <cmath>
#include <vector>

namespace Process {

namespace {

using T = EntityType;

// The cast is unchecked, so a model that holds this pointer must be used with catfish only.
void FindCatfishPrey(Fish& fish, TreeGameState& state) {
    static_cast<Catfish&>(fish).findPrey(state);
}

// Its wide mouth takes a prey whose body it touches, its very edge included.
bool CatfishMouthTouches(const Entity& prey, vec2 mouth, const FishModel&) {
    return prey.boundsMin.x <= mouth.x && mouth.x <= prey.boundsMax.x && prey.boundsMin.y <= mouth.y &&
           mouth.y <= prey.boundsMax.y;
}

void CatfishBites(Fish& fish, TreeGameState& state, vec2 mouth) {
    BiteTargetAtMouth(fish, state, Catfish::Model(), mouth, &CatfishMouthTouches);
}

float CatfishExtraPoints(const TreeGameState& state) {
    return state.parameters.animals.catfish.extraHuntingPoints;
}

// `eatingReach` and `hitReach` stay 0 because the bite tests the mouth against the prey's bounds
// and clicks use the fish's own bounds. At x 1000 facing east the mouth is at 1085, 15 short of
// the front bound at 1100. With y growing downwards, the bias of 200 turns a random goal's height
// from -400..400 into -200..600 while the fish is less than 1000 deep.
constexpr FishModel kCatfishModel{
    .type = T::Catfish,
    .halfSize = {100.0f, 30.0f},
    .accelerationDamping = 0.96f,
    .velocityDamping = 0.97f,
    .margin = 24.0f,
    .mouthOffset = 85.0f,
    .dartReach = {200.0f, 400.0f},
    .dartImpulse = {700.0f, 1200.0f},
    .maxVerticalImpulse = 400.0f,
    .chaseImpulse = {1000.0f, 1600.0f},
    .dartInterval = {1.5f, 3.0f},
    .deepBelow = 1000.0f,
    .deepBias = 200.0f,
    .hitRegion = FishHitRegion::InsideBounds,
    .drawScale = 0.22f,
    .drawStretch = 0.02f,
    .drawSquash = 0.01f,
    .waterTintAlpha = 0x1F,
    .hoverTint = 0x14FFFFFF,
    .meshFile = Catfish::kMeshFile,
    .findPrey = &FindCatfishPrey,
    .eatPreyInReach = &CatfishBites,
    .extraHuntingPoints = &CatfishExtraPoints,
};

// The order is the hunting priority. The check after loading reads the same table, so a saved
// target of a kind taken out of it is dropped.
constexpr FishPreyKind kCatfishPreyOrder[] = {
    {T::Pike, &WaterBodyIdAt<Pike>},
    {T::Perch, &WaterBodyIdAt<Perch>},
    {T::Stickleback, &WaterBodyIdAt<Stickleback>},
    {T::Catfish, &WaterBodyIdAt<Catfish>},
};

// The least depth of its water, in hundreds: the first statistic its description asks for, when that
// is the water's depth.
float LeastDepth(const EntityInfo& info) {
    const auto& statistics = info.requirements.statistics;
    // Only the front entry counts: a water depth listed later is passed over and the default
    // applies.
    if (statistics.empty() || statistics.front().type != StatisticType::WaterDepth)
        return Catfish::kDefaultLeastDepth;
    return static_cast<float>(statistics.front().countRatio.x);
}

} // namespace

const FishModel& Catfish::Model() {
    return kCatfishModel;
}

std::span<const FishPreyKind> Catfish::PreyOrder() {
    return kCatfishPreyOrder;
}

bool Catfish::Spawn(TreeGameState& state, bool fromAnimalList, const vec2&, float) {
    const EntityInfo& info = *state.entityInfo(T::Catfish);
    const float leastDepth = LeastDepth(info);
    EntityVectorV2& waters = state.world.untypedContainer(T::WaterBody);
    if (!waters.holdsClass<WaterBody>()) return false;
    std::vector<int> deep;
    for (int i = 0; i < waters.size(); ++i) {
        const WaterBody& body = waters.at<WaterBody>(i);
        // Touching the range is enough; the body need not lie wholly inside it. Depth is turned
        // into hundreds: with the default of 15, a depth of 1600 gives 16 and passes, 1400 gives
        // 14 and fails.
        if (body.positionWest.x <= info.dynamicInfo.habitatEdgeEast &&
            body.positionEast.x >= info.dynamicInfo.habitatEdgeWest && body.depth * 0.01f >= leastDepth)
            deep.push_back(i);
    }
    if (deep.empty()) return false;

    vec2 at{0.0f, 0.0f};
    int chosen = deep.front();
    if (fromAnimalList) {
        const vec2 centre = state.world.cameraCenter;
        bool over = false;
        for (int i : deep) {
            // Only x is tested, so the centre may be above the surface or under the bed; the first
            // body in container order wins.
            if (waters.at<WaterBody>(i).containsX(centre.x)) {
                chosen = i;
                at = centre;
                over = true;
                break;
            }
        }
        if (!over) {
            // The shore nearest to the view's centre, west before east; only a strictly nearer one
            // replaces the one kept.
            float best = -1.0f;
            for (int i : deep) {
                const WaterBody& body = waters.at<WaterBody>(i);
                for (const float x : {body.positionWest.x, body.positionEast.x}) {
                    const float distance = std::abs(x - centre.x);
                    // Distances are never negative, so -1 marks that no shore is kept yet. With
                    // the centre at 500 and shores at 300 and 700, both are 200 away and the west
                    // one stays.
                    if (best < 0.0f || distance < best) {
                        best = distance;
                        chosen = i;
                        at = vec2(x, body.surfaceY);
                    }
                }
            }
        }
    } else {
        chosen = deep[static_cast<size_t>(state.world.random.intRange(0, static_cast<int32_t>(deep.size()) - 1))];
        const WaterBody& body = waters.at<WaterBody>(chosen);
        // Drawn over the whole body, which may reach beyond the habitat range; `dart` turns the
        // goals of a fish out there back.
        const float x = state.world.random.uniform(body.positionWest.x, body.positionEast.x);
        at = state.world.ground().path.pointAtX(x);
    }
    const uint64_t bodyId = waters.idOfEntityAtIndex(chosen);

    // Its first step brings it into the water: under the surface and off the bed by its margin.
    Catfish& fish = state.world.container<Catfish>(T::Catfish).addEntity<Catfish>();
    // Both are set so that the first heading update does not see a jump from the origin.
    fish.position = at;
    fish.lastPos = at;
    fish.waterBodyId = bodyId;
    fish.fitBounds(kCatfishModel);
    return true;
}

void Catfish::findPrey(TreeGameState& state) {
    FindPreyByKindOrder(*this, state, kCatfishPreyOrder);
}

} // namespace Process
