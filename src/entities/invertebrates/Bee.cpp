#include "entities/invertebrates/Bee.h"

#include "TreeGameState.h"
#include "container/EntityVectorAccess.h"
#include "container/EntityVectorDeletion.h"
#include "container/FindByHint.h"
#include "entities/AnimalKit.h"
#include "entities/invertebrates/BeeHive.h"
#include "entities/invertebrates/FlowerClaim.h"
#include "entities/smallplants/FlowerHead.h"
#include "entities/terrain/WaterBody.h"
#include "entities/trees/TreeWorldQueries.h"
#include "parameters/GameParameters.h"
#include "parameters/NoiseLanes.h"
#include "parameters/Path.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Process {

namespace {

using T = EntityType;

// An idle bee hovers around this point under its hive's anchor (the entrance); a flying one this far
// above its flower head, and a landing one this far above it.
constexpr float kBeeEntranceDrop = 30.0f;
constexpr float kBeeHoverAbove = 140.0f;
constexpr float kBeeLandAbove = 3.0f;
// A visit pays only when the bee leaves within this distance (squared) of its landing point.
constexpr float kBeeLandedDistanceSq = 100.0f;
// It never flies lower than this above the ground.
constexpr float kBeeGroundClearance = 20.0f;
// The stretch either side of it over which it keeps a bound on the ground.
constexpr float kBeeGroundReach = 64.0f;
constexpr float kBeeHalfBox = 12.0f;
// The flower search widens through these horizontal reaches until one holds a flower head.
constexpr float kBeeSearchRadii[] = {1200.0f, 4000.0f, 9000.0f, 200000.0f};

EntityVectorV2& BeeFlowerHeads(GameWorld& world) {
    return world.container<FlowerHead>(T::FlowerHead);
}

// The seek vector towards p, no longer than the kind's limit.
vec2 BeeSeek(vec2 from, vec2 p, float limit) {
    vec2 s = p - from;
    const float length = glm::length(s);
    if (length > limit && length > 0.0f) s *= limit / length;
    return s;
}

// Whether no lake's surface lies above y (each lies at y or under it): then no lake lowers a bee at y.
bool NoSurfaceAbove(GameWorld& world, float y) {
    EntityVectorV2& bodies = world.untypedContainer(T::WaterBody);
    if (!bodies.holdsClass<WaterBody>()) return true;
    const WaterBody* first = bodies.begin<WaterBody>();
    return std::all_of(first, first + bodies.size(),
                       [y](const WaterBody& body) { return body.surfaceY >= y; });
}

// The range hives' flowers lie in: the kind's habitat, or the unlocked forest while it spans nothing.
vec2 BeeFlowerRange(const TreeGameState& state) {
    const EntityInfo* info = state.entityInfo(T::BeeHive);
    if (info != nullptr && info->dynamicInfo.habitatEdgeWest < info->dynamicInfo.habitatEdgeEast)
        return vec2(info->dynamicInfo.habitatEdgeWest, info->dynamicInfo.habitatEdgeEast);
    return vec2(state.unlockedWorldWest(), state.unlockedWorldEast());
}

} // namespace

void Bee::switchTo(State next, float t) {
    state = next;
    lastStateSwitchTime = t;
}

// What every bee's step reads alike, found once for a pass over the bees: the containers it reads (the
// bees', the hives' and the flower heads') and the ground's path. A bee's step adds or takes away no
// container and does not replace the ground (a bee that goes is only marked), so they stay for the pass.
struct BeePass {
    EntityVectorV2& bees;
    EntityVectorV2& hives;
    EntityVectorV2& heads;
    const Path* ground;

    explicit BeePass(TreeGameState& game)
        : bees(game.world.container<Bee>(T::Bee)), hives(game.world.container<BeeHive>(T::BeeHive)),
          heads(BeeFlowerHeads(game.world)), ground(GroundPathOf(game)) {}
};

void Bee::update(TreeGameState& game) {
    step(game, BeePass(game));
}

void Bee::updateContainer(TreeGameState& game, EntityVectorV2& bees) {
    if (bees.size() == 0 || !bees.holdsClass<Bee>()) return;
    const BeePass pass(game);
    Bee* const first = bees.begin<Bee>();
    const int count = bees.size();
    for (int i = 0; i < count; ++i)
        first[i].step(game, pass);
}

void Bee::step(TreeGameState& game, const BeePass& pass) {
    GameWorld& world = game.world;
    const BeeParameters& p = game.parameters.animals.bee;
    const float dt = game.stepLength;
    const float t = world.t;
    // Its own id names it on a flower head's claim, asked only when it claims or lets go.
    const auto ownId = [&] { return pass.bees.idOfEntity(*this); };

    const BeeHive* hive = FindByHint<BeeHive>(pass.hives, hiveId, hiveHint);
    if (hive == nullptr) {
        const uint64_t id = ownId();
        MarkForRemoval(game, T::Bee, *this);
        if (targetFlowerHeadId != 0) {
            // Its claim, and only its own, goes with it.
            ReleaseFlowerHead(world, targetFlowerHeadId, T::Bee, id);
            targetFlowerHeadId = 0;
        }
        return;
    }
    lastPosition = position;

    // The seek, the wander noise and the damped move of a bee on the wing.
    const auto fly = [&](vec2 target) {
        velocity += p.seekFactor * BeeSeek(position, target, p.maxSeekSpeed);
        const std::array<float, 4> noise = SimplexNoise1DFour(
            {p.noiseSpeed * t + noiseOffsetX, p.noiseSpeed * t + noiseOffsetY, 0.0f, 0.0f});
        velocity += p.noiseFactor * vec2(noise[0], noise[1]);
        velocity *= p.dragFactor;
        position += velocity * dt * p.velocityScaleFactor;
    };

    if (state == State::Idle) {
        const vec2 entrance = hive->position + vec2(0.0f, kBeeEntranceDrop);
        const float d = glm::distance(position, entrance);
        if ((game.winterAmount > 0.0f && d < p.enterHiveDistance) ||
            (game.winterAmount == 1.0f && game.springStart > game.yearPhase)) {
            MarkForRemoval(game, T::Bee, *this); // gone into the hive
            return;
        }
        fly(entrance);
        if (t - lastStateSwitchTime > idleDuration && pass.heads.holdsClass<FlowerHead>() &&
            pass.heads.size() > 0)
            chooseFlower(game);
    } else if (state == State::FlyToFlower) {
        FlowerHead* head = FindFlowerHead(pass.heads, targetFlowerHeadId, headHint);
        if (head == nullptr || game.winterAmount > 0.0f) {
            switchTo(State::Idle, t);
        } else {
            fly(head->position - vec2(0.0f, kBeeHoverAbove));
            // A head someone else holds keeps it hovering above until it is free.
            if (t - lastStateSwitchTime > flyToFlowerDuration && head->isFree()) {
                switchTo(State::LandOnFlower, t);
                landOnFlowerDuration = world.random.rangeIn(p.landOnFlowerTimeSpan);
                ClaimFlowerHead(*head, T::Bee, ownId());
            }
        }
    } else if (state == State::LandOnFlower) {
        FlowerHead* head = FindFlowerHead(pass.heads, targetFlowerHeadId, headHint);
        if (head == nullptr) {
            switchTo(State::Idle, t);
        } else if (game.winterAmount > 0.0f) {
            switchTo(State::Idle, t);
            ReleaseFlowerHead(world, targetFlowerHeadId, T::Bee, ownId());
        } else {
            const vec2 s = BeeSeek(position, head->position - vec2(0.0f, kBeeLandAbove), p.maxSeekSpeed);
            velocity = (velocity + p.landSeekFactor * s) * p.landDragFactor;
            position += velocity * dt * p.velocityScaleFactor;
            if (t - lastStateSwitchTime > landOnFlowerDuration) {
                if (glm::dot(s, s) < kBeeLandedDistanceSq)
                    PayNectarVisit(game, T::BeeHive, NectarOf(game, *head, p.nectarPoints), position);
                switchTo(State::Idle, t);
                idleDuration = world.random.rangeIn(p.nectarDropOffTimeSpan);
                ReleaseFlowerHead(world, targetFlowerHeadId, T::Bee, ownId());
            }
        }
    }

    // Above the ground, and above the water over a lake. Where the kept bound shows it high enough
    // already and no lake's surface lies above it, neither the ground nor a lake can lower it.
    if (const Path* ground = pass.ground;
        ground != nullptr && !ground->getKeyFrames().empty() &&
        !(groundBound.keepsAbove(*ground, position, kBeeGroundClearance, kBeeGroundReach) &&
          NoSurfaceAbove(world, position.y))) {
        const vec2 g = ground->closestPointNearX(position);
        float lowest = g.y - kBeeGroundClearance;
        EntityVectorV2& bodies = world.untypedContainer(T::WaterBody);
        if (bodies.holdsClass<WaterBody>()) {
            for (int i = 0; i < bodies.size(); ++i) {
                const WaterBody& body = bodies.at<WaterBody>(i);
                if (body.positionWest.x < g.x && g.x < body.positionEast.x && lowest > body.surfaceY) {
                    lowest = body.surfaceY;
                    break;
                }
            }
        }
        position.y = std::min(position.y, lowest);
    }
    boundsMin = position - vec2(kBeeHalfBox);
    boundsMax = position + vec2(kBeeHalfBox);
}

void Bee::chooseFlower(TreeGameState& game) {
    GameWorld& world = game.world;
    const BeeParameters& p = game.parameters.animals.bee;
    EntityVectorV2& heads = BeeFlowerHeads(world);
    const vec2 range = BeeFlowerRange(game);
    // Kept between calls: every idle bee searches the meadow now and then.
    thread_local std::vector<uint64_t> found;
    found.clear();
    for (const float radius : kBeeSearchRadii) {
        for (int i = 0; i < heads.size(); ++i) {
            const FlowerHead& head = heads.at<FlowerHead>(i);
            if (head.flowerType == T::Sundew) continue;
            if (head.position.x < range.x || head.position.x > range.y) continue;
            if (!(std::abs(head.position.x - position.x) < radius)) continue;
            found.push_back(heads.idOfEntityAtIndex(i));
        }
        if (!found.empty()) break;
    }
    lastStateSwitchTime = world.t;
    if (found.empty()) return;
    targetFlowerHeadId =
        found[static_cast<std::size_t>(world.random.intRange(0, static_cast<int>(found.size()) - 1))];
    state = State::FlyToFlower;
    flyToFlowerDuration = world.random.rangeIn(p.flyToFlowerTimeSpan);
}

const char* BeeStateToString(Bee::State state) {
    switch (state) {
    case Bee::State::Idle:
        return "Idle";
    case Bee::State::FlyToFlower:
        return "FlyToFlower";
    case Bee::State::LandOnFlower:
        return "LandOnFlower";
    }
    return "Unknown";
}

Bee::State BeeStateFromString(std::string_view name) {
    if (name == "FlyToFlower") return Bee::State::FlyToFlower;
    if (name == "LandOnFlower") return Bee::State::LandOnFlower;
    return Bee::State::Idle;
}

} // namespace Process
