#include "entities/invertebrates/WaterLouse.h"

#include "TreeGameState.h"
#include "entities/AnimalKit.h"
#include "entities/smallplants/WaterPlants.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/WaterBody.h"
#include "parameters/Path.h"
#include "parameters/PathNearX.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <set>
#include <vector>

namespace Process {

namespace {

using T = EntityType;

EntityVectorV2& Algae(GameWorld& world) {
    return world.container<GreenAlgae>(T::GreenAlgae);
}

EntityVectorV2& WaterBodies(GameWorld& world) {
    return world.container<WaterBody>(T::WaterBody);
}

// The alga a bought louse starts on: the one nearest in x to a point drawn within 100 of the view's
// centre (the first of equals). Any alga otherwise.
GreenAlgae& AnchorAlga(TreeGameState& state, bool fromAnimalList) {
    EntityVectorV2& algae = Algae(state.world);
    Random& random = state.world.random;
    if (!fromAnimalList) return algae.at<GreenAlgae>(random.intRange(0, algae.size() - 1));
    const float x = random.uniform(-100.0f, 100.0f) + state.clampToWorldX().x;
    int nearest = 0;
    for (int i = 1; i < algae.size(); ++i) {
        const float distance = std::abs(algae.at<GreenAlgae>(i).position.x - x);
        if (distance < std::abs(algae.at<GreenAlgae>(nearest).position.x - x)) nearest = i;
    }
    return algae.at<GreenAlgae>(nearest);
}

// The bed's point under x, or `fallback` where the profile has nothing under x.
vec2 BedPointAtX(const Path& ground, float x, vec2 fallback) {
    vec2 point = fallback;
    float distance = 0.0f;
    ground.sampleAtX(x, point, distance);
    return point;
}

// Where a resting louse at `at` is put: BedPointAtX(ground, at.x, at), which reads only at (x, and
// all of it where nothing lies under x) and the ground's cache. So while the louse still stands at
// the very point it last rested from and the cache is the one read then, the answer is the one kept.
vec2 RestingPoint(const Path& ground, vec2 at, WaterLouse::KeptRest& kept) {
    if (std::bit_cast<uint64_t>(at) == std::bit_cast<uint64_t>(kept.from) &&
        ground.readsCacheStamped(kept.stamp))
        return kept.to;
    kept.from = at;
    kept.to = BedPointAtX(ground, at.x, at);
    kept.stamp = ground.cacheStamp();
    return kept.to;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Spawning and placing
// ---------------------------------------------------------------------------------------------------

bool WaterLouse::Spawn(TreeGameState& state, bool fromAnimalList, const vec2&, float) {
    if (Algae(state.world).size() == 0) return false;
    const GreenAlgae& alga = AnchorAlga(state, fromAnimalList);
    const vec2 foot = alga.position;
    const float algaHeight = alga.maxSize;
    const uint64_t bodyId = alga.waterBodyId;
    Random& random = state.world.random;
    WaterLouse& louse = state.world.container<WaterLouse>(T::WaterLouse).addEntity<WaterLouse>();
    // Within the alga's height above its foot and within 15 to either side: it sinks from there.
    const float height = random.uniform(0.0f, algaHeight);
    const float side = random.uniform(-15.0f, 15.0f);
    louse.position = vec2(foot.x - side, foot.y - height);
    louse.lastPos = louse.position;
    louse.waterBodyId = bodyId;
    louse.walkCycleOffset = random.uniform(0.0f, 20.0f);
    // Its bounds hold it from the start, so no click before its first step finds it elsewhere.
    louse.boundsMin = louse.position - vec2(5.0f);
    louse.boundsMax = louse.position + vec2(5.0f);
    return true;
}

void WaterLouse::setPosition(TreeGameState& state, const vec2& point) {
    position = point;
    lastPos = point;
    waterBodyId = 0;
    targetAlgaeId = 0;
    EntityVectorV2& bodies = WaterBodies(state.world);
    for (int i = 0; i < bodies.size(); ++i) {
        const WaterBody& body = bodies.at<WaterBody>(i);
        if (body.positionWest.x < point.x && point.x < body.positionEast.x) {
            waterBodyId = bodies.idOfEntityAtIndex(i);
            position.y = std::max(position.y, body.surfaceY);
            break;
        }
    }
    isOnGround = false;
}

bool WaterLouse::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    const vec2 low = boundsMin - vec2(10.0f);
    const vec2 high = boundsMax + vec2(10.0f);
    if (point.x < low.x || point.x > high.x || point.y < low.y || point.y > high.y) return false;
    return EraserOnlyClick(state, T::WaterLouse, *this, testOnly);
}

// ---------------------------------------------------------------------------------------------------
// One step
// ---------------------------------------------------------------------------------------------------

void WaterLouse::update(TreeGameState& state) {
    FollowHeading(forward, lastPos, position);

    const WaterBody* body = OwnOrHoldingWaterBody(state.world, waterBodyId, waterBodyHint, position);
    if (body == nullptr) {
        MarkForRemoval(state, T::WaterLouse, *this);
        return;
    }

    if (!isOnGround) swim(state, *body);
    if (isOnGround) {
        if (state.world.t > nextJumpT)
            jump(state);
        else
            position = RestingPoint(state.world.ground().path, position, keptRest);
    }
    boundsMin = position - vec2(5.0f);
    boundsMax = position + vec2(5.0f);
}

void WaterLouse::swim(TreeGameState& state, const WaterBody& body) {
    const float dt = state.stepLength;
    acceleration *= 0.95f;
    velocity += acceleration * dt;
    position += velocity * dt;
    velocity.x *= 0.95f;
    velocity.y = (velocity.y + 100.0f * dt) * 0.95f;
    // It never leaves the water upwards.
    if (position.y <= body.surfaceY) position.y = body.surfaceY + 0.01f;

    // Landing: on the bed's nearest point, held inside the water body's span. Where no ground lies
    // near x the search leaves the bed where the louse is, never below it: it swims on.
    vec2 bed = position;
    float bedOffset = 0.0f;
    ClosestPointAndDistanceNearXKept(state.world.ground().path, position, bed, bedOffset, bedSegments);
    bed.x = std::clamp(bed.x, body.positionWest.x, body.positionEast.x);
    if (!(bed.y < position.y)) return;
    groundOffset = bedOffset;
    position = bed;
    isOnGround = true;
    nextJumpT = state.world.t + state.world.random.uniform(1.0f, 2.0f);
    if (targetAlgaeId == 0) return;
    const GreenAlgae* alga = Algae(state.world).findEntity<GreenAlgae>(targetAlgaeId);
    if (alga == nullptr) {
        targetAlgaeId = 0;
    } else if (std::abs(alga->position.x - position.x) < 10.0f) {
        // Landed beside the alga it aimed for; the alga itself is not harmed.
        targetAlgaeId = 0;
        state.registerBPGainedFromActivity(1, T::WaterLouse, Activity::Eat, T::GreenAlgae, false, position,
                                           1.5f, Activity::Eat, 1);
    }
}

void WaterLouse::jump(TreeGameState& state) {
    GameWorld& world = state.world;
    Random& random = world.random;
    if (world.t - lastFertilizeTime > kManureInterval) {
        lastFertilizeTime = world.t;
        manure(state);
    }
    EntityVectorV2& algae = Algae(world);
    if (targetAlgaeId == 0) {
        std::vector<uint64_t> ours;
        for (int i = 0; i < algae.size(); ++i) {
            if (algae.at<GreenAlgae>(i).waterBodyId == waterBodyId)
                ours.push_back(algae.idOfEntityAtIndex(i));
        }
        if (!ours.empty()) {
            const int pick = random.intRange(0, static_cast<int>(ours.size()) - 1);
            targetAlgaeId = ours[static_cast<std::size_t>(pick)];
        }
    }

    // A random spot, turned back inside the kind's range, unless an alga calls.
    float goalX = position.x + random.uniform(-100.0f, 100.0f);
    const DynamicEntityInfo& range = state.entityInfo(T::WaterLouse)->dynamicInfo;
    if (position.x > range.habitatEdgeEast && goalX > range.habitatEdgeEast)
        goalX = 2.0f * range.habitatEdgeEast - goalX;
    else if (position.x < range.habitatEdgeWest && goalX < range.habitatEdgeWest)
        goalX = 2.0f * range.habitatEdgeWest - goalX;
    if (targetAlgaeId != 0) {
        if (const GreenAlgae* alga = algae.findEntity<GreenAlgae>(targetAlgaeId))
            goalX = alga->position.x;
        else
            targetAlgaeId = 0;
    }

    isOnGround = false;
    acceleration.y = random.uniform(-450.0f, -800.0f);
    acceleration.x = (goalX > position.x ? 1.0f : -1.0f) * random.uniform(0.0f, 300.0f);
    velocity = acceleration * 0.05f;
    position += velocity * state.stepLength;
}

// The bed around the louse takes the level that the number of kinds fertilising it gives: one kind
// (the louse alone) makes it normal, two rich, three or more very rich, whatever it was before.
void WaterLouse::manure(TreeGameState& state) {
    Ground& ground = state.world.ground();
    std::set<EntityType> fertilizers;
    for (const float at : {groundOffset, groundOffset - kManureHalfWidth, groundOffset + kManureHalfWidth}) {
        const std::set<EntityType>& there = SoilFertilizersAt(ground.soil, at);
        fertilizers.insert(there.begin(), there.end());
    }
    fertilizers.insert(T::WaterLouse);
    const int kinds = std::min(static_cast<int>(fertilizers.size()), 3);
    SetSoilRange(ground.soil, static_cast<SoilNutrientLevel>(kinds + 1), fertilizers,
                 groundOffset - kManureHalfWidth, groundOffset + kManureHalfWidth);
    // Counted with the kind's droppings, though no points are paid for it.
    state.world.entityStats[T::WaterLouse].entries[BPHistoryType::NumberOf].entries[Activity::Poop].value +=
        1;
}

} // namespace Process
