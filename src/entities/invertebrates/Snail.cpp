#include "entities/invertebrates/Snail.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "base/Log.h"
#include "entities/AnimalKit.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/Hunting.h"
#include "entities/smallplants/TallGrass.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/WaterBody.h"
#include "entities/trees/FallenTrunk.h"
#include "entities/trees/FallingBranch.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"

#include <algorithm>
#include <cmath>

namespace Process {

namespace {

// Animations of "snail.json": the creeping cycle, and curling into the shell.
constexpr int32_t kSnailCreepAnimation = 0;
constexpr int32_t kSnailCurlAnimation = 1;
// It curls up half again as fast as the animation was made, and comes out at its own pace.
constexpr float kSnailCurlPace = 1.5f;
// What a curl earns the player (a click).
constexpr int32_t kSnailCurlPoints = 30;
// Food lies within this distance in x (grass), or within the square root of this of a point of the
// trunk's upper middle line (wood); a mouthful of wood takes this much of the trunk's health.
constexpr float kSnailGrassReach = 10.0f;
constexpr float kSnailWoodReachSquared = 900.0f;
constexpr float kSnailWoodBite = 0.0015f;
// Seconds between two looks for food: a draw in this span.
constexpr float kSnailEatIntervalMin = 5.0f;
constexpr float kSnailEatIntervalMax = 6.0f;
// The tilt eases this far towards the ground's slope each step.
constexpr float kSnailTiltEase = 0.1f;
// Its box around the position, in units of its scale.
constexpr float kSnailHalfWidth = 240.0f;
constexpr float kSnailHeight = 240.0f;
constexpr float kSnailBelow = 80.0f;

bool SnailInside(float x, const WaterBody& water) {
    return water.positionWest.x < x && x < water.positionEast.x;
}

// A new snail never starts in a pond: beyond the middle of a span it goes to the east bank, else to the
// west one.
float SnailSpawnOffWater(TreeGameState& state, float x) {
    for (const WaterBody& water : state.world.entityVector<WaterBody>(EntityType::WaterBody)) {
        if (!SnailInside(x, water)) continue;
        const float middle = 0.5f * (water.positionWest.x + water.positionEast.x);
        x = x > middle ? water.positionEast.x : water.positionWest.x;
    }
    return x;
}

// A creeping snail that reached water is put back on the nearer bank (the west one from the very
// middle); true when it was.
bool SnailBackToBank(TreeGameState& state, float& x) {
    bool atWater = false;
    for (const WaterBody& water : state.world.entityVector<WaterBody>(EntityType::WaterBody)) {
        if (!SnailInside(x, water)) continue;
        x = x - water.positionWest.x <= water.positionEast.x - x ? water.positionWest.x
                                                                 : water.positionEast.x;
        atWater = true;
    }
    return atWater;
}

bool SnailBoundsOverlap(const Entity& a, const Entity& b) {
    return a.boundsMin.x < b.boundsMax.x && b.boundsMin.x < a.boundsMax.x && a.boundsMin.y < b.boundsMax.y &&
           b.boundsMin.y < a.boundsMax.y;
}

// Whether the snail at `at` reaches the wood of the piece: a point of its path whose upper middle line
// (half the branch's width above the path) lies near enough.
bool SnailReachesWood(const FallingBranch& wood, vec2 at) {
    const Branch& branch = wood.branch;
    if (branch.breakIndex < 0) return false;
    branch.targetPath.updateSegmentsIfNeeded();
    for (const PathSegment& segment : branch.targetPath.getSegments()) {
        for (const PathPoint& q : segment.points) {
            const float w = branch.widthAtOffset(q.distance);
            const vec2 d = at - vec2(q.position.x, q.position.y + w * 0.5f);
            if (glm::dot(d, d) < kSnailWoodReachSquared) return true;
        }
    }
    return false;
}

bool SnailFendsOff(TreeGameState&, Entity& prey) {
    return static_cast<Snail&>(prey).blocksAttacks();
}

float SnailBlockPoints(TreeGameState& state) {
    return state.parameters.animals.snail.blockPoints;
}

} // namespace

const PreyKind& Snail::AsPrey() {
    static const PreyKind kind = [] {
        PreyKind k;
        k.type = EntityType::Snail;
        k.fendsOff = SnailFendsOff;
        k.fendPoints = SnailBlockPoints;
        k.fendActivity = Activity::BlockAttack;
        return k;
    }();
    return kind;
}

void Snail::dress(TreeGameState& state, float facing, float size) {
    mesh = state.loadMesh(kMeshFile, 1.0f);
    scale = size;
    mesh.scale(vec2(size), true);
    if (facing > 0.0f) mesh.mirrorX(); // modelled facing west
}

bool Snail::Spawn(TreeGameState& state, bool fromAnimalList, const vec2&, float) {
    Random& random = state.world.random;
    const float direction = random.chance(0.5f) ? 1.0f : -1.0f;
    float x = state.clampToWorldX().x + random.range(-100.0f, 100.0f);
    if (!fromAnimalList) x = random.uniformIn(WalkerSpawnRange(state, EntityType::Snail, 0));
    x = SnailSpawnOffWater(state, x);

    Snail& snail = state.world.container<Snail>(EntityType::Snail).addEntity<Snail>();
    snail.position = state.world.ground().path.pointAtX(x);
    snail.dress(state, direction, kScale);
    snail.directionX = direction;
    snail.actionStartT = state.world.t;
    snail.action = Action::Walking;
    snail.lastAction = Action::None;
    // Its box from the start, so a click before its first step finds it.
    snail.boundsMin = snail.position - vec2(kSnailHalfWidth, kSnailHeight) * snail.scale;
    snail.boundsMax = snail.position + vec2(kSnailHalfWidth, kSnailBelow) * snail.scale;
    LOG_DEBUG("A snail came in at ({:.0f}, {:.0f}) creeping {}", snail.position.x, snail.position.y,
              direction > 0.0f ? "east" : "west");
    return true;
}

void Snail::update(TreeGameState& state) {
    const float t = state.world.t;
    const Path& ground = state.world.ground().path;
    // An action no snail can be in (a damaged save) would leave it frozen and shielded for good: it
    // creeps on instead.
    if (action < Action::Walking || action > Action::Expanding) action = Action::Walking;
    if (action != lastAction) actionStartT = t;
    lastAction = action;
    const float e = t - actionStartT;

    // What the body is posed from this step: nothing of it is read before the step ends.
    int32_t animation = -1;
    float animationT = 0.0f;
    const float curl = mesh.animationDuration(kSnailCurlAnimation);
    switch (action) {
    case Action::Walking: {
        EntityInfo& info = state.parameters.animals.snail.info;
        speed = kCreepSpeed * directionX;
        float x = position.x;
        const bool atWater = SnailBackToBank(state, x);
        const bool newlySteep = NewlySteep(state.world.ground().isSteepAt(x), wasOnSteepSegment);
        const bool turnWanted = BeyondHabitatEdge(info, directionX, x) || newlySteep || atWater;
        if (turnWanted && TakeTurnSlot(t, lastDirectionSwitchT)) {
            speed = -speed;
            directionX = -directionX;
            mesh.mirrorX();
        }
        x += speed * state.stepLength;
        position = ground.pointAtXWithDistance(x, groundOffset);
        animation = kSnailCreepAnimation;
        animationT = e;
        break;
    }
    case Action::Eating:
        animation = kSnailCreepAnimation;
        animationT = e;
        if (e > kEatSeconds) action = Action::Walking;
        break;
    case Action::Contracting:
        animation = kSnailCurlAnimation;
        animationT = kSnailCurlPace * e;
        if (kSnailCurlPace * e >= curl) action = Action::Contracted;
        break;
    case Action::Contracted:
        animation = kSnailCurlAnimation;
        animationT = curl;
        if (e > kCurledSeconds) action = Action::Expanding;
        break;
    case Action::Expanding:
        animation = kSnailCurlAnimation;
        animationT = std::max(curl - e, 0.0f);
        if (e >= curl) action = Action::Walking;
        break;
    case Action::None:
        break;
    }

    // The body leans with the ground under it, easing into a new slope.
    const vec2 along = PathDirectionKept(ground, groundOffset, PathCursor{}, groundDirection);
    const float slope = std::atan2(along.y, along.x);
    if (std::isfinite(slope)) rotation -= kSnailTiltEase * (rotation - slope);
    poseNote = {animation, animationT, position, rotation};
    posePending = true;

    if (action == Action::Walking && nextEatT <= t) eat(state);

    boundsMin = position - vec2(kSnailHalfWidth, kSnailHeight) * scale;
    boundsMax = position + vec2(kSnailHalfWidth, kSnailBelow) * scale;
}

Mesh& Snail::posedMesh() {
    if (!posePending) return mesh;
    posePending = false;
    // Posed afresh from the rest pose, then moved onto the ground and tilted.
    mesh.pose = mesh.joints;
    const bool loop = poseNote.animation == kSnailCreepAnimation;
    // Its animations are played as made, whichever way it faces: they only stretch and draw in its
    // neck and horns along their bones, which mirrors with the mesh.
    if (poseNote.animation >= 0)
        mesh.applyAnimation(poseNote.animation, poseNote.time, loop, false, false, 0.0f);
    const int32_t root = mesh.rootJointIndex();
    const vec2 rest = root >= 0 ? mesh.joints[static_cast<std::size_t>(root)].position : vec2(0.0f);
    const float c = std::cos(poseNote.rotation);
    const float s = std::sin(poseNote.rotation);
    for (Joint& joint : mesh.pose) {
        const vec2 q = joint.position - rest;
        joint.position = poseNote.position + vec2(q.x * c - q.y * s, q.x * s + q.y * c);
    }
    return mesh;
}

void Snail::eat(TreeGameState& state) {
    nextEatT = state.world.t + state.world.random.range(kSnailEatIntervalMin, kSnailEatIntervalMax);
    EntityType eaten = EntityType::None;
    for (const TallGrassLeaf& blade : state.world.entityVector<TallGrassLeaf>(EntityType::TallGrass)) {
        if (std::abs(blade.position.x - position.x) < kSnailGrassReach) {
            action = Action::Eating;
            eaten = EntityType::TallGrass;
            break;
        }
    }
    // Wood is looked for even beside grass, and preferred: the first trunk it reaches is the meal.
    EntityVectorV2& pieces = state.world.untypedContainer(EntityType::FallingBranch);
    if (pieces.holdsClass<FallingBranch>()) {
        for (FallenTrunk& trunk : state.world.entityVector<FallenTrunk>(EntityType::FallenTrunk)) {
            if (!SnailBoundsOverlap(trunk, *this)) continue;
            FallingBranch* wood = FallingBranch::find(pieces, trunk.fallingBranchId, trunk.pieceIndexHint);
            if (wood == nullptr) continue;
            if (SnailReachesWood(*wood, position)) {
                action = Action::Eating;
                eaten = wood->treeEntityType;
                wood->health -= kSnailWoodBite;
            }
            if (action == Action::Eating) break;
        }
    }
    if (action != Action::Eating) return;
    const auto amount = static_cast<int32_t>(state.parameters.animals.snail.eatPoints);
    const Activity activity = eaten == EntityType::TallGrass ? Activity::Eat : Activity::DecomposeWood;
    state.registerBPGainedFromActivity(amount, EntityType::Snail, activity, eaten, false,
                                       vec2(position.x, position.y - 20.0f), 1.5f, activity, amount);
}

bool Snail::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    if (point.x < boundsMin.x || point.x > boundsMax.x || point.y < boundsMin.y || point.y > boundsMax.y)
        return false;
    if (testOnly) return true;
    if (ClickWithEraser(state, EntityType::Snail, *this) == EraserClick::Removed) return true;
    if (action != Action::Walking) return true;
    action = Action::Contracting;
    state.registerBPGainedFromActivity(kSnailCurlPoints, EntityType::Snail, Activity::CurlUp,
                                       EntityType::None, true, vec2(position.x, position.y - 25.0f), 1.5f);
    LOG_DEBUG("A snail curled up: {:d} points", kSnailCurlPoints);
    return true;
}

void Snail::setPosition(TreeGameState& state, const vec2& point) {
    float arc = 0.0f;
    position = state.world.ground().path.pointAtXWithDistance(point.x, arc);
    action = Action::Walking;
}

const char* SnailActionToString(Snail::Action action) {
    switch (action) {
    case Snail::Action::None:
        return "None";
    case Snail::Action::Walking:
        return "Walking";
    case Snail::Action::Eating:
        return "Eating";
    case Snail::Action::Contracting:
        return "Contracting";
    case Snail::Action::Contracted:
        return "Contracted";
    case Snail::Action::Expanding:
        return "Expanding";
    }
    return "Unknown";
}

Snail::Action SnailActionFromString(std::string_view name) {
    for (const Snail::Action action :
         {Snail::Action::Walking, Snail::Action::Eating, Snail::Action::Contracting,
          Snail::Action::Contracted, Snail::Action::Expanding})
        if (name == SnailActionToString(action)) return action;
    return Snail::Action::None;
}

} // namespace Process
