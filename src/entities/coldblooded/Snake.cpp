/*
 * Moves the snake step by step over the ground or along a pond's surface, and lets it strike at
 * prey and eat eggs. A step first settles whether it swims, then its tilt and facing, then poses
 * the mesh, whose stride joint gives the distance covered on land. A strike is a state that the
 * animation's wrap or water ends; a click or the snake's own look for prey starts it. The box is
 * renewed last, so bites and eggs are tested against the box of the step before.
 */
#include "entities/coldblooded/Snake.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "audio/AudioManager.h"
#include "entities/AnimalKit.h"
#include "entities/birds/WoodGrouse.h"
#include "entities/coldblooded/Salamander.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/WaterBody.h"
#include "model/Evolution.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"
#include "registry/EntityTypeRecord.h"

#include <algorithm>
#include <cmath>

namespace Process {

namespace {

constexpr float kSnakeScale = 0.18f;
// Moves the body only while it swims; on land the stride joint and the east drift do.
constexpr float kSnakeSpeed = 90.0f;
// The joint whose forward reach pushes the body on, and about which it is drawn.
constexpr std::size_t kStrideJoint = 10;
// However it faces, the slither drifts it this much east a second.
constexpr float kEastDrift = 10.0f;
// Its box around its position, in units of its scale.
constexpr float kSnakeBoxHalfWidth = 400.0f;
// Y grows downwards, so this part lies above the position: at scale 0.18 the box reaches 57.6 up,
// 18 down and 72 to either side.
constexpr float kSnakeBoxHeight = 320.0f;
constexpr float kSnakeBoxBelow = 100.0f;
// Looks for prey (and bites during a strike) at most this often; for eggs this often.
constexpr float kHuntInterval = 0.2f;
constexpr float kEggInterval = 0.25f;
// Prey counts as in reach within this distance (squared).
constexpr float kStrikeReachSquared = 16900.0f;

bool Overlap(vec2 aMin, vec2 aMax, vec2 bMin, vec2 bMax) {
    return aMax.x > bMin.x && bMax.x > aMin.x && aMax.y > bMin.y && bMax.y > aMin.y;
}

// Calls `visit` on every entity of the kind in its container's order, while it answers true. A kind
// whose class is not in the game (yet) has none.
template <class Visit> void ForEachOfKind(TreeGameState& state, EntityType type, Visit&& visit) {
    const EntityTypeRecord& record = state.entityTypeRecord(type);
    if (record.hasNoContainer || !record.begin || !record.end) return;
    if (state.world.untypedContainer(type).entityByteSize() == 0) return;
    // The end is taken once, before the first visit, so a visit that may change the container has
    // to answer false and stop the walk, as both catches in strike() do.
    for (EntityIterator it = record.begin(), end = record.end(); it != end; ++it)
        if (!visit(*it)) return;
}

} // namespace

const char* SnakeStateToString(Snake::State state) {
    switch (state) {
    case Snake::State::WalkForwards:
        return "WalkForwards";
    case Snake::State::Attacking:
        return "Attacking";
    }
    return "Unknown";
}

Snake::State SnakeStateFromString(std::string_view name) {
    // Any name but "Attacking", "Unknown" included, reads as walking, so an unfamiliar name still
    // gives a valid state.
    return name == "Attacking" ? Snake::State::Attacking : Snake::State::WalkForwards;
}

vec2 Snake::spawnRange(TreeGameState& state, int skip) {
    return WalkerSpawnRange(state, EntityType::Snake, skip);
}

bool Snake::Spawn(TreeGameState& state, bool fromAnimalList, const vec2&, float) {
    Random& random = state.world.random;
    const float t = state.world.t;
    Snake& snake = state.world.container<Snake>(EntityType::Snake).addEntity<Snake>();
    // The facing is exactly 1 or -1: isAhead() compares it for equality, and the moves multiply by
    // it.
    snake.directionX = random.chance(0.5f) ? -1.0f : 1.0f;
    snake.scale = random.range(kSnakeScale, kSnakeScale);
    // The new snake is the last one: it is never the one a born snake is placed beside.
    float x = fromAnimalList ? state.clampToWorldX().x : random.uniformIn(spawnRange(state, 1));
    x += random.range(-100.0f, 100.0f);
    // Sets the position and groundOffset together; update() relies on the offset to look along the
    // path ahead.
    snake.position = state.world.ground().path.pointAtXWithDistance(x, snake.groundOffset);
    snake.state = State::WalkForwards;
    snake.lastStateSwitchT = t - random.range(0.0f, 1.0f);
    snake.nextSlitherT = t;
    snake.mesh = state.loadMesh(kMeshFile, 1.0f);
    if (snake.mesh.pose.size() != snake.mesh.joints.size()) snake.mesh.pose = snake.mesh.joints;
    snake.tongueNoiseOffset = random.range(0.0f, 20.0f);
    snake.speed = kSnakeSpeed;
    return true;
}

// A prey at the very same x counts as lying to the west, so it is ahead only of a snake that faces
// west.
bool Snake::isAhead(const Entity& prey) const {
    return (prey.position.x > position.x ? 1.0f : -1.0f) == directionX;
}

bool Snake::hasPreyInRange(TreeGameState& state) const {
    bool found = false;
    for (const EntityType kind : kPreyTypes) {
        ForEachOfKind(state, kind, [&](Entity& prey) {
            // A prey with an empty box is passed over, as is one behind; answering true goes on to
            // the next.
            if (prey.boundsMin == prey.boundsMax || !isAhead(prey)) return true;
            const vec2 d = prey.position - position;
            // Measured from position to position: a prey 120 across and 40 up gives 14400 + 1600 =
            // 16000, which is in reach, while one exactly 130 away is not.
            found = glm::dot(d, d) < kStrikeReachSquared;
            return !found;
        });
        if (found) return true;
    }
    return false;
}

void Snake::startStrike(TreeGameState& state) {
    this->state = State::Attacking;
    jumpAnimationStartOffsetT = 0.0f;
    // Without this, the strike's first low frame would fall below the slither's last one, and
    // update() would take that for a finished cycle and end the strike at once.
    lastFrameNumber = 0.0f;
    // Slightly in the past, so that the test t > nextSlitherT already holds at the present time.
    nextSlitherT = state.world.t - 0.01f;
}

void Snake::update(TreeGameState& state) {
    const float t = state.world.t;
    const float dt = state.stepLength;
    const Path& ground = state.world.ground().path;
    EntityInfo& info = state.parameters.animals.snake.info;
    if (mesh.pose.size() != mesh.joints.size()) mesh.pose = mesh.joints;

    const bool wasUnderwater = isUnderwater;
    isUnderwater = false;
    float surface = 0.0f;
    for (const WaterBody& water : state.world.entityVector<WaterBody>(EntityType::WaterBody)) {
        if (!(water.positionWest.x < position.x && position.x < water.positionEast.x)) continue;
        if (!(position.y - 2.0f > water.surfaceY)) continue;
        isUnderwater = true;
        surface = water.surfaceY;
    }
    if (isUnderwater) {
        position.y = surface;
        // Water breaks off a strike, as only the walking state is played while swimming.
        this->state = State::WalkForwards;
    }

    const vec2 ahead = ground.directionAtDistance(groundOffset + 20.0f * directionX);
    if (isUnderwater) {
        rotation *= 0.95f;
    } else {
        // Each step closes a twentieth of the gap to the slope 20 units ahead: from 0 towards 0.4
        // the tilt goes to 0.02, then 0.039. In water it fades towards level instead.
        rotation += (std::atan2(ahead.y, ahead.x) - rotation) * 0.05f;
    }
    // Worked out before the condition, so that the call is made on every step and a habitat edge
    // cannot skip it by short-circuit.
    const bool newlySteep =
        NewlySteep(!isUnderwater && state.world.ground().isSteepAt(position.x), wasOnSteepSegment);
    // The turn slot is asked for last, so only a step with a reason to turn reaches it.
    if ((BeyondHabitatEdge(info, directionX, position.x) || newlySteep) &&
        TakeTurnSlot(t, lastDirectionSwitchT))
        directionX = -directionX;
    if (isUnderwater != wasUnderwater) lastStateSwitchT = t;
    speed = kSnakeSpeed;

    if (isUnderwater) {
        // Ten below the surface keeps the next step's water test true, since 10 - 2 > 0; placed at
        // the surface itself, the snake would count as out of the water.
        position.y = surface + 10.0f;
        position.x += directionX * kSnakeSpeed * dt;
        animate(0, t - lastStateSwitchT);
    } else {
        // The slither's clock is not kept up during a swim. Without this restart the whole swim
        // would count as elapsed time, and the old frame number could pass for a wrap.
        if (wasUnderwater) {
            jumpAnimationStartOffsetT = 0.0f;
            lastFrameNumber = 0.0f;
            nextSlitherT = t - 0.01f;
        }
        if (t > nextSlitherT && mesh.pose.size() > kStrideJoint) {
            // Read before animate() overwrites the pose: the difference between the two readings
            // is the stride.
            const float x0 = mesh.pose[kStrideJoint].position.x;
            const int32_t animation = this->state == State::Attacking ? 1 : 0;
            const float f = animate(animation, (t - nextSlitherT) + jumpAnimationStartOffsetT);
            const float p = lastFrameNumber;
            lastFrameNumber = f;
            // A frame lower than the last means that the animation has looped. The joint has
            // jumped back to its start, so this step takes no stride from it.
            if (f < p) {
                // A cycle done: the next one starts where this one left off; a strike ends.
                this->state = State::WalkForwards;
                nextSlitherT = t;
                const MeshAnimation* walk = mesh.animations.empty() ? nullptr : &mesh.animations[0];
                jumpAnimationStartOffsetT =
                    walk != nullptr && walk->durationInFrames > 0 && walk->framesPerSecond > 0
                        ? f / static_cast<float>(walk->durationInFrames) +
                              1.0f / static_cast<float>(walk->framesPerSecond)
                        : 0.0f;
            } else {
                const float x1 = mesh.pose[kStrideJoint].position.x;
                // Only forward reach counts; the pull back leaves the body in place. A joint going
                // from 100 to 110 at scale 0.18 moves the snake 1.8 the way it faces.
                position.x += scale * directionX * std::max(x1 - x0, 0.0f);
                position.x += kEastDrift * dt;
            }
        }
        if (this->state == State::Attacking) {
            strike(state);
        } else {
            // Cleared on land steps outside a strike, including the one in which a strike's cycle
            // ends, so that the next strike can bite again.
            hasBeenBlockedByPrey = hasAte = false;
        }
        // Has to follow the moves in x: it puts the snake back on the ground there and renews
        // groundOffset.
        ground.sampleAtX(vec2(position.x, 0.0f), position, groundOffset);
    }

    if (this->state != State::Attacking && HasAutoActivityLeft(info) && t - lastHuntT > kHuntInterval &&
        !isUnderwater) {
        // Noted whether or not prey is found, which limits the search over all prey to five a
        // second. If a strike follows, its first bite is timed from here too.
        lastHuntT = t;
        if (hasPreyInRange(state)) {
            // The allowance is spent only when there is something to strike at, not for looking.
            UseAutoActivity(info);
            startStrike(state);
        }
    }
    // Swimming counts as walking here, so eggs are looked for in water too, but not in the step in
    // which a strike has just begun.
    if (this->state == State::WalkForwards && t - lastEggHuntT > kEggInterval) {
        lastEggHuntT = t;
        eatEggs(state);
    }

    boundsMin = vec2(position.x - kSnakeBoxHalfWidth * scale, position.y - kSnakeBoxHeight * scale);
    boundsMax = vec2(position.x + kSnakeBoxHalfWidth * scale, position.y + kSnakeBoxBelow * scale);
}

// Only a pose that stopped at the stride's chain leaves work for posedMesh(). A whole pose cancels
// what was waiting, and when nothing was posed the earlier note stands.
float Snake::animate(int32_t animation, float time) {
    Mesh::PosedAlong posed = Mesh::PosedAlong::Nothing;
    const float frame = mesh.applyAnimationAlong(animation, time, true, false, kStrideJoint, posed);
    if (posed == Mesh::PosedAlong::Chain) {
        poseAnimation = animation;
        poseTime = time;
        posePending = true;
    } else if (posed == Mesh::PosedAlong::Whole) {
        posePending = false;
    }
    return frame;
}

Mesh& Snake::posedMesh() {
    if (!posePending) return mesh;
    posePending = false;
    mesh.applyAnimation(poseAnimation, poseTime, true, false, false, 0.0f);
    return mesh;
}

void Snake::strike(TreeGameState& state) {
    const float t = state.world.t;
    // The start of the strike set lastHuntT, so the first bite comes more than 0.2 seconds in. It
    // is not moved on during the strike, so each later step tries again until something is caught.
    if (hasAte || !(t - lastHuntT > kHuntInterval)) return;
    // This point only places the award; what can be bitten is decided by the boxes and the facing.
    const vec2 mouth(position.x + 80.0f * directionX, position.y - 40.0f);
    const SnakeParameters& kind = state.parameters.animals.snake;
    for (const EntityType preyType : kPreyTypes) {
        ForEachOfKind(state, preyType, [&](Entity& prey) {
            if (!Overlap(prey.boundsMin, prey.boundsMax, boundsMin, boundsMax) || !isAhead(prey)) return true;
            if (preyType == EntityType::Salamander) {
                auto& newt = static_cast<Salamander&>(prey);
                // A newt that has already lost its tail falls through to TakePrey like the other
                // kinds.
                if (newt.hasTail()) {
                    // It gets the tail; the newt runs on.
                    hasBeenBlockedByPrey = hasAte = true;
                    const int32_t amount = static_cast<int32_t>(
                        state.parameters.animals.salamander.tailPoints + kind.extraHuntingPoints);
                    state.registerBPGainedFromActivity(
                        amount, EntityType::Snake, Activity::Hunt, EntityType::Salamander, false,
                        vec2(prey.position.x, prey.position.y - 50.0f), 1.5f, Activity::LoseTail, amount);
                    newt.loseTail(state, EntityType::Snake);
                    return false;
                }
            }
            const PreyTaken taken = TakePrey(state, preyType, prey, kind.extraHuntingPoints);
            // A prey that was not taken does not end the search; the next one of the kind is
            // tried.
            if (!taken.taken) return true;
            hasAte = true;
            if (state.audio != nullptr && state.isRectOnScreen(boundsMin, boundsMax))
                state.audio->playChewing(state);
            // The award is placed at the mouth and built from `taken`: nothing reads `prey` once
            // TakePrey has succeeded.
            state.registerBPGainedFromActivity(taken.award, EntityType::Snake, Activity::Hunt, preyType,
                                               false, mouth, 1.5f, Activity::Hunted, taken.award);
            return false;
        });
        if (hasBeenBlockedByPrey) return;
    }
}

void Snake::eatEggs(TreeGameState& state) {
    Egg::EatLandedEggs(state, EntityType::Snake, boundsMin, boundsMax,
                       state.parameters.animals.snake.eggPointsMultiplier);
}

bool Snake::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    if (!(point.x > boundsMin.x && point.x < boundsMax.x && point.y > boundsMin.y && point.y < boundsMax.y))
        return false;
    // A swimming snake lets clicks through unless the eraser is selected.
    if (isUnderwater && !state.isEraserSelected()) return false;
    if (testOnly) return true;
    // Returns at once after a removal, before any member of this snake is touched again.
    if (ClickWithEraser(state, EntityType::Snake, *this) == EraserClick::Removed) return true;
    // A click during a strike still counts as a hit but does not restart the strike.
    if (this->state == State::WalkForwards) {
        lastHuntT = state.world.t;
        startStrike(state);
    }
    return true;
}

// Only the x of the point is used, the height coming from the ground. The box stays where it was
// until the next update().
void Snake::setPosition(TreeGameState& state, const vec2& point) {
    position = state.world.ground().path.pointAtXWithDistance(point.x, groundOffset);
}

} // namespace Process
