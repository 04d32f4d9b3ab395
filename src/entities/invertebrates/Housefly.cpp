#include "entities/invertebrates/Housefly.h"

#include "TreeGameState.h"
#include "base/Log.h"
#include "entities/AnimalKit.h"
#include "entities/invertebrates/TargetingInsectStep.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/PooBall.h"
#include "entities/terrain/WaterBody.h"
#include "entities/trees/Seed.h"
#include "entities/trees/SeedIndex.h"
#include "model/EntityType.h"
#include "parameters/Path.h"
#include "serialization/EntityNames.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Process {

namespace {

using T = EntityType;
using HouseflyPhase = Housefly::State;

// A dropping more than this far below the ground line at its own offset is buried, out of reach.
constexpr float kHouseflyBuriedDepth = 60.0f;
constexpr float kHouseflyFirstSpeed = 190.0f;
// It keeps up with a moving target, a little faster than the target itself.
constexpr float kHouseflyTargetSpeedFactor = 1.4f;

// A dropping that sank under a pond's surface is no place to lay eggs.
bool HouseflyDroppingInWater(GameWorld& world, const PooBall& ball) {
    EntityVectorV2& ponds = world.container<WaterBody>(T::WaterBody);
    for (int i = 0; i < ponds.size(); ++i) {
        const WaterBody& pond = ponds.at<WaterBody>(i);
        if (pond.positionWest.x < ball.position.x && ball.position.x < pond.positionEast.x &&
            ball.position.y > pond.surfaceY)
            return true;
    }
    return false;
}

// The kind the visit is booked for: the animal that dropped the dropping or the tree the seed grew
// on, as the target is now; a sundew itself; None when the target is gone or of another kind.
EntityType HouseflyVisitSource(GameWorld& world, EntityType type, uint64_t id) {
    switch (type) {
    case T::PooBall: {
        const PooBall* ball = FindLivingAs<PooBall>(world, type, id);
        return ball != nullptr ? ball->animalType : T::None;
    }
    case T::Seed: {
        const Seed* seed = FindLivingAs<Seed>(world, type, id);
        return seed != nullptr ? seed->treeEntityType : T::None;
    }
    case T::Sundew:
        return T::Sundew;
    default:
        return T::None;
    }
}

} // namespace

bool Housefly::Spawn(TreeGameState& state, bool fromAnimalList, const vec2&, float) {
    const EntityInfo& kind = *state.entityInfo(T::Housefly);
    Housefly& fly = state.world.container<Housefly>(T::Housefly).addEntity<Housefly>();
    SetInsectLoose(state, fly, fromAnimalList, kind, SpawnGround::AtX);
    fly.currentState = HouseflyPhase::FlyingAimlessly;
    return true;
}

bool Housefly::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    return InsectEraserClick(state, T::Housefly, *this, point, testOnly);
}

// ---------------------------------------------------------------------------------------------------
// One step
// ---------------------------------------------------------------------------------------------------

const TargetingInsectPhases<Housefly> Housefly::kOwnPhases{HouseflyPhase::FlyingTowardsTarget,
                                                           HouseflyPhase::Eating, &Housefly::searchForTarget,
                                                           &Housefly::flyToTarget, &Housefly::eat};

void Housefly::update(TreeGameState& state) {
    StepTargetingInsect(state, *this, T::Housefly, kOwnPhases);
}

void Housefly::updateContainer(TreeGameState& state, EntityVectorV2& insects) {
    StepTargetingInsects(state, insects, T::Housefly, kOwnPhases);
}

void Housefly::searchForTarget(TreeGameState& state) {
    // One buffer for the whole run, emptied before each search, so searching does not allocate.
    static std::vector<InsectTarget> candidates;
    candidates.clear();
    GameWorld& world = state.world;
    const Path& ground = world.ground().path;

    EntityVectorV2& droppings = world.container<PooBall>(T::PooBall);
    for (int i = 0; i < droppings.size(); ++i) {
        const PooBall& ball = droppings.at<PooBall>(i);
        if (!ball.hasLanded || std::abs(ball.position.x - position.x) > kTargetReach) continue;
        if (ball.position.y > ground.pointAtDistance(ball.groundOffset).y + kHouseflyBuriedDepth) continue;
        if (HouseflyDroppingInWater(world, ball)) continue;
        candidates.emplace_back(T::PooBall, droppings.idOfEntityAtIndex(i));
    }
    AddSundewsNear(world, position.x, kTargetReach, candidates);
    // The rowan seeds filed near it, in the container's order, tested as a walk over all of them would.
    static std::vector<int32_t> nearSeeds;
    EntityVectorV2& seeds = world.container<Seed>(T::Seed);
    SeedsNearX(seeds, position.x - kTargetReach, position.x + kTargetReach, T::Rowan, nearSeeds);
    for (const int32_t i : nearSeeds) {
        const Seed& seed = seeds.at<Seed>(i);
        if (seed.treeEntityType == T::Rowan && std::abs(seed.position.x - position.x) <= kTargetReach)
            candidates.emplace_back(T::Seed, seeds.idOfEntityAtIndex(i));
    }
    if (PickInsectTarget(state, *this, candidates)) currentState = HouseflyPhase::FlyingTowardsTarget;
}

void Housefly::flyToTarget(TreeGameState& state, bool entered) {
    if (entered) {
        targetAnchorPoint = vec2(0.5f, 0.5f);
        speedTowardsTarget = kHouseflyFirstSpeed;
        if (targetEntityType == T::Sundew) {
            targetAnchorPoint = SundewTipAnchor(state.world, targetEntityId, targetAnchorPoint);
        } else {
            // The upper middle of the dropping or the seed.
            Random& random = state.world.random;
            const float a = random.uniform(0.1f, 0.2f);
            const float b = random.uniform(0.4f, 0.6f);
            targetAnchorPoint = vec2(b, a);
        }
    }
    const Entity* target = FindLiving(state, targetEntityType, targetEntityId);
    if (target == nullptr) {
        currentState = HouseflyPhase::FlyingAimlessly;
        return;
    }
    const vec2 aim = PointInBounds(*target, targetAnchorPoint);
    const float speed = std::max(kHouseflyTargetSpeedFactor * std::abs(target->speed), speedTowardsTarget);
    speedTowardsTarget = speed;
    if (FlyTowards(state, *this, aim, speed)) {
        currentState = HouseflyPhase::Eating;
        LOG_DEBUG("A Housefly settles on a {:s} at ({:.0f}, {:.0f})", EntityTypeToString(targetEntityType),
                  position.x, position.y);
    }
}

void Housefly::eat(TreeGameState& state) {
    const Entity* target = FindLiving(state, targetEntityType, targetEntityId);
    if (target == nullptr) {
        currentState = HouseflyPhase::FlyingAimlessly;
        return;
    }
    directionX = target->directionX;
    position = PointInBounds(*target, targetAnchorPoint);
    if (!(state.world.t - lastStateSwitchT > kVisitSeconds)) return;

    currentState = HouseflyPhase::FlyingAimlessly;
    directionX = state.world.random.chance(0.5f) ? 1.0f : -1.0f;
    const EntityType source = HouseflyVisitSource(state.world, targetEntityType, targetEntityId);
    // Feeding on a tree's seed or a sundew's nectar; anything else is a dropping to lay eggs in.
    const Activity activity =
        isTreeType(source) || source == T::Sundew ? Activity::EatNectar : Activity::LayEggInPoop;
    state.registerBPGainedFromActivity(kVisitPoints, T::Housefly, activity, source, false, position, 1.5f,
                                       activity, kVisitPoints);
}

// ---------------------------------------------------------------------------------------------------
// HouseflyState names
// ---------------------------------------------------------------------------------------------------

const char* HouseflyStateToString(Housefly::State state) {
    switch (state) {
    case HouseflyPhase::None:
        return "None";
    case HouseflyPhase::FlyingAimlessly:
        return "FlyingAimlessly";
    case HouseflyPhase::FlyingTowardsTarget:
        return "FlyingTowardsTarget";
    case HouseflyPhase::Eating:
        return "Eating";
    case HouseflyPhase::Hibernate:
        return "Hibernate";
    case HouseflyPhase::StuckInSpiderWeb:
        return "StuckInSpiderWeb";
    }
    return "Unknown";
}

Housefly::State HouseflyStateFromString(std::string_view name) {
    for (const HouseflyPhase state :
         {HouseflyPhase::FlyingAimlessly, HouseflyPhase::FlyingTowardsTarget, HouseflyPhase::Eating,
          HouseflyPhase::Hibernate, HouseflyPhase::StuckInSpiderWeb})
        if (name == HouseflyStateToString(state)) return state;
    return HouseflyPhase::None;
}

} // namespace Process
