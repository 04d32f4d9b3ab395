/*
 * Moves every kind of fish through the same step, with the kind's model supplying the numbers and
 * the hunting functions. A step ends early for a held, falling or waterless fish; otherwise it
 * damps and applies the last impulse, hunts, keeps the fish off the bed and, when its time has
 * come, gives a new impulse through `dart`. The target, a kind and an id, ties the parts together:
 * the search sets it, the bite clears it and the dart steers by it. World y grows downwards, so
 * deeper means larger.
 */
#include "entities/coldblooded/Fish.h"

#include "TreeGameState.h"
#include "audio/AudioManager.h"
#include "entities/AnimalKit.h"
#include "entities/smallplants/WaterPlants.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/WaterBody.h"
#include "parameters/Path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Process {

namespace {

using T = EntityType;

// How far either side of a fish its kept bound under the bed reaches.
constexpr float kBedBoundReach = 64.0f;

// +1 for a positive value, −1 otherwise.
float SignOf(float v) {
    return v > 0.0f ? 1.0f : -1.0f;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Placing
// ---------------------------------------------------------------------------------------------------

void PlaceNewFish(Fish& fish, TreeGameState& state, vec2 anchor, uint64_t waterBodyId,
                  const FishModel& model) {
    Random& random = state.world.random;
    const float up = random.uniform(-15.0f, 15.0f);
    const float side = random.uniform(-15.0f, 15.0f);
    // An offset of 10 to the side and -5 up from an anchor at (200, 300) gives (190, 305).
    fish.position = vec2(anchor.x - side, anchor.y - up);
    fish.lastPos = fish.position;
    fish.waterBodyId = waterBodyId;
    // Bounds from the start, so no click before its first step finds it elsewhere.
    fish.fitBounds(model);
}

// Cuts the ties to the old place: target, captor and fall speed go, and the water body is looked
// up anew, 0 standing for none. `swimStep` also uses it, with the fish's own position, to free a
// fish whose captor is gone.
void Fish::placeFish(TreeGameState& state, const vec2& point) {
    position = point;
    lastPos = point;
    targetType = T::None;
    targetId = 0;
    fallVelocityY = 0.0f;
    captorEntityType = T::None;
    captorEntityId = 0;
    waterBodyId = FirstWaterBodyHolding(state.world, point);
    // Out of water it falls; a fall under way goes on.
    if (waterBodyId == 0) isFalling = true;
}

void Fish::takeHunter(TreeGameState& state, const FishModel& model, uint64_t ownId, EntityType hunterType,
                      uint64_t hunterId) {
    // The old captor is told before the new one is written over it, or it would go on holding a
    // fish that now belongs to another.
    if (captorEntityType != T::None) {
        if (Entity* captor = FindLiving(state, captorEntityType, captorEntityId))
            captor->releaseTarget(state, model.type, ownId);
    }
    captorEntityId = hunterId;
    captorEntityType = hunterType;
}

void Fish::fitBounds(const FishModel& model) {
    boundsMin = position - model.halfSize;
    boundsMax = position + model.halfSize;
}

// Looked up afresh on each call instead of keeping a pointer, so callers must be ready for null.
Entity* Fish::liveTarget(TreeGameState& state) const {
    return FindLiving(state, targetType, targetId);
}

// ---------------------------------------------------------------------------------------------------
// Clicks
// ---------------------------------------------------------------------------------------------------

bool Fish::clickFish(TreeGameState& state, const FishModel& model, const vec2& point, bool testOnly) {
    bool hit = false;
    if (model.hitRegion == FishHitRegion::AroundPosition)
        hit = std::abs(point.x - position.x) < model.hitReach &&
              std::abs(point.y - position.y) < model.hitReach;
    else
        hit =
            boundsMin.x < point.x && point.x < boundsMax.x && boundsMin.y < point.y && point.y < boundsMax.y;
    if (!hit) return false;
    // A mere test must change nothing, so it leaves before the eraser and the prey search.
    if (testOnly) return true;
    if (ClickWithEraser(state, model.type, *this) == EraserClick::Removed) return true;
    // A click sets the fish on the nearest prey of its water body (or a random dart without one) at
    // once, whatever its yearly allowance.
    model.findPrey(*this, state);
    // `swimStep` darts only once world time is past this value, so the dart comes in a later step,
    // after time has moved on.
    nextJumpT = state.world.t;
    return true;
}

// ---------------------------------------------------------------------------------------------------
// One step
// ---------------------------------------------------------------------------------------------------

void Fish::swimStep(TreeGameState& state, const FishModel& model) {
    GameWorld& world = state.world;
    const float dt = state.stepLength;

    // Held: the captor moves the fish. A captor that is gone lets it go where it is.
    if (captorEntityType != T::None) {
        // The step ends here even for a fish just let go; it swims or falls from the next one.
        if (FindLiving(state, captorEntityType, captorEntityId) == nullptr) placeFish(state, position);
        return;
    }

    if (isFalling) {
        // Speed is raised before the position: from rest with a step of 0.1, it becomes 80 and the
        // fish drops 8, then 160 and 16.
        fallVelocityY += kFallAcceleration * dt;
        position.y += fallVelocityY * dt;
        fitBounds(model);
        // It stops on the water's surface or the ground, whichever is under it; the next step decides.
        if (world.ground().surfaceHeightAt(state, position.x) <= position.y) isFalling = false;
        return;
    }

    // Comes before the motion, so the heading, and the facing taken from it below, show the
    // movement made up to now and not this step's.
    FollowHeading(forward, lastPos, position);

    const WaterBody* body = OwnOrHoldingWaterBody(world, waterBodyId, waterBodyHint, position);
    // This is how a fish that landed on dry ground goes: the fall has ended, but no water body is
    // found for it.
    if (body == nullptr) {
        MarkForRemoval(state, model.type, *this);
        return;
    }

    // Damping is per step and not scaled by `dt`, so another step length changes how far a dart
    // carries. With damping 0.96 and 0.97, a step of 0.1 and no speed yet, an impulse of 1000
    // becomes 960, the speed 96, the move 9.6, and the speed left is 93.12.
    acceleration *= model.accelerationDamping;
    velocity += acceleration * dt;
    position += velocity * dt;
    velocity *= model.velocityDamping;
    // With the surface at 500 and a margin of 24, any y up to 524 becomes 524.01, just past the
    // limit.
    if (position.y <= body->surfaceY + model.margin) position.y = body->surfaceY + model.margin + 0.01f;
    const vec2 mouth = mouthAt(model, directionX);

    EntityInfo& info = *state.entityInfo(model.type);
    if (targetId == 0 && HasAutoActivityLeft(info) && world.t - lastHuntT > kMinHuntInterval) {
        // Set whether or not prey is found, so a vain search also waits out the interval; the
        // allowance is used only when a target results.
        lastHuntT = world.t;
        model.findPrey(*this, state);
        if (targetId != 0) UseAutoActivity(info);
    }

    if (targetId != 0) {
        // The prey may have gone since the last step, and `eatPreyInReach` counts on a living
        // target.
        if (liveTarget(state) == nullptr) {
            targetType = T::None;
            targetId = 0;
        } else {
            model.eatPreyInReach(*this, state, mouth);
        }
    }

    // The bed holds it `margin` above the ground, inside its water body's span. Where the kept bound
    // shows the bed that far below already, or the kept window shows that no point of the ground near
    // enough to be the closest lies above, the ground's point could not hold it back.
    const Path& ground = world.ground().path;
    const vec2 clear(position.x, position.y + model.margin);
    // Either proof alone spares the search for the closest point, and the window is asked only
    // when the bound fails. Both must hold for the ground as it is now, or the fish could sink
    // into the bed.
    if (!bedBound.keepsAbove(ground, clear, 0.0f, kBedBoundReach) &&
        !bedWindow.provesNothingAbove(ground, clear, bedSegments)) {
        vec2 bed = ClosestPointNearXKept(ground, clear, bedSegments);
        // The closest ground point may lie past a shore; without the clamp, the fish would be set
        // down outside its water.
        bed.x = std::clamp(bed.x, body->positionWest.x, body->positionEast.x);
        // With a margin of 24 and the fish at y 990, `clear` is at 1014; a bed at 1000 lies above
        // that, so the fish is lifted to 976.
        if (bed.y < clear.y) {
            isOnGround = true;
            position = vec2(bed.x, bed.y - model.margin);
        }
    }

    // Follows the bed so that it starts from the corrected position. It moves the fish itself, so
    // the bounds have to be fitted after it.
    if (world.t > nextJumpT) dart(state, model, *body, mouth);

    directionX = forward.x > 0.0f ? 1.0f : -1.0f;
    fitBounds(model);

    // An impulse of 150 gives 0.5, and 300 or more gives 1.
    impactFactor = std::min(
        std::sqrt(acceleration.x * acceleration.x + acceleration.y * acceleration.y) * kImpactPerUnit, 1.0f);
    // The sine changes sign as the impulse fades: about -0.081 at full impact, 0 near 0.77 and 0.1
    // near 0.38, before the two signs are applied.
    const double tilt = 0.1 * std::sin(1.3 * std::numbers::pi * static_cast<double>(impactFactor)) *
                        static_cast<double>(SignOf(forward.y)) * static_cast<double>(directionX);
    // Each step covers 40% of what is left: from 0 towards 0.1 it goes to 0.04, then 0.064.
    rotation += (static_cast<float>(tilt) - rotation) * kTiltEasing;
}

void Fish::dart(TreeGameState& state, const FishModel& model, const WaterBody& body, vec2 mouth) {
    GameWorld& world = state.world;
    Random& random = world.random;
    const float dy = random.uniform(-model.dartReach.y, model.dartReach.y);
    const float dx = random.uniform(-model.dartReach.x, model.dartReach.x);
    vec2 goal = position + vec2(dx, dy);

    // Beyond the kind's range, a goal further out is turned back inside.
    const DynamicEntityInfo& range = state.entityInfo(model.type)->dynamicInfo;
    // With the east edge at 1000 and the fish at 1050, a goal at 1200 is mirrored to 800. A fish
    // still inside the range is not held back by this.
    if (position.x > range.habitatEdgeEast && goal.x > range.habitatEdgeEast)
        goal.x = range.habitatEdgeEast - (goal.x - range.habitatEdgeEast);
    else if (position.x < range.habitatEdgeWest && goal.x < range.habitatEdgeWest)
        goal.x = range.habitatEdgeWest - (goal.x - range.habitatEdgeWest);
    if (model.deepBias != 0.0f && position.y - body.surfaceY < model.deepBelow) goal.y += model.deepBias;

    // A living prey replaces the random goal, so neither the range nor the pull to the deep bends
    // a chase.
    if (targetId != 0) {
        if (const Entity* prey = liveTarget(state)) {
            goal = prey->position;
        } else {
            targetType = T::None;
            targetId = 0;
        }
    }

    const float speed = random.uniformIn(model.dartImpulse);
    const vec2 toGoal = goal - position;
    // Across, only the side of the goal matters, not its distance. With a speed of 900 and a
    // vertical limit of 400, a goal 50 east and 600 below gives (900, 400).
    acceleration = vec2(speed * SignOf(toGoal.x),
                        std::min(std::abs(toGoal.y), model.maxVerticalImpulse) * SignOf(toGoal.y));
    if (targetId != 0) {
        const vec2 from = model.mouthOffset != 0.0f ? mouth : position;
        // Aimed from the mouth so that the mouth, not the middle of the body, meets the prey. A
        // prey 300 east and 400 below it, at strength 1000, gives (600, 800).
        acceleration = SafeNormalize(goal - from) * random.uniformIn(model.chaseImpulse);
    }

    // Replaces the old velocity instead of adding to it: an impulse of 900 starts the fish at 45.
    velocity = kDartVelocityShare * acceleration;
    position += velocity * state.stepLength;
    nextJumpT = world.t + random.uniformIn(model.dartInterval);
}

// ---------------------------------------------------------------------------------------------------
// Hunting
// ---------------------------------------------------------------------------------------------------

void Fish::eatPrey(TreeGameState& state, const FishModel& model, EntityType preyType, Entity& prey) {
    const float extra = model.extraHuntingPoints != nullptr ? model.extraHuntingPoints(state) : 0.0f;
    const PreyTaken taken = TakePrey(state, preyType, prey, extra);
    if (!taken.taken) return;
    // During a step these are still the bounds fitted at the end of the previous one.
    if (state.audio != nullptr && state.isRectOnScreen(boundsMin, boundsMax))
        state.audio->playFishEating(state);
    state.registerBPGainedFromActivity(taken.award, model.type, Activity::Hunt, preyType, false, position,
                                       1.5f, Activity::Hunted, taken.award);
}

void FindPreyByKindOrder(Fish& fish, TreeGameState& state, std::span<const FishPreyKind> order) {
    for (const FishPreyKind& kind : order) {
        if (kind.waterBodyAt == nullptr) continue;
        EntityVectorV2& container = state.world.untypedContainer(kind.type);
        const EntityTypeRecord& record = state.entityTypeRecord(kind.type);
        if (record.hasNoContainer || !record.begin) continue;
        int nearest = -1;
        float nearest2 = 0.0f;
        int index = 0;
        // `index` has to keep pace with the iterator, since the water body and the id are read by
        // index; skipping an entity without counting it would target the wrong one.
        for (EntityIterator it = record.begin(), end = record.end(); it != end; ++it, ++index) {
            Entity& prey = *it;
            if (&prey == &fish || kind.waterBodyAt(container, index) != fish.waterBodyId) continue;
            const vec2 d = prey.position - fish.position;
            const float distance2 = d.x * d.x + d.y * d.y;
            // Squared distances order the same way without a root; on a tie the earlier entity
            // stays.
            if (nearest == -1 || distance2 < nearest2) {
                nearest = index;
                nearest2 = distance2;
            }
        }
        // Distance never weighs between kinds: a far entity of an earlier kind beats a near one of
        // a later kind.
        if (nearest == -1) continue;
        fish.targetType = kind.type;
        fish.targetId = container.idOfEntityAtIndex(nearest);
        return;
    }
}

void BiteTargetAtMouth(Fish& fish, TreeGameState& state, const FishModel& model, vec2 mouth,
                       bool (*inReach)(const Entity& prey, vec2 mouth, const FishModel& model)) {
    Entity* prey = fish.liveTarget(state);
    // Out of reach, the target stays and the chase goes on.
    if (prey == nullptr || !inReach(*prey, mouth, model)) return;
    fish.eatPrey(state, model, fish.targetType, *prey);
    fish.targetType = T::None;
    fish.targetId = 0;
}

} // namespace Process
