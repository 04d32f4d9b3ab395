/*
 * Runs the newt: its walk animator moves the legs along the ground path, and the posed root joint
 * then gives the entity its position. Each update moves first, then decides on a turn, then sets
 * the water surface, the click box and the look for ants from the new place. Whether the tail is
 * on rests on tailLoseT alone, which clicks and hunters both change through loseTail and update
 * resets in spring. When the animator reports a setup error, the newt stays in the world but
 * neither walks nor eats.
 */
#include "entities/coldblooded/Salamander.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "audio/AudioManager.h"
#include "base/Log.h"
#include "entities/AnimalKit.h"
#include "entities/coldblooded/SalamanderReach.h"
#include "entities/invertebrates/Ant.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/Hunting.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/WaterBody.h"
#include "model/Evolution.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

namespace Process {

namespace {

constexpr float kNewtScale = 0.1f;
constexpr float kNewtWalkSpeed = 60.0f;
// A newt this far under the surface is submerged: drawn under the water, only the eraser's to click.
constexpr float kNewtSubmergedDepth = 10.0f;
// Its box around the root, in units of its scale.
constexpr float kNewtBoxHalfWidth = 350.0f;
// Measured upwards only, the root being the box's bottom edge.
constexpr float kNewtBoxHeight = 330.0f;
// It looks for ants this often, within its reach (SalamanderReach.h) of a point a little under its head.
constexpr float kAntCheckInterval = 0.15f;
// Added to y, which grows downward.
constexpr float kBelowHead = 5.0f;
// A curl (only a saved animator can be in one) is held this long.
constexpr float kCurlHold = 10.0f;

// Falls back on the position held so far when the root joint has no place in the pose, so the
// index is never read out of range.
vec2 NewtRoot(const Salamander& newt) {
    const int32_t root = newt.animator._rootJointI;
    if (root < 0 || static_cast<std::size_t>(root) >= newt.mesh.pose.size()) return newt.position;
    return newt.mesh.posedPosition(root);
}

} // namespace

vec2 Salamander::spawnRange(TreeGameState& state, int skip) {
    return WalkerSpawnRange(state, EntityType::Salamander, skip);
}

// Must run before the animator's setup, which takes the mesh already scaled and facing its way.
// The scale is kept as well, since update sizes the click box by it.
void Salamander::dress(TreeGameState& state, float facing) {
    mesh = state.loadMesh(kMeshFile, 1.0f);
    scale = kNewtScale;
    mesh.scale(vec2(kNewtScale), true);
    if (facing > 0.0f) mesh.mirrorX(); // modelled facing west
}

bool Salamander::Spawn(TreeGameState& state, bool fromAnimalList, const vec2&, float) {
    Random& random = state.world.random;
    const float d = random.chance(0.5f) ? 1.0f : -1.0f;
    // Drawn for both ways of spawning; a newt not bought from the list then has it replaced by a
    // place in the spawn range.
    float x = state.clampToWorldX().x + random.range(-100.0f, 100.0f);
    if (!fromAnimalList) x = random.uniformIn(spawnRange(state, 0));
    const Path& ground = state.world.ground().path;
    const float offset = ground.distanceAtX(x);

    Salamander& newt = state.world.container<Salamander>(EntityType::Salamander).addEntity<Salamander>();
    newt.dress(state, d);
    newt.animator.setup(newt.mesh, ground, offset);
    if (!newt.animator.error.empty()) {
        std::printf("Error loading animator: %s\n", newt.animator.error.c_str());
        LOG_ERROR("A newt's legs could not be set up: {:s}", newt.animator.error);
    }
    // The sign carries the direction: 60 walks east, -60 west, matching the mesh that dress
    // mirrored.
    newt.animator.speed = d * kNewtWalkSpeed;
    newt.animator.startMoving();
    newt.directionX = d;
    // A newt whose legs could not be set up stays where it was put, unposed.
    newt.position =
        newt.animator.error.empty() ? NewtRoot(newt) : ground.pointAtDistance(offset, vec2(x, 0.0f));
    return true;
}

// FLT_MAX never counts as a surface. With y growing downward, a surface at 100 makes a newt at 110
// submerged and one at 109 not.
bool Salamander::isSubmerged() const {
    return animator.waterSurfaceY != FLT_MAX && animator.waterSurfaceY + kNewtSubmergedDepth <= position.y;
}

void Salamander::update(TreeGameState& state) {
    const float t = state.world.t;
    const float dt = state.stepLength;
    const Path& ground = state.world.ground().path;
    EntityInfo& info = state.parameters.animals.salamander.info;
    const bool working = animator.error.empty();

    if (working) {
        // Set before the animator's update so that a tail lost or regrown counts in this very
        // step.
        animator.canSwimFast = hasTail();
        animator.update(mesh, ground, dt);
        position = NewtRoot(*this);
        directionX = animator.facingDirection(mesh);
    }
    const bool walking = working && animator.action() == SalamanderAction::MoveForwards;
    speed = walking ? animator.speed : 0.0f;

    // Pairs this step's position with the surface found at the end of the step before, as
    // waterSurfaceY is renewed only further down.
    const bool submerged = isSubmerged();
    // Kept out of the condition below so that the call is made each step, even when the habitat
    // edge alone would decide the turn. Standing still or submerged counts as not steep.
    const bool newlySteep =
        NewlySteep(walking && !submerged && state.world.ground().isSteepAt(position.x), wasOnSteepSegment);
    const bool turnWanted = walking && (BeyondHabitatEdge(info, directionX, position.x) || newlySteep);
    // The slot is asked for only once a turn is wanted. Speed, mesh and leg movements must change
    // together, or the newt would walk against its facing; directionX follows in the next step,
    // when it is read from the mesh again.
    if (turnWanted && TakeTurnSlot(t, lastDirectionSwitchT)) {
        animator.speed = -animator.speed;
        mesh.mirrorX();
        animator._legMovements.clear();
    }

    animator.waterSurfaceY = WaterSurfaceUnder(state, position.x);

    if (walking) hasAte = false;
    if (working && animator.action() == SalamanderAction::Curled && animator._actionT > kCurlHold)
        animator.setAction(SalamanderAction::ExitCurl);

    // Follows the position set above; onClick tests against it. At scale 0.1 a newt at (500, 300)
    // gets a box from (465, 267) to (535, 300).
    boundsMin = vec2(position.x - kNewtBoxHalfWidth * scale, position.y - kNewtBoxHeight * scale);
    boundsMax = vec2(position.x + kNewtBoxHalfWidth * scale, position.y);

    if (t - lastHuntT > kAntCheckInterval) {
        // Noted before looking, so a look that finds nothing also waits out the interval.
        lastHuntT = t;
        const vec2 mouth = animator.headPosition(mesh) + vec2(0.0f, kBelowHead);
        EntityVectorV2& ants = state.world.untypedContainer(EntityType::Ant);
        if (working && ants.holdsClass<Ant>()) {
            // Every ant is looked at, as a plain array: marking one for deletion leaves the array as it is.
            // Those passed over by their x alone are out of reach.
            Ant* const first = ants.begin<Ant>();
            const int count = ants.size();
            for (int i = NextMaybeWithinNewtReach(first, count, 0, mouth); i < count;
                 i = NextMaybeWithinNewtReach(first, count, i + 1, mouth)) {
                Ant& ant = first[i];
                // An ant that cannot be marked is passed over unpaid and the search goes on, so
                // points come only with an ant really taken.
                if (!WithinNewtReach(mouth, ant.position) || !ants.markEntityForDeletion<Ant>(ant)) continue;
                const int32_t amount =
                    static_cast<int32_t>(state.parameters.animals.salamander.chewingPoints);
                state.registerBPGainedFromActivity(amount, EntityType::Salamander, Activity::EatAnt,
                                                   EntityType::AntHill, false, ant.position - vec2(5.0f),
                                                   0.5f, Activity::EatAnt, amount);
                // One look eats one ant at most, however many are within reach.
                break;
            }
        }
    }

    // The tail grows back once spring has started, but not in the step whose time it was lost at.
    // Setting -1 is what makes hasTail true again.
    if (!hasTail() && tailLoseT != t && state.springStarted) tailLoseT = -1.0f;
}

// Built once at the first call and shared by all newts, so its functions hold no newt of their own
// and work on the prey passed in.
const PreyKind& Salamander::AsPrey() {
    static const PreyKind kind = [] {
        PreyKind k;
        k.type = EntityType::Salamander;
        k.fendsOff = [](TreeGameState&, Entity& prey) { return static_cast<Salamander&>(prey).hasTail(); };
        k.fendPoints = [](TreeGameState& state) { return state.parameters.animals.salamander.tailPoints; };
        k.fendActivity = Activity::LoseTail;
        k.afterFendOff = [](TreeGameState& state, Entity& prey, EntityType hunter) {
            static_cast<Salamander&>(prey).loseTail(state, hunter);
        };
        return k;
    }();
    return kind;
}

// Pays nothing: the click pays before calling, and a hunter is paid by way of fendPoints. Setting
// tailLoseT is what turns hasTail false.
void Salamander::loseTail(TreeGameState& state, EntityType) {
    tailLoseT = state.world.t;
    const int32_t mid = animator._tailMid1JointI;
    // A newt whose animator could not be set up was never posed: its joints are still where the mesh
    // was modelled, far from the newt, so it drops the tail where it stands (as one without a tail
    // joint does).
    const float x = animator.error.empty() && mid >= 0 && static_cast<std::size_t>(mid) < mesh.pose.size()
                        ? mesh.posedPosition(mid).x
                        : position.x;
    // Only the x comes from the newt; the ground gives the height, so the tail lies on the path
    // even if the joint was above it.
    tailPosition = state.world.ground().path.pointAtX(x);
    if (state.audio != nullptr) state.audio->playFishEating(state);
}

// The order of the checks matters: a test answers before anything changes, and a newt the eraser
// removed is not touched again. A click on a tailless newt is still taken, but earns nothing.
bool Salamander::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    if (point.x < boundsMin.x || point.x > boundsMax.x || point.y < boundsMin.y || point.y > boundsMax.y)
        return false;
    if (isSubmerged() && !state.isEraserSelected()) return false;
    if (testOnly) return true;
    if (ClickWithEraser(state, EntityType::Salamander, *this) == EraserClick::Removed) return true;
    if (!hasTail()) return true;
    float amount = state.parameters.animals.salamander.tailPoints;
    // The higher level is asked first and the two do not multiply: 10 tail points become 40 with
    // level 2, owned with or without the first, 20 with the first alone.
    if (state.settings.hasEvolution(Evolution::MoreBPPerClickLevel2)) {
        amount *= 4.0f;
    } else if (state.settings.hasEvolution(Evolution::MoreBPPerClick)) {
        amount *= 2.0f;
    }
    state.registerBPGainedFromActivity(static_cast<int32_t>(amount), EntityType::Salamander,
                                       Activity::LoseTail, EntityType::Click, true,
                                       vec2(point.x, point.y - 25.0f), 1.5f);
    loseTail(state, EntityType::None);
    return true;
}

// Uses only the point's x. The same lookup fills in the distance along the path, which the
// animator needs to place the feet; the position is then read back from the pose, so it agrees
// with what update sets. Without working legs the ground point itself is taken.
void Salamander::setPosition(TreeGameState& state, const vec2& point) {
    const Path& ground = state.world.ground().path;
    float offset = 0.0f;
    const vec2 onGround = ground.pointAtXWithDistance(point.x, offset);
    if (!animator.error.empty()) {
        position = onGround;
        return;
    }
    animator.digY = FLT_MAX;
    animator.stepTo(mesh, ground, offset, true, 1.0f / 60.0f);
    position = NewtRoot(*this);
}

} // namespace Process
