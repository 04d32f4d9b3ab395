/*
 * Places swans on water bodies wide enough for them and moves each one back and forth along the
 * surface, stopping it whenever its head goes down for pond weed, a fish or a click. `update`
 * drives everything in a fixed order: find the water, swim and turn, look for food, move the head,
 * catch fish, then pose the mesh. `searchFood` and `onClick` start a reach by setting `action`,
 * `actionStartT` and `targetPosition`; `moveHead` carries it through the meal and back to
 * swimming. `isHunting` decides whether `catchFish` runs during that trip.
 */
#include "entities/birds/Swan.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "audio/AudioManager.h"
#include "base/Log.h"
#include "entities/AnimalKit.h"
#include "entities/coldblooded/Perch.h"
#include "entities/coldblooded/Stickleback.h"
#include "entities/smallplants/WaterPlants.h"
#include "entities/terrain/WaterBody.h"
#include "model/Evolution.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"
#include "serialization/EntityNames.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace Process {

namespace {

using T = EntityType;
using SwanAction = Swan::Action;

constexpr float kSwanPi = 3.14159265f;
constexpr float kSwanSpeed = 100.0f;
// A swan past both limits at once, as when its range misses its water, would flip every step
// without this pause; at speed 100 it swims about 50 between turns.
constexpr float kSwanTurnInterval = 0.5f;
constexpr float kSwanSearchInterval = 0.3f;
// y grows downwards, so the box reaches 170 above the surface and 20 below it: at (1000, 500) it
// spans (890, 330) to (1110, 520).
constexpr vec2 kSwanBoundsBelow{-110.0f, -170.0f}; // from the position
constexpr vec2 kSwanBoundsAbove{110.0f, 20.0f};
// The head's trip to its target and back, and the meal between.
constexpr float kSwanReachSeconds = 0.75f;
constexpr float kSwanMealSeconds = 1.5f;
constexpr float kSwanArcHeight = 60.0f;
// Pond weed: the head goes this far below the weed's top and a little in front of it.
constexpr vec2 kSwanWeedDepth{100.0f, 125.0f};
constexpr float kSwanWeedJitter = 5.0f;
constexpr float kSwanWeedInFront = 40.0f;
// The fish it notices: in a box ahead of it, from the surface down.
constexpr vec2 kSwanFishAhead{50.0f, 100.0f};
constexpr float kSwanFishDepth = 130.0f;
// The beak's reach: a box in front of the head.
constexpr float kSwanBeakLength = 45.0f;
constexpr float kSwanBeakHalfHeight = 20.0f;
// A click's dip: this far under the surface, up to this far ahead of the head.
constexpr vec2 kSwanDipDepth{100.0f, 125.0f};
constexpr float kSwanDipAside = 30.0f;
constexpr vec2 kSwanTextOffset{20.0f, -40.0f};
constexpr float kSwanNodAngle = 0.15f;

EntityVectorV2& Swans(TreeGameState& state) {
    return state.world.container<Swan>(T::Swan);
}

WaterBody* SwanWater(TreeGameState& state, uint64_t id) {
    // Id 0 stands for no water. The class check comes before the typed lookup, so a container that
    // does not hold `WaterBody` also gives null.
    if (id == 0) return nullptr;
    EntityVectorV2& waters = state.world.untypedContainer(T::WaterBody);
    return waters.holdsClass<WaterBody>() ? waters.findEntity<WaterBody>(id) : nullptr;
}

// The first water body whose span holds x strictly (and, with `below`, whose surface lies above it).
WaterBody* SwanWaterAround(TreeGameState& state, float x, const float* below, uint64_t& id) {
    EntityVectorV2& waters = state.world.untypedContainer(T::WaterBody);
    if (!waters.holdsClass<WaterBody>()) return nullptr;
    for (int i = 0; i < waters.size(); ++i) {
        WaterBody& water = waters.at<WaterBody>(i);
        if (!(water.positionWest.x < x && x < water.positionEast.x)) continue;
        // With y growing downwards, the point must lie deeper than the surface; one exactly on it
        // does not count. `id` is written only when a water body is found.
        if (below != nullptr && !(*below > water.surfaceY)) continue;
        id = waters.idOfEntityAtIndex(i);
        return &water;
    }
    return nullptr;
}

// Boxes that merely touch do not overlap: one ending at x 100 and one starting at x 100 give
// false.
bool SwanBoxesOverlapStrictly(vec2 aMin, vec2 aMax, vec2 bMin, vec2 bMax) {
    return aMin.x < bMax.x && bMin.x < aMax.x && aMin.y < bMax.y && bMin.y < aMax.y;
}

// A box given by two corners in any order.
struct SwanBox {
    vec2 min;
    vec2 max;
};
// Callers build the far corner with `directionX`, so facing west the corners come reversed: x 450
// and 400 become min 400 and max 450.
SwanBox SwanBoxOf(vec2 a, vec2 b) {
    return {glm::min(a, b), glm::max(a, b)};
}

// The first fish of kind K in the water body whose bounds overlap the box strictly; its index or -1.
template <class K> int FirstSwanFishIn(TreeGameState& state, T type, uint64_t waterBodyId, const SwanBox& box) {
    EntityVectorV2& fish = state.world.untypedContainer(type);
    if (!fish.holdsClass<K>()) return -1;
    // The first match in container order wins, not the nearest fish. Fish of other water bodies
    // are passed over even when their bounds overlap the box.
    for (int i = 0; i < fish.size(); ++i) {
        const K& f = fish.at<K>(i);
        if (f.waterBodyId != waterBodyId) continue;
        if (SwanBoxesOverlapStrictly(f.boundsMin, f.boundsMax, box.min, box.max)) return i;
    }
    return -1;
}

// A perch in the box is preferred to a stickleback.
struct SwanFishFound {
    T type = T::None;
    int index = -1;
};
// Both kinds are searched and the perch comes second, so it overwrites a stickleback found before
// it; swapping the two lines would swap the preference.
SwanFishFound SwanFishIn(TreeGameState& state, uint64_t waterBodyId, const SwanBox& box) {
    SwanFishFound found;
    if (const int i = FirstSwanFishIn<Stickleback>(state, T::Stickleback, waterBodyId, box); i >= 0)
        found = {T::Stickleback, i};
    if (const int i = FirstSwanFishIn<Perch>(state, T::Perch, waterBodyId, box); i >= 0) found = {T::Perch, i};
    return found;
}

// Cosine easing from 0 to 1: 0 at the start, 0.5 after 0.375 seconds, 1 from 0.75 seconds on.
// Without the `min` the cosine would swing back and pull the head away from its target.
float SwanEase(float elapsed) {
    return 0.5f - 0.5f * std::cos(kSwanPi * std::min(elapsed / kSwanReachSeconds, 1.0f));
}

// Measured between the rest joints, not the pose, so the result does not depend on how the last
// step bent the neck.
vec2 SwanRestOffset(const Mesh& mesh, int32_t joint, int32_t root) {
    return mesh.joints[static_cast<std::size_t>(joint)].position - mesh.joints[static_cast<std::size_t>(root)].position;
}

} // namespace

// All four indices are reset first, so one that is not found stays -1 and makes the result false.
// The loop does not stop at a match: of several joints with the same name, or several roots, the
// last one counts.
bool FindSwanJoints(const Mesh& mesh, int32_t& root, int32_t& neck, int32_t& nose, int32_t& back) {
    root = neck = nose = back = -1;
    for (std::size_t i = 0; i < mesh.joints.size(); ++i) {
        const Joint& joint = mesh.joints[i];
        const auto index = static_cast<int32_t>(i);
        if (joint.parentI == -1) root = index;
        if (joint.name == "Neck Top") neck = index;
        if (joint.name == "Nose") nose = index;
        if (joint.name == "Back") back = index;
    }
    return root >= 0 && neck >= 0 && nose >= 0 && back >= 0;
}

// Guards the unchecked indexing in `restPose` and `update`. It tests sizes, index ranges and that
// the root has no parent, but not the joint names.
bool Swan::jointsFitMesh() const {
    const auto fits = [&](int32_t i) { return i >= 0 && static_cast<std::size_t>(i) < mesh.joints.size(); };
    return mesh.pose.size() == mesh.joints.size() && fits(rootJointI) && fits(neckJointI) && fits(noseJointI) &&
           fits(backJointI) && mesh.joints[static_cast<std::size_t>(rootJointI)].parentI == -1;
}

void Swan::restPose() {
    if (!jointsFitMesh()) return;
    const vec2 root = mesh.joints[static_cast<std::size_t>(rootJointI)].position;
    // The root lands on `position` and the other joints keep their distance from it: with the root
    // at (10, 20), a joint at (30, 5) and the swan at (1000, 500), that joint is posed at (1020,
    // 485).
    for (std::size_t i = 0; i < mesh.joints.size(); ++i)
        mesh.pose[i].position = position + (mesh.joints[i].position - root);
}

// ---------------------------------------------------------------------------------------------------
// Spawn, click and move
// ---------------------------------------------------------------------------------------------------

bool Swan::Spawn(TreeGameState& state, bool fromAnimalList, const vec2&, float) {
    const EntityInfo& kind = state.parameters.animals.swan.info;
    const DynamicEntityInfo& range = kind.dynamicInfo;
    // The width is counted in hundreds of world units. The kind's requirement replaces the default
    // only when its first statistic is `WaterWidth`; one further down the list is not looked at.
    float minWidth = 10.0f;
    const auto& statistics = kind.requirements.statistics;
    if (!statistics.empty() && statistics.front().type == StatisticType::WaterWidth)
        minWidth = static_cast<float>(statistics.front().countRatio.x);

    // Candidates are indices into the water bodies, kept between calls.
    static std::vector<int> candidates;
    // The list still holds the indices of the last call, which may no longer fit the container.
    candidates.clear();
    EntityVectorV2& waters = state.world.untypedContainer(T::WaterBody);
    if (waters.holdsClass<WaterBody>()) {
        for (int i = 0; i < waters.size(); ++i) {
            // A water body needs to touch the habitat range at one point only, but its whole width
            // counts: from 0 to 900 gives 9 and fails a minimum of 10, from 0 to 1200 gives 12 and
            // passes.
            const WaterBody& w = waters.at<WaterBody>(i);
            if (w.positionWest.x <= range.habitatEdgeEast && w.positionEast.x >= range.habitatEdgeWest &&
                (w.positionEast.x - w.positionWest.x) * 0.01f >= minWidth)
                candidates.push_back(i);
        }
    }
    if (candidates.empty()) {
        LOG_INFO("No swan placed: no water body {:.0f} wide within its range", minWidth * 100.0f);
        return false;
    }

    // The mesh is checked before anything is drawn or added: a swan whose neck cannot be posed is not
    // placed, and so not paid for.
    Mesh dressed = state.loadMesh(kMeshFile, 1.0f);
    dressed.scaleUniform(kMeshScale);
    // `restPose` does nothing when the pose and the joints differ in number, so the pose is sized
    // here before the swan gets the mesh.
    if (dressed.pose.size() != dressed.joints.size()) dressed.pose = dressed.joints;
    int32_t root, neck, nose, back;
    if (!FindSwanJoints(dressed, root, neck, nose, back)) {
        std::fputs("INVALID JOINTS!\n", stdout);
        LOG_ERROR("The swan mesh '{:s}' lacks a root joint or one of \"Neck Top\", \"Nose\" and \"Back\"; no swan "
                  "placed",
                  kMeshFile);
        return false;
    }

    vec2 at(0.0f);
    int chosen = candidates.front();
    Random& random = state.world.random;
    if (fromAnimalList) {
        const float x = state.clampToWorldX().x;
        bool holds = false;
        // The first candidate that spans x is taken, banks included, and the swan is put exactly
        // at x.
        for (const int i : candidates) {
            const WaterBody& w = waters.at<WaterBody>(i);
            if (w.positionWest.x <= x && x <= w.positionEast.x) {
                chosen = i;
                at = vec2(x, w.surfaceY);
                holds = true;
                break;
            }
        }
        // Otherwise it starts at the nearest bank. With x at 500 and candidates from 800 to 2000
        // and from -400 to 100, the distances are 300, 1500, 900 and 400, so it starts at 800. The
        // negative `nearest` means none measured yet, and a tie keeps the earlier bank.
        if (!holds) {
            float nearest = -1.0f;
            for (const int i : candidates) {
                const WaterBody& w = waters.at<WaterBody>(i);
                for (const float end : {w.positionWest.x, w.positionEast.x}) {
                    const float d = std::abs(end - x);
                    if (nearest < 0.0f || d < nearest) {
                        nearest = d;
                        chosen = i;
                        at = vec2(end, w.surfaceY);
                    }
                }
            }
        }
    } else {
        const int pick = random.intRange(0, static_cast<int32_t>(candidates.size()) - 1);
        chosen = candidates[static_cast<std::size_t>(std::clamp(pick, 0, static_cast<int>(candidates.size()) - 1))];
        const WaterBody& w = waters.at<WaterBody>(chosen);
        // Only the part of the water inside the habitat range is drawn from: water from 0 to 3000
        // and a range from 2000 to 9000 give an x between 2000 and 3000. The candidate test
        // ensured that the two meet.
        const float x = random.uniform(std::max(w.positionWest.x, range.habitatEdgeWest),
                                       std::min(w.positionEast.x, range.habitatEdgeEast));
        at = vec2(x, w.surfaceY);
    }
    const uint64_t waterId = waters.idOfEntityAtIndex(chosen);

    Swan& swan = Swans(state).addEntity<Swan>();
    swan.position = at;
    swan.waterBodyId = waterId;
    swan.mesh = std::move(dressed);
    swan.directionX = random.chance(0.5f) ? 1.0f : -1.0f;
    // The mesh as loaded goes with `directionX` -1, so it is mirrored for a swan heading east.
    // From then on `turn` flips both together, and they must stay in step. This comes before
    // `restPose`, which reads the mesh.
    if (swan.directionX > 0.0f) swan.mesh.mirrorX();
    swan.speed = kSwanSpeed * swan.directionX;
    // A random phase for the neck and back movements, so that swans do not sway in unison.
    swan.noiseOffset = random.uniform(0.0f, 2.0f * kSwanPi);
    swan.rootJointI = root;
    swan.neckJointI = neck;
    swan.noseJointI = nose;
    swan.backJointI = back;
    swan.restPose();
    swan.neckPosition = swan.mesh.pose[static_cast<std::size_t>(neck)].position;
    swan.targetPosition = swan.neckPosition;
    swan.boundsMin = at + kSwanBoundsBelow;
    swan.boundsMax = at + kSwanBoundsAbove;
    LOG_DEBUG("A Swan came onto the water at ({:.0f}, {:.0f})", at.x, at.y);
    return true;
}

bool Swan::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    const bool inside =
        boundsMin.x < point.x && point.x < boundsMax.x && boundsMin.y < point.y && point.y < boundsMax.y;
    if (!inside) return false;
    // A swan busy with its head is reached only by the eraser.
    if (action != SwanAction::Swimming && !state.isEraserSelected()) return false;
    if (testOnly) return true;
    if (ClickWithEraser(state, T::Swan, *this) == EraserClick::Removed) return true;
    action = SwanAction::MovingHeadToTarget;
    // With `isHunting` set, a fish that meets the beak during the dip is caught. No fish is
    // followed, so the target stays put, and the kind's automatic allowance is not spent.
    isHunting = true;
    isEatingPondWeed = false;
    actionStartT = state.world.t;
    Random& random = state.world.random;
    const float depth = random.uniformIn(kSwanDipDepth);
    const float aside = random.uniform(0.0f, kSwanDipAside);
    targetPosition = vec2(neckPosition.x + aside, position.y + depth);
    LOG_DEBUG("A Swan was clicked: it dips its head to ({:.0f}, {:.0f})", targetPosition.x, targetPosition.y);
    return true;
}

void Swan::setPosition(TreeGameState& state, const vec2& point) {
    position = point;
    // Drops any reach in progress, so the head does not keep stretching for something at the old
    // place.
    targetEntityType = T::None;
    targetEntityId = 0;
    waterBodyId = 0;
    action = SwanAction::Swimming;
    uint64_t id = 0;
    // Any height will do, since the swan is set on the surface afterwards. Put down where no water
    // spans x, it keeps id 0, and the next `update` marks it for removal unless water has come to
    // lie around it.
    if (const WaterBody* water = SwanWaterAround(state, point.x, nullptr, id)) {
        waterBodyId = id;
        position.y = water->surfaceY;
    }
}

// ---------------------------------------------------------------------------------------------------
// One step
// ---------------------------------------------------------------------------------------------------

void Swan::update(TreeGameState& state) {
    const float t = state.world.t;
    const float dt = state.stepLength;

    WaterBody* water = SwanWater(state, waterBodyId);
    // The remembered water is gone or was never set. The swan moves over to water around it whose
    // surface lies above it, or else leaves.
    if (water == nullptr) {
        uint64_t id = 0;
        water = SwanWaterAround(state, position.x, &position.y, id);
        if (water == nullptr) {
            if (MarkForRemoval(state, T::Swan, *this))
                LOG_DEBUG("A Swan left: no water holds it at ({:.0f}, {:.0f})", position.x, position.y);
            return;
        }
        waterBodyId = id;
    }

    // The swan stands still while its head is busy, so the neck's resting place does not travel
    // during a reach.
    speed = action == SwanAction::Swimming ? kSwanSpeed * directionX : 0.0f;
    position.x += speed * dt;

    const DynamicEntityInfo& range = state.parameters.animals.swan.info.dynamicInfo;
    if (action == SwanAction::Swimming && t - lastDirectionSwitchT > kSwanTurnInterval) {
        // The nearer of bank and habitat edge turns it: with the bank at 3000 and the range ending
        // at 2500, it turns once past 2500. The direction test keeps a swan already heading back
        // from turning again.
        const bool pastEast =
            directionX > 0.0f && position.x > std::min(water->positionEast.x, range.habitatEdgeEast);
        const bool pastWest =
            directionX < 0.0f && position.x < std::max(water->positionWest.x, range.habitatEdgeWest);
        if (pastEast || pastWest) {
            lastDirectionSwitchT = t;
            turn(state);
        }
    }

    // Held between the banks only, so a swan outside its habitat range swims back instead of
    // jumping. The `max` keeps the upper limit from falling below the lower one, which
    // `std::clamp` does not allow.
    position.x = std::clamp(position.x, water->positionWest.x, std::max(water->positionWest.x, water->positionEast.x));
    position.y = water->surfaceY;
    // Renewed before the food search, which tests pond weed against these bounds.
    boundsMin = position + kSwanBoundsBelow;
    boundsMax = position + kSwanBoundsAbove;

    if (action == SwanAction::Swimming && t - lastHuntT > kSwanSearchInterval) {
        // Stamped even when nothing is found, so the search runs about three times a second at
        // most and not every step.
        lastHuntT = t;
        searchFood(state);
    }

    // A swan whose mesh cannot be posed (the after-load check could not mend it) swims on undrawn.
    if (!jointsFitMesh()) return;
    // Each step starts again from the rest shape; otherwise the offsets added to the beak below
    // would pile up.
    restPose();

    // The target follows a moving fish. If the fish is gone, the last `targetPosition` stays and
    // the head finishes its trip there.
    if (targetEntityType != T::None && targetEntityId != 0) {
        if (const Entity* fish = FindLiving(state, targetEntityType, targetEntityId))
            targetPosition = fish->position;
        else
            targetEntityType = T::None, targetEntityId = 0;
    }

    // The resting neck sways 7 to 13 behind its rest place, seen along the swim, and 4 to 6 below
    // it. The two rates, 2.5 and 3.4, differ, so the motion does not look like a plain loop.
    const vec2 neckRest = SwanRestOffset(mesh, neckJointI, rootJointI);
    const vec2 idleNeck(position.x + neckRest.x -
                            (3.0f * std::sin(2.5f * t + noiseOffset + 32.1324f) + 10.0f) * directionX,
                        position.y + neckRest.y + std::cos(3.4f * t + noiseOffset) + 5.0f);
    moveHead(state, idleNeck);

    // Runs after `moveHead` because it needs this step's neck position and action; on the step
    // when the head arrives, `action` is already `Eating`.
    if ((action == SwanAction::MovingHeadToTarget || action == SwanAction::Eating) && isHunting) catchFish(state);

    // The head goes where the neck is put; the beak follows, nodding while it eats.
    const auto neck = static_cast<std::size_t>(neckJointI);
    const auto nose = static_cast<std::size_t>(noseJointI);
    const vec2 moved = neckPosition - mesh.pose[neck].position;
    mesh.pose[neck].position = neckPosition;
    // The beak takes the neck's shift once; were both the same joint, it would be moved twice.
    if (nose != neck) mesh.pose[nose].position += moved;
    if (action == SwanAction::Eating) {
        // Three full nods in the 1.5 seconds of the meal: the angle peaks at 0.15 radians after
        // 0.125 seconds and is back at 0 at the end, so the beak does not snap when the head
        // leaves.
        const float angle = kSwanNodAngle * std::sin(6.0f * kSwanPi * std::min((t - actionStartT) * 2.0f / 3.0f, 1.0f));
        const vec2 d = mesh.pose[nose].position - neckPosition;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        mesh.pose[nose].position = neckPosition + vec2(d.x * c - d.y * s, d.x * s + d.y * c);
    }
    const vec2 backRest = SwanRestOffset(mesh, backJointI, rootJointI);
    mesh.pose[static_cast<std::size_t>(backJointI)].position =
        vec2(position.x + backRest.x + 5.0f * std::sin(3.3f * t + noiseOffset),
             position.y + backRest.y + 5.0f * std::cos(noiseOffset + 432.3f + 3.8f * t));
    // Solved last, once the neck, beak and back stand where this step puts them.
    mesh.solveIK(-1);
}

void Swan::turn(TreeGameState&) {
    mesh.mirrorX();
    directionX = -directionX;
    speed = -speed;
    // Forgotten on turning, so the same weed can be eaten again on the way back.
    lastWeedId = 0;
}

void Swan::searchFood(TreeGameState& state) {
    const float t = state.world.t;
    Random& random = state.world.random;

    EntityVectorV2& weeds = state.world.untypedContainer(T::PondWeed);
    if (weeds.holdsClass<PondWeed>()) {
        // Of the weeds touching the bounds, the one farthest ahead wins. At x 1000 heading west,
        // weeds at 950, 910 and 1030 lie 50, 90 and -30 ahead: the second is chosen and the third
        // is skipped as behind.
        int best = -1;
        for (int i = 0; i < weeds.size(); ++i) {
            const PondWeed& weed = weeds.at<PondWeed>(i);
            if (weed.waterBodyId != waterBodyId) continue;
            if (!(weed.boundsMin.x <= boundsMax.x && boundsMin.x <= weed.boundsMax.x &&
                  weed.boundsMin.y <= boundsMax.y && boundsMin.y <= weed.boundsMax.y))
                continue;
            const float ahead = (weed.position.x - position.x) * directionX;
            if (!(ahead > 0.0f)) continue;
            if (best < 0 || ahead > (weeds.at<PondWeed>(best).position.x - position.x) * directionX) best = i;
        }
        if (best >= 0) {
            const uint64_t id = weeds.idOfEntityAtIndex(best);
            // The weed eaten last is not taken twice in one pass. The whole search ends here, so
            // no fish is looked for while that weed is still the farthest ahead.
            if (id == lastWeedId) return;
            const PondWeed& weed = weeds.at<PondWeed>(best);
            action = SwanAction::MovingHeadToTarget;
            isHunting = false;
            isEatingPondWeed = true;
            lastWeedId = id;
            actionStartT = t;
            const float a = random.uniformIn(kSwanWeedDepth);
            const float b = random.uniform(-kSwanWeedJitter, kSwanWeedJitter);
            // Aims short of the weed, on the swan's side. For a weed at (1000, 700) of size 300
            // and a swan heading east, x falls between 955 and 965 and y between 500 and 525.
            targetPosition = vec2(weed.position.x + b - kSwanWeedInFront * directionX, weed.position.y - weed.size + a);
            LOG_DEBUG("A Swan reaches for pond weed at ({:.0f}, {:.0f})", targetPosition.x, targetPosition.y);
            return;
        }
    }

    EntityInfo& kind = state.parameters.animals.swan.info;
    // Only checked here and spent further down, once a living fish is found, so a search without
    // result costs nothing.
    if (!HasAutoActivityLeft(kind)) return;
    // `position.y` is the surface, set earlier in the same step. At (500, 300) heading west the
    // box spans x 400 to 450 and y 300 to 430.
    const SwanBox box = SwanBoxOf(vec2(position.x + kSwanFishAhead.x * directionX, position.y),
                                  vec2(position.x + kSwanFishAhead.y * directionX, position.y + kSwanFishDepth));
    const SwanFishFound found = SwanFishIn(state, waterBodyId, box);
    if (found.index < 0) return;
    targetEntityType = found.type;
    targetEntityId = state.world.untypedContainer(found.type).idOfEntityAtIndex(found.index);
    const Entity* fish = FindLiving(state, targetEntityType, targetEntityId);
    // Being in the container is not enough: a fish that `FindLiving` does not return is given up,
    // and the swan keeps swimming.
    if (fish == nullptr) {
        targetEntityType = T::None;
        targetEntityId = 0;
        return;
    }
    UseAutoActivity(kind);
    action = SwanAction::MovingHeadToTarget;
    isHunting = true;
    isEatingPondWeed = false;
    actionStartT = t;
    targetPosition = fish->position;
    LOG_DEBUG("A Swan goes for a {:s} at ({:.0f}, {:.0f})", EntityTypeToString(targetEntityType), targetPosition.x,
              targetPosition.y);
}

void Swan::moveHead(TreeGameState& state, vec2 idleNeck) {
    const float t = state.world.t;
    const float elapsed = t - actionStartT;
    const float ease = SwanEase(elapsed);
    const bool reached = elapsed >= kSwanReachSeconds;
    const vec2 d = SafeNormalize(targetPosition - idleNeck);
    const float side = directionX >= 0.0f ? 1.0f : -1.0f;
    // Bends the path sideways by 0 at both ends and by 60 halfway; at an ease of 0.25 it is 60
    // times the root of 0.5, about 42. `side` flips the perpendicular with the direction, so a
    // target ahead is reached over the top whichever way the swan faces. The `max` keeps rounding
    // from giving the root a negative number.
    const vec2 arc = side * kSwanArcHeight * std::sqrt(std::max(0.0f, 1.0f - std::abs(2.0f * ease - 1.0f))) *
                     vec2(d.y, -d.x);
    switch (action) {
    case SwanAction::Swimming:
        neckPosition = idleNeck;
        break;
    case SwanAction::MovingHeadToTarget:
        neckPosition = idleNeck + (targetPosition - idleNeck) * ease + arc;
        if (!reached) break;
        // Letting go of the fish stops `update` from moving `targetPosition`, so the head holds
        // still during the meal. At this moment the ease is 1 and the arc 0, so it does not jump.
        targetEntityType = T::None;
        targetEntityId = 0;
        action = SwanAction::Eating;
        actionStartT = t;
        // Weed pays on arrival, not at the end of the meal, and whether or not the swan is on
        // screen; only the sound depends on that. The points are cut to a whole number, 2.7 to 2.
        if (isEatingPondWeed) {
            if (state.audio != nullptr && state.isRectOnScreen(boundsMin, boundsMax)) state.audio->playChewing(state);
            const int32_t amount = static_cast<int32_t>(state.parameters.animals.swan.chewingPoints);
            state.registerBPGainedFromActivity(amount, T::Swan, Activity::Eat, T::PondWeed, false,
                                               neckPosition + vec2(kSwanTextOffset.x * directionX, kSwanTextOffset.y),
                                               1.5f, Activity::Eat, amount);
        }
        break;
    case SwanAction::Eating:
        neckPosition = targetPosition;
        if (elapsed > kSwanMealSeconds) {
            action = SwanAction::MovingHeadFromTarget;
            actionStartT = t;
        }
        break;
    case SwanAction::MovingHeadFromTarget:
        // Eases towards the swaying resting place of this very step, so the head joins the idle
        // motion smoothly. The trip there, the meal and the trip back take about 3 seconds in all.
        neckPosition = targetPosition + (idleNeck - targetPosition) * ease + arc;
        if (reached) {
            action = SwanAction::Swimming;
            actionStartT = t;
        }
        break;
    }
}

void Swan::catchFish(TreeGameState& state) {
    // With the neck at (500, 300) heading east, the box spans x 500 to 545 and y 280 to 320.
    // Whatever fish is in it counts, even if it is not the one the swan went for.
    const SwanBox beak =
        SwanBoxOf(vec2(neckPosition.x, neckPosition.y - kSwanBeakHalfHeight),
                  vec2(neckPosition.x + kSwanBeakLength * directionX, neckPosition.y + kSwanBeakHalfHeight));
    const SwanFishFound found = SwanFishIn(state, waterBodyId, beak);
    // `isHunting` stays set, so the next step tries again until the meal is over.
    if (found.index < 0) return;
    const uint64_t id = state.world.untypedContainer(found.type).idOfEntityAtIndex(found.index);
    if (Entity* fish = FindLiving(state, found.type, id)) {
        const PreyTaken taken = TakePrey(state, found.type, *fish, state.parameters.animals.swan.extraHuntingPoints);
        // The sound, the points and the log belong to a successful take only, and the award is the
        // one `TakePrey` worked out.
        if (taken.taken) {
            if (state.audio != nullptr && state.isRectOnScreen(boundsMin, boundsMax)) state.audio->playChewing(state);
            state.registerBPGainedFromActivity(taken.award, T::Swan, Activity::Hunt, found.type, false,
                                               neckPosition + vec2(kSwanTextOffset.x * directionX, kSwanTextOffset.y),
                                               1.5f, Activity::Hunted, taken.award);
            LOG_DEBUG("A Swan caught a {:s} for {:d}", EntityTypeToString(found.type), taken.award);
        }
    }
    // The first fish found in the beak ends the hunt, even when it was not taken, so one reach
    // gives one fish at most.
    isHunting = false;
}

// ---------------------------------------------------------------------------------------------------
// Action names
// ---------------------------------------------------------------------------------------------------

const char* SwanActionToString(Swan::Action action) {
    switch (action) {
    case SwanAction::Swimming:
        return "Swimming";
    case SwanAction::MovingHeadToTarget:
        return "MovingHeadToTarget";
    case SwanAction::Eating:
        return "Eating";
    case SwanAction::MovingHeadFromTarget:
        return "MovingHeadFromTarget";
    }
    // Reached only by a value outside the enumeration. `SwanActionFromString` does not know this
    // word and turns it into `Swimming`.
    return "Unknown";
}

Swan::Action SwanActionFromString(std::string_view name) {
    // Compares against the names above, so the two functions cannot drift apart. The loop ends at
    // `MovingHeadFromTarget`: an action numbered beyond it would be read back as `Swimming` until
    // this bound is raised.
    for (int32_t value = 1; value <= static_cast<int32_t>(SwanAction::MovingHeadFromTarget); ++value) {
        const auto action = static_cast<SwanAction>(value);
        if (name == SwanActionToString(action)) return action;
    }
    return SwanAction::Swimming;
}

} // namespace Process
