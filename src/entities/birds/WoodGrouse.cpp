/*
 * Walks a grouse along the ground path, and drops, ages and feeds out the eggs it lays. Each step
 * moves the bird by arc length, settles it on land or water, may lay an egg, may turn it round,
 * and last notes the inputs of its pose. The mesh itself is posed when a click or an egg reads it,
 * so the joints, the facing and the noted inputs have to agree whenever that happens. An egg finds
 * its own arc length while falling, and the soil is later enriched around that spot when an eater
 * takes it.
 */
#include "entities/birds/WoodGrouse.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "base/Log.h"
#include "entities/AnimalKit.h"
#include "entities/interface/InfoPopup.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/SoilRange.h"
#include "entities/terrain/WaterBody.h"
#include "model/Campaign.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"
#include "serialization/EntityNames.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace Process {

namespace {

constexpr vec2 kGrouseScaleRange{0.22f, 0.24f};
// The bird's `speed` starts at this value and changes sign at each turn, so negative means walking
// west.
constexpr float kGrouseWalkSpeed = 120.0f;
// A floating grouse's feet hang this far below the water's surface.
constexpr float kGrouseFloatDepth = 70.0f;
// The automatic eggs of a bird come this many years apart, at the least and the most.
constexpr vec2 kGrouseEggSpacingInYears{0.08f, 0.11f};
// The bird's box around its feet, in units of its scale: the tail side is the longer one.
constexpr float kGrouseBoxTailSide = 580.0f;
constexpr float kGrouseBoxHeadSide = 330.0f;
constexpr float kGrouseBoxHeight = 750.0f;
constexpr float kGrouseBoxBelow = 100.0f;
// An egg is thrown out from beyond the back, a little to the side the bird faces.
constexpr float kEggAlongBack = 1.2f;
constexpr float kEggAcrossBack = 0.3f;
// An eaten egg enriches this much of the soil on either side of it (arc length).
constexpr float kEggSoilHalfWidth = 50.0f;

EntityVectorV2& Grouse(TreeGameState& state) {
    return state.world.container<WoodGrouse>(EntityType::WoodGrouse);
}

// A missing joint answers the origin, which could also be a real position. A caller that must tell
// the two apart checks the joint index itself, as layEgg does.
vec2 JointPosition(const Mesh& mesh, const char* name) {
    const int32_t i = mesh.jointIndex(name);
    if (i < 0 || static_cast<std::size_t>(i) >= mesh.pose.size()) return vec2(0.0f);
    return mesh.pose[static_cast<std::size_t>(i)].position;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Wood grouse
// ---------------------------------------------------------------------------------------------------

vec2 WoodGrouse::spawnRange(TreeGameState& state, int skip) {
    return WalkerSpawnRange(state, EntityType::WoodGrouse, skip);
}

// Scale and mirror go into the rest joints before they are copied to the pose, because later poses
// start from those joints. A pose still waiting was noted for the old mesh and is dropped.
void WoodGrouse::dressMesh(TreeGameState& state) {
    mesh = state.loadMesh(kMeshFile, 1.0f);
    mesh.scaleUniform(scale);
    mesh.mirrorX(); // modelled facing west
    mesh.pose = mesh.joints;
    posePending = false;
}

bool WoodGrouse::Spawn(TreeGameState& state, bool fromAnimalList, const vec2&, float) {
    Random& random = state.world.random;
    float x = state.clampToWorldX().x + random.range(-100.0f, 100.0f);
    if (!fromAnimalList) x = random.uniformIn(spawnRange(state, 0));
    vec2 onGround(0.0f);
    float offset = 0.0f;
    state.world.ground().path.closestPointAndDistanceNearX(vec2(x, 0.0f), onGround, offset);

    WoodGrouse& bird = Grouse(state).addEntity<WoodGrouse>();
    bird.position = onGround;
    bird.groundOffset = offset;
    // Must match dressMesh, which leaves the mesh facing east.
    bird.directionX = 1.0f;
    bird.scale = random.uniformIn(kGrouseScaleRange);
    bird.dressMesh(state);
    bird.speed = kGrouseWalkSpeed;
    const float walkCycle = bird.mesh.animationDuration(0);
    bird.animationOffset = random.range(0.0f, walkCycle);
    bird.pose(state.world.t);
    return true;
}

// Copies the inputs and leaves the joints alone. Calling it again before a read simply replaces
// the earlier note.
void WoodGrouse::pose(float t) {
    // A mesh that could not be read has no joints: the bird stays, unposed and undrawn.
    if (mesh.rootJointIndex() < 0) return;
    poseInputs.t = t;
    poseInputs.animationOffset = animationOffset;
    poseInputs.directionX = directionX;
    poseInputs.rotation = rotation;
    poseInputs.position = position;
    posePending = true;
}

Mesh& WoodGrouse::posedMesh() {
    if (!posePending) return mesh;
    posePending = false;
    const PoseInputs& in = poseInputs;
    const int32_t root = mesh.rootJointIndex();
    // The walk moves no root joint, so the animation would leave the root where the last pose put it,
    // in the world: the pose starts from the rest joints every time, and only then goes onto the feet.
    mesh.pose = mesh.joints;
    // The walk was made for the mesh as modelled (facing west); facing east it plays mirrored.
    mesh.applyAnimation(0, in.t + in.animationOffset, true, in.directionX > 0.0f, false, 0.0f);
    // The shift carries the resting root onto the feet, and the tilt then turns every joint about
    // the root. With the root at (10, 0) and the feet at (500, 300) the shift is (490, 300), so a
    // joint resting at (10, -50) lands at (500, 250) when there is no tilt.
    const vec2 shift = in.position - mesh.joints[static_cast<std::size_t>(root)].position;
    const vec2 pivot = mesh.pose[static_cast<std::size_t>(root)].position + shift;
    const float c = std::cos(in.rotation);
    const float s = std::sin(in.rotation);
    for (Joint& joint : mesh.pose) {
        const vec2 d = joint.position + shift - pivot;
        joint.position = pivot + vec2(d.x * c - d.y * s, d.x * s + d.y * c);
    }
    return mesh;
}

void WoodGrouse::update(TreeGameState& state) {
    const float t = state.world.t;
    const float dt = state.stepLength;
    const Path& ground = state.world.ground().path;
    EntityInfo& info = state.parameters.animals.woodGrouse.info;

    // The arc length is what the walk really advances; the position is read from the path
    // afterwards, so changing `position` alone would be undone here.
    groundOffset += speed * dt;
    position = PathPointKept(ground, groundOffset, groundCursor, groundEdge, vec2(0.0f));

    isSwimming = false;
    for (const WaterBody& water : state.world.entityVector<WaterBody>(EntityType::WaterBody)) {
        if (!water.containsX(position.x)) continue;
        // y grows downwards, so the smaller value is the higher one. With the surface at 500, a
        // bed at 650 lifts the feet to 570 and the bird swims, while a bed at 540 leaves it wading
        // on the ground. The equality test below works because min hands back one of its two
        // values unchanged.
        position.y = std::min(position.y, water.surfaceY + kGrouseFloatDepth);
        isSwimming = position.y == water.surfaceY + kGrouseFloatDepth;
    }

    // A floating bird passes false here, so a steep pond bed beneath it does not count. The call
    // stands outside the condition below, where a habitat edge could short-circuit it.
    const bool newlySteep =
        NewlySteep(!isSwimming && state.world.ground().isSteepAt(position.x), wasOnSteepSegment);
    const bool turnWanted = BeyondHabitatEdge(info, directionX, position.x) || newlySteep;

    // The count-down keeps running on water and without allowance, so an overdue egg comes on the
    // first step that permits it. It starts at zero, so a new grouse may lay on its first step.
    timeUntilNextAutoPoop -= dt;
    if (HasAutoActivityLeft(info) && timeUntilNextAutoPoop < 0.0f && !isSwimming) {
        // With a year of 600 seconds the next egg is due in 48 to 66 seconds.
        timeUntilNextAutoPoop =
            state.world.random.uniformIn(kGrouseEggSpacingInYears) * state.parameters.game.yearDuration;
        UseAutoActivity(info);
        // Laid before the turn below: the egg reads the mesh in the pose noted last step, which
        // still fits the joints only until they are mirrored.
        layEgg(state, std::nullopt);
    }

    // The turn slot is asked for only when a turn is wanted. Speed, facing and mesh must flip
    // together, or the bird would walk backwards or play the wrong side of its walk.
    if (turnWanted && TakeTurnSlot(t, lastDirectionSwitchT)) {
        speed = -speed;
        directionX = -directionX;
        mesh.mirrorX();
    }

    const vec2 ahead =
        PathDirectionKept(ground, groundOffset + 10.0f * directionX, groundCursor, groundAhead);
    // The body takes half the slope: on a 45 degree descent to the east it aims for 22.5 degrees.
    // Afloat it levels out.
    const float target = isSwimming ? 0.0f : std::atan2(ahead.y, ahead.x) * 0.5f;
    // Closes a twentieth of the gap per step, whatever the step's length; about half of it is left
    // after 14 steps.
    rotation += (target - rotation) * 0.05f;

    pose(t);

    // At scale 0.24 the box reaches 139.2 behind the feet and 79.2 ahead, swapping sides with the
    // facing.
    const float tail = kGrouseBoxTailSide * scale;
    const float head = kGrouseBoxHeadSide * scale;
    const bool east = directionX > 0.0f;
    boundsMin = vec2(position.x - (east ? tail : head), position.y - kGrouseBoxHeight * scale);
    boundsMax = vec2(position.x + (east ? head : tail), position.y + kGrouseBoxBelow * scale);
}

bool WoodGrouse::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    Mesh& body = posedMesh();
    body.updatePosedVertices();
    if (!body.containsPoint(point)) return false;
    // A swimming grouse ignores clicks except with the eraser. The test-only answer comes before
    // anything is removed, laid or paid.
    if (isSwimming && !state.isEraserSelected()) return false;
    if (testOnly) return true;
    if (ClickWithEraser(state, EntityType::WoodGrouse, *this) == EraserClick::Removed) return true;
    layEgg(state, point);
    return true;
}

void WoodGrouse::setPosition(TreeGameState& state, const vec2& point) {
    // Also rewrites `groundOffset`; without that the next step would carry the bird back to where
    // it was picked up. The point's height is not used.
    position = state.world.ground().path.pointAtXWithDistance(point.x, groundOffset);
    pose(state.world.t);
}

bool WoodGrouse::layEgg(TreeGameState& state, std::optional<vec2> clickPoint) {
    // The egg is placed from the back and the feet: without either (a damaged or foreign mesh), or
    // with the two on one point, there is no way to place it, and nothing is laid or paid.
    const Mesh& body = posedMesh();
    const int32_t backI = body.jointIndex("Back");
    const int32_t rootI = body.jointIndex("Root");
    const vec2 back = JointPosition(body, "Back");
    const vec2 root = JointPosition(body, "Root");
    if (backI < 0 || rootI < 0 || back == root) {
        std::fputs("Found no joints or collapsed joints!\n", stdout);
        LOG_WARN("A wood grouse lays no egg: its mesh lacks the back or root joint, or they coincide");
        return false;
    }
    const float length = glm::length(back - root);
    const vec2 d = (back - root) / length;
    // The perpendicular is chosen by facing so that it points behind an upright bird. With the
    // back 100 straight above the root, the egg starts at (-30, -120) from the root facing east
    // and at (30, -120) facing west.
    const vec2 n = directionX >= 0.0f ? vec2(d.y, -d.x) : vec2(-d.y, d.x);
    const vec2 p = root + length * (kEggAlongBack * d + kEggAcrossBack * n);

    const EggParameters& eggs = state.parameters.animals.egg;
    const WoodGrouseParameters& kind = state.parameters.animals.woodGrouse;
    Random& random = state.world.random;
    Egg& egg = state.world.container<Egg>(EntityType::Egg).addEntity<Egg>();
    egg.position = p;
    egg.animalType = EntityType::WoodGrouse;
    egg.basePoints = kind.eggValue;
    const float w = random.uniformIn(eggs.sizeRange);
    egg.size = vec2(w, 0.8f * w);
    egg.rotation = random.range(0.0f, 6.2831855f);
    egg.colorMixFactor = random.range(0.0f, 1.0f);
    const float vy = random.range(-25.0f, 25.0f);
    const float vx = random.range(0.0f, 50.0f);
    // The egg flies towards the side the back lies on, seen from the root, and a negative `vy`
    // sends it upwards at first.
    egg.velocity = vec2(back.x > root.x ? vx : -vx, vy);
    const float spin = random.uniformIn(eggs.rotationSpeedRange);
    egg.rotationSpeed = random.chance(0.5f) ? spin : -spin;

    // Laying pays at once, separately from the `basePoints` an eater earns later. Only clicks are
    // multiplied, and the evolutions do not stack: 3 points become 12 with level 2, else 6 with
    // the first.
    float amount = kind.clickPoints;
    vec2 textAt(p.x, p.y - 14.0f);
    if (clickPoint) {
        if (state.isRectOnScreen(boundsMin, boundsMax)) state.lastPoopTime = state.world.t;
        textAt = vec2(clickPoint->x, clickPoint->y - 14.0f);
        if (state.settings.hasEvolution(Evolution::MoreBPPerClickLevel2)) {
            amount *= 4.0f;
        } else if (state.settings.hasEvolution(Evolution::MoreBPPerClick)) {
            amount *= 2.0f;
        }
    }
    const int32_t points = EggAward(static_cast<int32_t>(amount), state.settings);
    state.registerBPGainedFromActivity(points, EntityType::WoodGrouse, Activity::LayEgg,
                                       clickPoint ? EntityType::Click : EntityType::Automatic,
                                       clickPoint.has_value(), textAt, 0.5f);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Egg
// ---------------------------------------------------------------------------------------------------

void Egg::update(TreeGameState& state) {
    const float dt = state.stepLength;
    const EggParameters& eggs = state.parameters.animals.egg;
    // Age counts in the air as well as on the ground.
    age += dt;
    if (!hasLanded) {
        position += velocity * dt;
        velocity.y += eggs.gravity * dt;
        rotation += rotationSpeed * dt;
        // Writes `groundOffset` at every falling step, so on landing it holds the arc length of
        // the resting place, which fertilizeGround relies on.
        const vec2 g = state.world.ground().path.pointAtXWithDistance(position.x, groundOffset);
        if (position.y > g.y) {
            position = g;
            hasLanded = true;
            LOG_DEBUG("An egg of a {:s} landed at ({:.0f}, {:.0f})", EntityTypeToString(animalType),
                      position.x, position.y);
        }
    }
    // The larger side serves as half the box, so it holds the egg at any rotation: an egg of 20 by
    // 16 gets a box of 40 by 40.
    const float r = std::max(size.x, size.y);
    boundsMin = position - vec2(r);
    boundsMax = position + vec2(r);
    if (age > eggs.maxAge) state.world.container<Egg>(EntityType::Egg).markEntityForDeletion<Egg>(*this);
}

void Egg::fertilizeGround(const Egg& egg, TreeGameState& state) {
    Ground& ground = state.world.ground();
    const float s = egg.groundOffset;
    std::set<EntityType> fertilizers;
    // Samples the middle and both ends before the range is overwritten, so that kinds found there
    // are carried over into the new set.
    for (const float at : {s, s - kEggSoilHalfWidth, s + kEggSoilHalfWidth}) {
        const std::set<EntityType>& there = SoilFertilizersAt(ground.soil, at);
        fertilizers.insert(there.begin(), there.end());
    }
    fertilizers.insert(EntityType::WoodGrouse);
    // Bare soil gets one kind and level 2; two other kinds plus the grouse give level 4, and
    // further kinds raise it no more. A kind already present adds nothing.
    const int kinds = std::min(static_cast<int>(fertilizers.size()), 3);
    SetSoilRange(ground.soil, static_cast<SoilNutrientLevel>(kinds + 1), fertilizers, s - kEggSoilHalfWidth,
                 s + kEggSoilHalfWidth);

    // Where the level grows tall grass the player has other ways to learn about the soil.
    const CampaignLevel* level = state.currentCampaignLevel();
    if (level != nullptr && level->availablePlants.contains(EntityType::TallGrass)) return;
    if (state.world.disableTutorial || state.settings.shownEntityPopups.contains(EntityType::Egg)) return;
    // Remembered in the settings so that the popup comes only once. The soil above is enriched
    // whether or not it is shown.
    state.settings.shownEntityPopups.insert(EntityType::Egg);
    AddInfoPopup(state, EntityType::None, 0, vec2(egg.position.x, egg.position.y + 40.0f), "egg_ground_info")
        .showUnderground = true;
}

int Egg::EatLandedEggs(TreeGameState& state, EntityType eater, vec2 boundsMin, vec2 boundsMax,
                       float pointsMultiplier) {
    EntityVectorV2& eggs = state.world.untypedContainer(EntityType::Egg);
    if (!eggs.holdsClass<Egg>()) return 0;
    int eaten = 0;
    for (int i = 0; i < eggs.size(); ++i) {
        Egg& egg = eggs.at<Egg>(i);
        // Boxes that merely touch do not overlap.
        const bool overlaps = egg.boundsMax.x > boundsMin.x && boundsMax.x > egg.boundsMin.x &&
                              egg.boundsMax.y > boundsMin.y && boundsMax.y > egg.boundsMin.y;
        if (!egg.hasLanded || !overlaps) continue;
        // The mark comes first and decides who is paid. The egg is still read afterwards and the
        // index still advances, so marking must leave it in its place.
        if (!eggs.markEntityForDeletion<Egg>(egg)) continue;
        fertilizeGround(egg, state);
        const float factor = state.settings.hasEvolution(Evolution::MorePointsFromEggs) ? 2.0f : 1.0f;
        // The fraction is cut off after all factors: 5 base points times 1.5 pay 7, and 15 with
        // the evolution.
        const auto amount = static_cast<int32_t>(egg.basePoints * pointsMultiplier * factor);
        state.registerBPGainedFromActivity(amount, eater, Activity::EatEgg, egg.animalType, false,
                                           vec2(egg.position.x, egg.position.y - 20.0f), 0.5f,
                                           Activity::EatEgg, amount);
        ++eaten;
    }
    return eaten;
}

} // namespace Process
