#include "entities/mammals/Hare.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "animation/Mesh.h"
#include "audio/AudioManager.h"
#include "base/Log.h"
#include "entities/AnimalKit.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/TallGrassTufts.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/PooBall.h"
#include "entities/terrain/WaterBody.h"
#include "model/Achievement.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"

#include <algorithm>
#include <cmath>

namespace Process {

namespace {

// Its feet this far below a lake's surface (walking down into the lake, or falling into it), the hare
// swims instead of hopping; it swims on while the lake's bed lies that deep.
constexpr float kHareSwimDepth = 28.0f;
// Swimming, its root (the feet) is this far under the surface: our hare's back, head and ears stay dry.
// (Its feet any deeper, the water closes over its back.)
constexpr float kHareSwimLevel = 12.0f;
// The hop carries it this much further while it is in the air after a click.
constexpr float kHareAirborneReach = 1.2f;
// At the end of a hop a tuft this far ahead (within kHareTuftReach) can start a meal.
constexpr float kHareTuftAhead = 37.0f;
constexpr float kHareTuftReach = 10.0f;
// The box a click hits, around its feet; a carried hare hangs, so its box is lower.
constexpr float kHareClickHalfWidth = 50.0f;
constexpr float kHareClickHeight = 80.0f;
constexpr float kHareCarriedClickHeight = 60.0f;
// The dropping leaves the hare behind its tail.
constexpr float kHareDroppingBehind = 38.0f;
constexpr float kHareDroppingUp = 22.0f;
constexpr float kHareDroppingTextLift = 14.0f;
constexpr float kHareDroppingTextTime = 0.5f;
constexpr float kHareMealTextTime = 1.5f;
// After a click the hop restarts as though a fifth of a second into it, frame 20 counting as the last.
constexpr int32_t kHareJumpFrame = 20;
constexpr float kHareJumpAnimationLead = 0.2f;

constexpr int32_t kHareHop = 0;
constexpr int32_t kHareEatAnimation = 1;
constexpr int32_t kHareSwimAnimation = 2;

HareParameters& HareValues(TreeGameState& state) {
    return state.parameters.animals.hare;
}

// The shared mesh takes this hare's pose.
void PoseSharedHare(Mesh& mesh, const std::vector<vec2>& pose) {
    const std::size_t n = std::min(pose.size(), mesh.pose.size());
    for (std::size_t i = 0; i < n; ++i)
        mesh.pose[i].position = pose[i];
}

// The surface of the last lake whose span holds the hare and in which it swims: one whose surface its
// feet lie deep enough below, or, while it already swims (its feet held just under the surface), one
// whose bed lies that deep under it. Nothing when it is in no such water.
bool HareSwimLevel(TreeGameState& state, vec2 feet, bool swimming, float& level) {
    EntityVectorV2& water = state.world.untypedContainer(EntityType::WaterBody);
    if (!water.holdsClass<WaterBody>()) return false;
    // The bed under the hare is read only once a lake's span holds it: on dry land nothing asks for it.
    float depthFrom = feet.y;
    bool bedRead = !swimming;
    bool found = false;
    for (int i = 0; i < water.size(); ++i) {
        const WaterBody& body = water.at<WaterBody>(i);
        if (!(body.positionWest.x < feet.x && feet.x < body.positionEast.x)) continue;
        if (!bedRead) {
            depthFrom = state.world.ground().path.pointAtX(feet.x).y;
            bedRead = true;
        }
        if (depthFrom - kHareSwimDepth > body.surfaceY) {
            level = body.surfaceY;
            found = true;
        }
    }
    return found;
}

// Whether a tuft of tall grass stands where a hopping hare lands in front of it.
bool TuftAhead(TreeGameState& state, float x, float facing) {
    return TallGrassTuftWithin(state, facing * kHareTuftAhead + x, kHareTuftReach);
}

} // namespace

std::vector<vec2> HareRestPose(const Mesh& mesh) {
    std::vector<vec2> rest;
    rest.reserve(mesh.joints.size());
    for (const Joint& joint : mesh.joints)
        rest.push_back(joint.position);
    return rest;
}

vec2 Hare::spawnRange(TreeGameState& state, int excluded) {
    return WalkerSpawnRange(state, EntityType::Hare, excluded);
}

bool Hare::Spawn(TreeGameState& state, bool nearCamera, const vec2&, float) {
    const WalkerSpawn spawn = ChooseWalkerSpawn(state, SpawnCoin::HeadsFacesEast, nearCamera,
                                                [&state] { return spawnRange(state, 0); });
    Hare& hare = state.world.container<Hare>(EntityType::Hare).addEntity<Hare>();
    hare.directionX = spawn.direction;
    hare.groundPosition = state.world.ground().path.pointAtDistance(spawn.pathOffset);
    hare.state = State::WalkForwards;
    hare.lastStateSwitchTime = state.world.t - state.world.random.uniform(0.0f, 1.0f);
    hare.position = hare.groundPosition;
    hare.pose = HareRestPose(state.loadMesh(kMeshFile, 1.0f));
    return true;
}

void Hare::update(TreeGameState& state) {
    step(state, state.loadMesh(kMeshFile, 1.0f));
}

void Hare::updateContainer(TreeGameState& state, EntityVectorV2& hares) {
    if (!hares.holdsClass<Hare>()) return;
    // A hare's step adds no hare, so the container stays where it is.
    Hare* const first = hares.begin<Hare>();
    const int count = hares.size();
    if (count == 0) return;
    Mesh& mesh = state.loadMesh(kMeshFile, 1.0f);
    for (int i = 0; i < count; ++i)
        first[i].step(state, mesh);
}

void Hare::step(TreeGameState& state, Mesh& mesh) {
    const float t = state.world.t;
    const float dt = state.stepLength;
    HareParameters& values = HareValues(state);
    EntityInfo& info = values.info;
    const Ground& ground = state.world.ground();

    const bool wasUnderwater = isUnderwater;
    float swimLevel = 0.0f;
    isUnderwater = HareSwimLevel(state, position, wasUnderwater, swimLevel);

    const bool newlySteep = NewlySteep(!isUnderwater && ground.isSteepAt(position.x), wasOnSteepSegment);
    if (GroundWalkerTurns(info, directionX, position.x, newlySteep, t, lastDirectionSwitchT)) {
        LogTurn(EntityType::Hare, directionX, newlySteep);
        directionX = -directionX;
    }

    timeUntilNextAutoPoop -= dt;
    if (timeUntilNextAutoPoop < 0.0f && !isUnderwater && UseAutoActivity(info)) {
        timeUntilNextAutoPoop = state.world.random.uniform(0.08f, 0.11f) * state.parameters.game.yearDuration;
        poop(state, nullptr);
    }

    if (this->state != State::WalkForwards) speed = 0.0f;
    // A pose that does not fit the shared mesh (a hare made without one) starts from the rest pose.
    if (pose.size() != mesh.pose.size()) {
        posing = Posing::None;
        pose = HareRestPose(mesh);
        pose.resize(mesh.pose.size());
    }

    switch (this->state) {
    case State::WalkForwards: {
        if (isUnderwater != wasUnderwater) lastStateSwitchTime = t;
        speed = kSpeed;
        const float a = t - lastStateSwitchTime;
        if (isUnderwater) {
            groundPosition.x += directionX * kSpeed * dt;
            groundPosition.y = swimLevel + kHareSwimLevel;
            jumpOffset = vec2(0.0f, 0.0f);
            poseLater(mesh, Posing::Whole, kHareSwimAnimation, a);
            break;
        }
        // The hop sets the root afresh over a waiting hop; any other waiting posing is played first.
        if (posing != Posing::None && !(posing == Posing::KeyFrames && posingAnimation == kHareHop))
            posedJoints(mesh);
        const vec2 p0 = pose.empty() ? vec2(0.0f) : posedRoot(mesh);
        vec2 p1 = p0;
        const int32_t f = mesh.keyFramePosition(kHareHop, a, 0, p1);
        poseLater(mesh, Posing::KeyFrames, kHareHop, a);
        posingRoot = p1;
        posingRootKept = !pose.empty();
        const int32_t prev = lastFrameNumber;
        lastFrameNumber = f;
        if (f >= prev && !waitUntilLandingBeforeJumping) {
            const float reach = jumpOffset.y < 0.0f ? kHareAirborneReach : 1.0f;
            groundPosition.x += scale * directionX * (p1.x - p0.x) * reach;
        }
        groundPosition = ClosestPointNearXKept(ground.path, groundPosition, groundSegments);
        // A hop cycle has just ended: a tuft in front may make a meal.
        if (f < prev && hasWalked) {
            if (TuftAhead(state, groundPosition.x, directionX) && state.winterAmount < 1.0f &&
                state.world.random.uniform(0.0f, 1.0f) < values.eatChance && velocityY == 0.0f) {
                if (state.audio != nullptr && state.isRectOnScreen(boundsMin, boundsMax))
                    state.audio->playChewing(state);
                this->state = State::Eat;
                eatDuration = std::round(state.world.random.uniformIn(values.eatTimeSpan));
                lastStateSwitchTime = t;
                lastFrameNumber = 0;
                const auto points = static_cast<int32_t>(values.chewingPoints);
                state.registerBPGainedFromActivity(points, EntityType::Hare, Activity::Eat,
                                                   EntityType::TallGrass, false, groundPosition,
                                                   kHareMealTextTime, Activity::Eat, points);
            }
        }
        hasWalked = true;
        break;
    }
    case State::Eat:
        poseLater(mesh, Posing::KeyFrames, kHareEatAnimation, t - lastStateSwitchTime);
        if (t - lastStateSwitchTime > eatDuration) {
            this->state = State::WalkForwards;
            lastStateSwitchTime = t;
            lastFrameNumber = 0;
            hasWalked = false;
        }
        break;
    case State::Captured:
        poseLater(mesh, Posing::KeyFrames, kHareHop, 0.0f);
        if (FindLiving(state, captorEntityType, captorEntityId) == nullptr) setPosition(state, position);
        break;
    }

    if (jumpOffset.y <= 0.0f && !isUnderwater) {
        jumpOffset.y += velocityY * dt;
        if (jumpOffset.y > 0.0f) {
            jumpOffset.y = 0.0f;
            velocityY = 0.0f;
            waitUntilLandingBeforeJumping = false;
        } else {
            velocityY += values.gravity * dt;
        }
    }
    // A carried hare is where its captor holds it; the captor moves it after this step.
    if (this->state != State::Captured) position = groundPosition + jumpOffset;

    boundsMin = vec2(position.x - 200.0f * scale, position.y - 320.0f * scale);
    boundsMax = vec2(position.x + 200.0f * scale, position.y);
}

void Hare::poseLater(Mesh& mesh, Posing next, int32_t animation, float time) {
    // Key frames set joints absolutely, so the same animation again sets every joint it set before.
    if (posing != Posing::None &&
        !(next == Posing::KeyFrames && posing == Posing::KeyFrames && posingAnimation == animation))
        posedJoints(mesh);
    posing = next;
    posingAnimation = animation;
    posingTime = time;
    posingRootKept = false;
}

vec2 Hare::posedRoot(const Mesh& mesh) const {
    if (posing == Posing::None) return pose[0];
    if (posingRootKept) return posingRoot;
    vec2 root = pose[0];
    mesh.keyFramePosition(posingAnimation, posingTime, 0, root);
    return root;
}

const std::vector<vec2>& Hare::posedJoints(Mesh& mesh) {
    if (posing == Posing::None) return pose;
    PoseSharedHare(mesh, pose);
    if (posing == Posing::KeyFrames)
        mesh.applyAnimationKeyFrames(posingAnimation, posingTime);
    else
        mesh.applyAnimation(posingAnimation, posingTime, true, false, true, 0.0f);
    posing = Posing::None;
    pose.resize(mesh.pose.size());
    for (std::size_t i = 0; i < mesh.pose.size(); ++i)
        pose[i] = mesh.pose[i].position;
    return pose;
}

void Hare::poop(TreeGameState& state, const vec2* clickPoint) {
    if (clickPoint != nullptr && state.isRectOnScreen(boundsMin, boundsMax))
        state.lastPoopTime = state.world.t;
    const float behind = directionX <= 0.0f ? kHareDroppingBehind : -kHareDroppingBehind;
    const vec2 at(position.x + behind, position.y - kHareDroppingUp);
    Random& random = state.world.random;
    const float size = random.uniform(5.0f, 7.0f);
    const float vy = random.uniform(-25.0f, 25.0f);
    const float vx = (directionX <= 0.0f ? 1.0f : -1.0f) * random.uniform(20.0f, 70.0f);
    PooBall& ball =
        state.world.container<PooBall>(EntityType::PooBall)
            .addEntity<PooBall>(at, vec2(vx, vy), size, PooBall::kDungColor, EntityType::Hare, state);
    ball.comesFromClick = clickPoint != nullptr;
    const int32_t amount = clickPoint != nullptr ? ClickAward(1, state.settings) : 1;
    const vec2 textPoint = (clickPoint != nullptr ? *clickPoint : at) - vec2(0.0f, kHareDroppingTextLift);
    state.registerBPGainedFromActivity(amount, EntityType::Hare, Activity::Poop,
                                       clickPoint != nullptr ? EntityType::Click : EntityType::Automatic,
                                       clickPoint != nullptr, textPoint, kHareDroppingTextTime);
}

bool Hare::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    const float top =
        position.y - (this->state == State::Captured ? kHareCarriedClickHeight : kHareClickHeight);
    if (!(position.x - kHareClickHalfWidth < point.x && point.x < position.x + kHareClickHalfWidth &&
          top < point.y && point.y < position.y))
        return false;
    if (isUnderwater && !state.isEraserSelected()) return false;
    if (testOnly) return true;
    if (ClickWithEraser(state, EntityType::Hare, *this) == EraserClick::Removed) return true;
    if (this->state == State::WalkForwards) {
        velocityY = HareValues(state).jumpStartVelocityY;
        lastFrameNumber = kHareJumpFrame;
        lastStateSwitchTime = state.world.t - kHareJumpAnimationLead;
        LOG_DEBUG("Hare jumped at ({:.0f}, {:.0f})", position.x, position.y);
    }
    poop(state, &point);
    if (captorEntityId != 0 && !state.world.hasAchievement(ACH_POOP_WHILE_CAPTURED))
        state.world.registerAchievement(state, ACH_POOP_WHILE_CAPTURED, false);
    return true;
}

void Hare::setPosition(TreeGameState& state, const vec2& point) {
    const vec2 g = state.world.ground().path.pointAtX(point.x);
    groundPosition = g;
    velocityY = 0.0f;
    jumpOffset.y = std::min(point.y - g.y, 0.0f);
    position = vec2(point.x, std::min(point.y, g.y));
    waitUntilLandingBeforeJumping = point.y < g.y;
    this->state = State::WalkForwards;
    lastStateSwitchTime = state.world.t;
    lastFrameNumber = 0;
    isUnderwater = false;
    captorEntityType = EntityType::None;
    captorEntityId = 0;
}

void Hare::setHunter(TreeGameState& state, EntityType hunterType, uint64_t hunterId) {
    if (this->state == State::Captured) {
        EntityVectorV2& hares = state.world.container<Hare>(EntityType::Hare);
        ReleaseFromOldCaptor(state, captorEntityType, captorEntityId, EntityType::Hare,
                             IdIfContained<Hare>(hares, *this));
    }
    captorEntityId = hunterId;
    captorEntityType = hunterType;
    this->state = State::Captured;
}

bool Hare::canBeHunted(TreeGameState&) {
    return state != State::Captured;
}

void Hare::loadPose(TreeGameState& state) {
    const Mesh& mesh = state.loadMesh(kMeshFile, 1.0f);
    if (pose.empty() || pose.size() == mesh.joints.size()) return;
    LOG_ERROR("A saved hare's pose has {:d} joints where {:s} has {:d}; the hare takes its rest pose",
              pose.size(), kMeshFile, mesh.joints.size());
    pose = HareRestPose(mesh);
}

void CheckHaresAfterLoading(TreeGameState& state) {
    EntityVectorV2& hares = state.world.untypedContainer(EntityType::Hare);
    if (!hares.holdsClass<Hare>()) return;
    for (int i = 0; i < hares.size(); ++i) {
        Hare& hare = hares.at<Hare>(i);
        if (hare.captorEntityType == EntityType::None && hare.captorEntityId == 0 &&
            hare.state != Hare::State::Captured)
            continue;
        if (!KeepLivingReference(state, hare.captorEntityType, hare.captorEntityId,
                                 {EntityType::Owl, EntityType::Eagle}, "captor of a hare"))
            hare.setPosition(state, hare.position);
    }
}

} // namespace Process
