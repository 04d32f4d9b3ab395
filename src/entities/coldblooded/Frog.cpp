/*
 * Advances a frog step by step and answers clicks on it. Each update settles whether it is under
 * water, turns it, moves groundPosition by swimming or hopping, lets gravity act on jumpOffset and
 * adds the two into position; hunting comes after that, so the tongue starts from the mouth of the
 * current step. An attack spans many steps: searchPrey stores the target and the start time in
 * lastHuntT, and attack works out the tongue from the time elapsed since. A click either starts
 * the same search or sets the launch speed and hop clock that the next update picks up.
 */
#include "entities/coldblooded/Frog.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "audio/AudioManager.h"
#include "base/Log.h"
#include "entities/AnimalKit.h"
#include "entities/KindVisit.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/Hunting.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/WaterBody.h"
#include "parameters/GameParameters.h"
#include "parameters/Path.h"
#include "parameters/Random.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Process {

namespace {

using T = EntityType;

constexpr float kFrogSwimSpeed = 90.0f;
constexpr float kFrogSwimDepth = 10.0f;
constexpr float kFrogGravity = 2000.0f;
// Negative because y grows downwards. Against the gravity of 2000 it lifts the frog about 410 *
// 410 / 4000 = 42 units, well over the height a leapfrog needs, and lasts about 0.41.
constexpr float kFrogLeapSpeed = -410.0f;
constexpr float kFrogHuntInterval = 0.2f;
// In the air its hops carry it this much further.
constexpr double kFrogAirStride = 1.5;
// A leap over another frog counts only this high above the ground (jumpOffset.y below minus this).
constexpr float kLeapfrogHeight = 10.0f;
// Its box and its click area around its position, in units of its scale and in world units.
constexpr float kFrogBoxHalfWidth = 200.0f;
constexpr float kFrogBoxHeight = 320.0f;
constexpr float kFrogClickHalfWidth = 30.0f;
constexpr float kFrogClickHeight = 40.0f;
// Marks an attack whose tongue has not met the prey yet; attack tests the x for exactly this
// value.
constexpr vec2 kNoCapture{FLT_MAX, FLT_MAX};

EntityInfo& FrogInfo(TreeGameState& state) {
    return state.parameters.animals.frog.info;
}

// Zero counts as -1, so the result can be compared directly with directionX.
float FrogSign(float v) {
    return v > 0.0f ? 1.0f : -1.0f;
}

// The x a first frog starts from: the view's x when a pond spans it, else the nearest end of any pond
// (the earlier one of a tie); anywhere in its range when there is no pond.
float FirstFrogX(TreeGameState& state, float viewX) {
    Random& random = state.world.random;
    EntityVectorV2& ponds = state.world.container<WaterBody>(T::WaterBody);
    if (ponds.size() == 0) {
        const DynamicEntityInfo& range = FrogInfo(state).dynamicInfo;
        return random.uniform(range.habitatEdgeWest, range.habitatEdgeEast);
    }
    float best = viewX;
    float bestDistance = FLT_MAX;
    for (int i = 0; i < ponds.size(); ++i) {
        const WaterBody& pond = ponds.at<WaterBody>(i);
        if (pond.positionWest.x <= viewX && viewX <= pond.positionEast.x) return viewX;
        // With the view at 500 and ponds at 0 to 300 and 600 to 900, the distances run 500, 200,
        // 100, 400 and the result is 600. The strict comparison keeps the earlier end of a tie.
        for (const float end : {pond.positionWest.x, pond.positionEast.x}) {
            if (std::abs(end - viewX) < bestDistance) {
                bestDistance = std::abs(end - viewX);
                best = end;
            }
        }
    }
    return best;
}

} // namespace

const char* FrogStateToString(Frog::State state) {
    return state == Frog::State::WalkForwards ? "WalkForwards" : "Unknown";
}

Frog::State FrogStateFromString(std::string_view) {
    return Frog::State::WalkForwards;
}

vec2 Frog::spawnRange(TreeGameState& state, int skip) {
    return WalkerSpawnRange(state, T::Frog, skip);
}

bool Frog::Spawn(TreeGameState& state, bool fromAnimalList, const vec2&, float) {
    Random& random = state.world.random;
    const float now = state.world.t;
    EntityVectorV2& frogs = state.world.container<Frog>(T::Frog);
    // Added before its x is chosen, so a size above 1 further down means that an older frog
    // exists.
    Frog& frog = frogs.addEntity<Frog>();
    frog.directionX = random.chance(0.5f) ? -1.0f : 1.0f;
    frog.scale = random.range(kSpawnScale, kSpawnScale);
    const float viewX = state.clampToWorldX().x;
    float x = 0.0f;
    if (fromAnimalList) {
        x = viewX;
    } else if (frogs.size() > 1) {
        // The new frog is the last one: it is never the one a born frog is placed beside.
        x = random.uniformIn(spawnRange(state, 1));
    } else {
        x = FirstFrogX(state, viewX);
    }
    x += random.range(-100.0f, 100.0f);
    frog.position = frog.groundPosition =
        state.world.ground().path.pointAtXWithDistance(x, frog.groundOffset);
    frog.state = State::WalkForwards;
    frog.lastStateSwitchT = now - random.range(0.0f, 1.0f);
    frog.nextJumpT = now + random.range(1.0f, 1.5f);
    frog.mesh = state.loadMesh(kMeshFile, 1.0f);
    // meshUsable demands as many posed joints as rest joints; without a pose the frog could
    // neither hop nor be drawn.
    if (frog.mesh.pose.size() != frog.mesh.joints.size()) frog.mesh.pose = frog.mesh.joints;
    frog.tonguePosition = vec2(frog.position.x + 12.0f * frog.directionX, frog.position.y - 16.0f);
    frog.speed = kFrogSwimSpeed;
    // Clickable before its first step.
    frog.boundsMin =
        vec2(frog.position.x - kFrogBoxHalfWidth * frog.scale, frog.position.y - kFrogBoxHeight * frog.scale);
    frog.boundsMax = vec2(frog.position.x + kFrogBoxHalfWidth * frog.scale, frog.position.y);
    LOG_DEBUG("A frog came in at ({:.0f}, {:.0f})", frog.position.x, frog.position.y);
    return true;
}

// The last index used is kTongueTip + 2, the second base corner of the tongue, hence at least 37
// vertices and 10 joints.
bool Frog::meshUsable() const {
    return mesh.pose.size() == mesh.joints.size() && mesh.pose.size() > kMouthJoint &&
           mesh.vertices.size() > kTongueTip + 2;
}

// The mouth's distance from the anchor joint, scaled and mirrored. The mesh faces west, so a mouth
// 100 west of the anchor at scale 0.11 lands 11 east of a frog whose directionX is 1.
vec2 Frog::mouth() const {
    if (!meshUsable()) return position;
    const vec2 p1 = mesh.pose[kAnchorJoint].position;
    const vec2 p9 = mesh.pose[kMouthJoint].position;
    return vec2(position.x - scale * directionX * (p9.x - p1.x), position.y + scale * (p9.y - p1.y));
}

void Frog::update(TreeGameState& state) {
    const float now = state.world.t;
    const float dt = state.stepLength;
    EntityInfo& info = FrogInfo(state);
    if (mesh.pose.size() != mesh.joints.size()) mesh.pose = mesh.joints;

    const bool wasUnderwater = isUnderwater;
    isUnderwater = false;
    float surface = 0.0f;
    for (const WaterBody& water : state.world.entityVector<WaterBody>(T::WaterBody)) {
        if (!(water.positionWest.x < position.x && position.x < water.positionEast.x)) continue;
        // It must be more than 2 below the surface. Swimming holds it at 10 below, so it stays
        // under from step to step until it passes the pond's end.
        if (!(position.y - 2.0f > water.surfaceY)) continue;
        isUnderwater = true;
        surface = water.surfaceY;
    }
    // Under water the slope of the ground is ignored, so a steep pond bed does not turn a swimmer.
    const bool newlySteep =
        NewlySteep(!isUnderwater && state.world.ground().isSteepAt(position.x), wasOnSteepSegment);
    if ((BeyondHabitatEdge(info, directionX, position.x) || newlySteep) &&
        TakeTurnSlot(now, lastDirectionSwitchT)) {
        // Logged before the flip, since the reason is worked out again from the old direction.
        LogTurn(T::Frog, directionX, !BeyondHabitatEdge(info, directionX, position.x));
        directionX = -directionX;
    }

    if (this->state != State::WalkForwards) {
        speed = 0.0f;
    } else {
        if (isUnderwater != wasUnderwater) lastStateSwitchT = now;
        speed = kFrogSwimSpeed;
        if (isUnderwater) {
            jumpOffset = vec2(0.0f);
            groundPosition.y = surface + kFrogSwimDepth;
            groundPosition.x += directionX * kFrogSwimSpeed * dt;
            mesh.applyAnimation(1, now - lastStateSwitchT, true, false, false, 0.0f);
        } else {
            // Out of the water, the hop clock is set just into the past so that hop starts at
            // once, and the frame number to 0 so that its first frame is not mistaken for a
            // finished animation.
            if (wasUnderwater) {
                jumpAnimationStartOffsetT = 0.0f;
                lastFrameNumber = 0.0f;
                nextJumpT = now - 0.01f;
            }
            // hop changes only the x; sampling the path afterwards puts the frog back on the
            // terrain there.
            hop(state);
            state.world.ground().path.sampleAtX(groundPosition.x, groundPosition, groundOffset);
        }
    }

    // A leap falls back to the ground; on the ground nothing moves.
    if (jumpOffset.y <= 0.0f && !isUnderwater) {
        // Gravity also acts at rest: with a step of 0.02, velocityY grows from 0 to 40, the next
        // step pushes the offset to 0.8, and both are reset to 0. This flag keeps that from being
        // logged as a landing.
        const bool wasAloft = jumpOffset.y < 0.0f;
        jumpOffset.y += velocityY * dt;
        if (jumpOffset.y > 0.0f) {
            jumpOffset.y = 0.0f;
            velocityY = 0.0f;
            if (wasAloft) LOG_DEBUG("A frog landed at ({:.0f}, {:.0f})", groundPosition.x, groundPosition.y);
        } else {
            velocityY += kFrogGravity * dt;
        }
    }
    position = groundPosition + jumpOffset;

    // In the air it hunts whether or not the year's allowance lasts.
    if ((jumpOffset.y < 0.0f || HasAutoActivityLeft(info)) && now - lastHuntT > kFrogHuntInterval &&
        !isUnderwater && !hasPrey()) {
        // Set even when the search fails, which spaces searches by more than 0.2. The hasPrey test
        // above protects a running attack, whose clock this is. Only a search that finds something
        // uses up the allowance, in the air too.
        lastHuntT = now;
        if (searchPrey(state)) info.dynamicInfo.autoAbilitiesTriggeredThisYear += 1;
    }

    // The step reads joints only (the mouth, the box): the posed corners are worked out by the drawing
    // when the frog is in view.
    const vec2 mouthAt = mouth();
    // At rest the tongue lies in the mouth; attack overwrites this while there is a target.
    tonguePosition = mouthAt;
    if (hasPrey()) attack(state, mouthAt);

    boundsMin = vec2(position.x - kFrogBoxHalfWidth * scale, position.y - kFrogBoxHeight * scale);
    boundsMax = vec2(position.x + kFrogBoxHalfWidth * scale, position.y);
    didJustStartJump = false;
}

void Frog::hop(TreeGameState& state) {
    const float now = state.world.t;
    if (!(now > nextJumpT) || !meshUsable() || mesh.animations.empty()) return;
    const MeshAnimation& hopAnimation = mesh.animations[0];
    // Read before applyAnimation replaces the pose: the stride is how far the anchor joint moves
    // between the two poses.
    const float r0 = mesh.pose[kAnchorJoint].position.x;
    const float f =
        mesh.applyAnimation(0, now - nextJumpT + jumpAnimationStartOffsetT, true, false, false, 0.0f);
    // The frame number falls only when the animation wraps. That step moves nothing, because the
    // anchor's jump from the last pose to the first is no stride.
    if (f < lastFrameNumber) {
        // The animation started over: the hop is done, a pause follows.
        jumpIsFromClick = false;
        nextJumpT = now + state.world.random.range(0.5f, 2.5f);
        jumpAnimationStartOffsetT = hopAnimation.durationInFrames > 0 && hopAnimation.framesPerSecond > 0
                                        ? f / static_cast<float>(hopAnimation.durationInFrames) +
                                              1.0f / static_cast<float>(hopAnimation.framesPerSecond)
                                        : 0.0f;
    } else {
        const float r1 = mesh.pose[kAnchorJoint].position.x;
        const double stride = jumpOffset.y < 0.0f ? kFrogAirStride : 1.0;
        const float before = groundPosition.x;
        // Only westward movement in the mesh counts, so the frog never slides back. At scale 0.11
        // and directionX 1, a change of -20 moves it 2.2 east, or 3.3 in the air.
        groundPosition.x = static_cast<float>(static_cast<double>(groundPosition.x) -
                                              static_cast<double>(scale) * static_cast<double>(directionX) *
                                                  static_cast<double>(std::min(r1 - r0, 0.0f)) * stride);
        if (jumpIsFromClick && !state.world.hasAchievement(ACH_PLAY_LEAPFROG)) {
            EntityVectorV2& frogs = state.world.container<Frog>(T::Frog);
            for (int i = 0; i < frogs.size(); ++i) {
                const Frog& other = frogs.at<Frog>(i);
                if (&other == this || other.directionX != directionX) continue;
                const float otherX = other.groundPosition.x;
                // The other frog was passed in this very step if it changed sides: going from 100
                // to 103 past a frog at 102 turns the sign from 1 to -1.
                if (FrogSign(otherX - groundPosition.x) != FrogSign(otherX - before) &&
                    jumpOffset.y < -kLeapfrogHeight) {
                    state.world.registerAchievement(state, ACH_PLAY_LEAPFROG, false);
                    break;
                }
            }
        }
    }
    lastFrameNumber = f;
}

// One nearest distance, kept squared, runs through all kinds, so a closer animal of a later kind
// replaces the target and a tie keeps the earlier one. Both callers make sure first that no attack
// is running.
bool Frog::searchPrey(TreeGameState& state) {
    float nearest = kTongueReach * kTongueReach;
    bool found = false;
    for (const EntityType kind : kPreyTypes) {
        ForEachLivingOfKind(state, kind, [&](Entity& prey, uint64_t id) {
            if (prey.boundsMin == prey.boundsMax) return true; // resting unseen
            if (FrogSign(prey.position.x - position.x) != directionX) return true;
            const vec2 d = prey.position - position;
            const float d2 = d.x * d.x + d.y * d.y;
            if (!(d2 < nearest)) return true;
            nearest = d2;
            found = true;
            targetEntityType = kind;
            targetEntityId = id;
            capturePosition = kNoCapture;
            // Reset for each closer candidate, or a snail's block points would stick to the prey
            // that replaces it. Whether the attack is turned away is settled here and not asked
            // again when the tongue arrives.
            currentAttackBlockPoints = -1;
            const PreyKind& defence = PreyKindOf(kind);
            if (defence.fendsOff != nullptr && defence.fendsOff(state, prey) && defence.fendPoints != nullptr)
                currentAttackBlockPoints = static_cast<int32_t>(defence.fendPoints(state));
            return true;
        });
    }
    if (!found) return false;
    // Farther prey takes longer: 0.4 up to a distance of 100, 0.6 at 250, and close to 0.8 at the
    // edge of the reach.
    attackDuration = std::clamp((std::sqrt(nearest) - 100.0f) / 750.0f + 0.4f, 0.4f, 0.8f);
    lastHuntT = state.world.t;
    return true;
}

void Frog::dropPrey() {
    targetEntityType = T::None;
    targetEntityId = 0;
}

void Frog::attack(TreeGameState& state, vec2 mouthAt) {
    // Looked up by id in each step, since the prey may have gone since the last one.
    Entity* prey = FindLiving(state, targetEntityType, targetEntityId);
    if (prey == nullptr) {
        dropPrey(); // taken by someone else: nothing to pull back
        return;
    }
    const bool blocked = currentAttackBlockPoints != -1;
    const float half = attackDuration / 2.0f;
    const float e = state.world.t - lastHuntT;
    const bool onScreen = state.isRectOnScreen(boundsMin, boundsMax);
    // Runs once per attack, as capturePosition stops being FLT_MAX here. It has to come before the
    // aim is chosen: past the half, the tongue aims at this stored point. A turned-away attack is
    // paid at this moment, not at the end.
    if (e >= half - 0.01f && capturePosition.x == FLT_MAX) {
        capturePosition = prey->position;
        if (state.audio != nullptr && onScreen) state.audio->playFishEating(state);
        if (blocked) {
            const int32_t amount = static_cast<int32_t>(static_cast<float>(currentAttackBlockPoints) +
                                                        state.parameters.animals.frog.extraHuntingPoints);
            const PreyKind& defence = PreyKindOf(targetEntityType);
            state.registerBPGainedFromActivity(amount, T::Frog, Activity::Hunt, targetEntityType, false,
                                               vec2(capturePosition.x, capturePosition.y - 20.0f), 1.5f,
                                               defence.fendActivity != Activity::None ? defence.fendActivity
                                                                                      : Activity::BlockAttack,
                                               amount);
        }
    }
    // Out in the first half, back in the second.
    const float reach =
        half > 0.0f ? std::clamp(e / half, 0.0f, 1.0f) - std::clamp((e - half) / half, 0.0f, 1.0f) : 0.0f;
    // With a duration of 0.6 the reach is 0.5 at 0.15, 1 at 0.3, 0.5 again at 0.45 and 0 at 0.6.
    // On the way back the aim is fixed, because the prey itself is moved along with the tongue.
    const vec2 aim = e > half ? capturePosition : prey->position;
    tonguePosition = mouthAt * (1.0f - reach) + aim * reach;
    if (e > half && !blocked) prey->position = tonguePosition;
    if (!(e > 2.0f * half)) return;

    if (!blocked) {
        if (state.audio != nullptr && onScreen) state.audio->playChewing(state);
        const EntityType preyType = targetEntityType;
        const PreyTaken taken =
            TakePrey(state, preyType, *prey, state.parameters.animals.frog.extraHuntingPoints);
        // Points are paid only if TakePrey reports success; the target is dropped either way, so
        // the frog can search again.
        if (taken.taken)
            state.registerBPGainedFromActivity(taken.award, T::Frog, Activity::Hunt, preyType, false,
                                               position, 1.5f, Activity::Hunted, taken.award);
    }
    dropPrey();
}

bool Frog::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    if (!(point.x > position.x - kFrogClickHalfWidth && point.x < position.x + kFrogClickHalfWidth &&
          point.y > position.y - kFrogClickHeight && point.y < position.y))
        return false;
    // A click on a swimming frog passes through to whatever else is there, unless the eraser is
    // selected.
    if (isUnderwater && !state.isEraserSelected()) return false;
    if (testOnly) return true;
    // After a removal nothing of the frog may be touched, hence the immediate return.
    if (ClickWithEraser(state, T::Frog, *this) == EraserClick::Removed) return true;
    if (hasPrey() || this->state != State::WalkForwards) return true;
    // A search by click neither waits for the hunt interval nor counts against the yearly
    // allowance.
    if (searchPrey(state)) return true;
    // Nothing in reach: a leap.
    LOG_DEBUG("A frog leaps from ({:.0f}, {:.0f})", position.x, position.y);
    jumpIsFromClick = true;
    velocityY = kFrogLeapSpeed;
    jumpAnimationStartOffsetT = 0.1f;
    nextJumpT = state.world.t - 0.01f;
    didJustStartJump = true;
    // A tiny start value, 0.004 at 25 frames per second, so that the leap's first frame does not
    // look like a wrapped animation, which would end the hop and clear jumpIsFromClick.
    const int32_t fps = mesh.animations.empty() ? 0 : mesh.animations[0].framesPerSecond;
    lastFrameNumber = fps > 0 ? 0.1f / static_cast<float>(fps) : 0.0f;
    return true;
}

void Frog::setPosition(TreeGameState& state, const vec2& point) {
    // Both are set because update rebuilds position from groundPosition; a change to position
    // alone would be lost in the next step.
    position = groundPosition = state.world.ground().path.pointAtXWithDistance(point.x, groundOffset);
}

void CheckFrogsAfterLoading(TreeGameState& state) {
    EntityVectorV2& frogs = state.world.untypedContainer(T::Frog);
    if (!frogs.holdsClass<Frog>()) return;
    for (int i = 0; i < frogs.size(); ++i) {
        Frog& frog = frogs.at<Frog>(i);
        // Repeats the kinds of kPreyTypes; one added there but not here would lose its reference
        // on loading.
        KeepLivingReference(
            state, frog.targetEntityType, frog.targetEntityId,
            {T::Mosquito, T::Housefly, T::Spider, T::Butterfly, T::Snail, T::Earthworm, T::Bumblebee},
            "prey of a frog");
    }
}

} // namespace Process
