/*
 * Runs the wolves, which walk, howl and hunt as packs. A step first lets a wolf pick up another's
 * howl, then moves the animator, and from the new position settles turning, howling along, lunging
 * and biting. Wolves act on one another through their shared container: a lunge sets the animators
 * of pack mates, and a howl is followed by the howling wolf's id, which is looked up anew in each
 * step because that wolf may be gone. The size of the pack decides which prey is both seen and
 * bitten.
 */
#include "entities/mammals/Wolf.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "base/Log.h"
#include "entities/AnimalKit.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/terrain/Ground.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"

#include <array>
#include <cfloat>
#include <cmath>

namespace Process {

namespace {

// The feet this far below the water's surface: the wolf swims and ignores steep steps.
constexpr float kWolfDeepWater = 125.0f;
// Automatic searches come at most this often (world seconds, strictly more).
constexpr float kWolfSearchInterval = 0.5f;
// The lunge bites from this far into it on.
constexpr float kWolfBiteOpens = 0.2f;
// How far a pack sees: prey ahead within this of its box in x, 100 in y, and not nearer than 100.
constexpr float kWolfSightX = 350.0f;
constexpr float kWolfSightY = 100.0f;
constexpr float kWolfSightNearest = 100.0f;
// A follower stops this far (drawn) from the howling wolf and howls along.
constexpr float kHowlFollowNearest = 50.0f;
constexpr float kHowlFollowFarthest = 300.0f;
// The wolf's box around its root, in units of its scale.
constexpr float kWolfHalfWidth = 120.0f;
constexpr float kWolfHeight = 170.0f;

// The prey kinds a pack of `size` may take, in the table's order; the count is returned.
using WolfPreyKinds = std::array<const PreyKind*, 32>;
// A row that asks for 3 wolves is left out for a pack of 2. Rows beyond the room in the array are
// dropped, and only the first n entries may be read.
size_t WolfPreyFor(const TreeGameState& state, int size, WolfPreyKinds& kinds) {
    size_t n = 0;
    for (const WolfPreyRow& row : state.parameters.animals.wolf.preyTable) {
        if (size >= row.minPackSize && n < kinds.size()) kinds[n++] = &PreyKindOf(row.type);
    }
    return n;
}

EntityVectorV2& Wolves(TreeGameState& state) {
    return state.world.untypedContainer(EntityType::Wolf);
}

// The wolf a follower walks to, while it is there: not gone, not erased or taken this step.
const Wolf* LivingWolf(TreeGameState& state, uint64_t id) {
    // Id 0 means that no howl is being followed.
    if (id == 0) return nullptr;
    if (LivingTarget(state, EntityType::Wolf, id) == nullptr) return nullptr;
    return FindLivingAs<Wolf>(state.world, EntityType::Wolf, id);
}

} // namespace

// Built once, on the first call, and shared by all wolves. Whatever differs from wolf to wolf is
// kept in its own hunt member.
const HuntRules& Wolf::Rules() {
    static const HuntRules rules = [] {
        HuntRules r;
        r.hunter = EntityType::Wolf;
        r.searchInterval = kWolfSearchInterval;
        return r;
    }();
    return rules;
}

vec2 Wolf::spawnRange(TreeGameState& state, int excluded) {
    return WalkerSpawnRange(state, EntityType::Wolf, excluded);
}

bool Wolf::Spawn(TreeGameState& state, bool nearCamera, const vec2&, float) {
    WolfParameters& parameters = state.parameters.animals.wolf;
    // Chosen before the wolf is added, so that the container does not yet hold the newcomer when
    // the range is worked out.
    const WalkerSpawn spawn = ChooseWalkerSpawn(state, SpawnCoin::HeadsFacesEast, nearCamera,
                                                [&state] { return spawnRange(state, 0); });
    Wolf& wolf = state.world.container<Wolf>(EntityType::Wolf).addEntity<Wolf>();
    wolf.directionX = spawn.direction;
    wolf.scale = state.world.random.uniformIn(parameters.sizeRange);
    DressWalker(state, wolf.mesh, kMeshFile, wolf.scale, spawn.direction);
    // Needs the dressed mesh, and must come before the speed is set and the walk begins. If it
    // fails, the wolf is kept and update() gives it only a box.
    wolf.animator.setup(wolf.mesh, state.world.ground().path, spawn.pathOffset);
    if (!wolf.animator.error.empty())
        LOG_ERROR("A Wolf stands still: its walker could not be set up: {}", wolf.animator.error);
    // The sign of the speed is the heading: a drawn 60 becomes -60 towards the west.
    wolf.animator.speed = state.world.random.uniformIn(parameters.speedRange) * spawn.direction;
    wolf.animator.startMoving();
    wolf.position = PosedRoot(wolf.mesh, wolf.animator, wolf.position);
    return true;
}

// Lies 50 below the nose, as y grows downwards. Without a usable nose joint it is the wolf's root,
// with no shift.
vec2 Wolf::bitePoint() const {
    const int32_t nose = animator._noseJointI;
    if (nose < 0 || static_cast<size_t>(nose) >= mesh.pose.size()) return position;
    return mesh.posedPosition(nose) + vec2(0.0f, 50.0f);
}

// Counts the wolf itself, so a lone one is a pack of 1. Only the distance in x matters, not the
// heading or what the others are doing.
int Wolf::packSize(TreeGameState& state) const {
    EntityVectorV2& wolves = Wolves(state);
    int size = 1;
    for (int i = 0; i < wolves.size(); ++i) {
        const Wolf& other = wolves.at<Wolf>(i);
        if (&other != this && std::abs(other.position.x - position.x) < kPackRadius) ++size;
    }
    return size;
}

bool Wolf::canSeePrey(TreeGameState& state) const {
    WolfPreyKinds kinds{};
    const size_t n = WolfPreyFor(state, packSize(state), kinds);
    const vec2 p = position;
    const float facing = directionX;
    return AnyPreyOf(state, std::span(kinds.data(), n), [p, facing](const Entity& prey) {
        // Prey at exactly the wolf's x counts as lying to the west.
        const float side = prey.position.x > p.x ? 1.0f : -1.0f;
        // The far limits are measured to the prey's box and the near one to its position. For a
        // wolf at x 0 facing east, a box starting at 340 is in sight and one starting at 360 is
        // not, while prey positioned at 90 is too near.
        return side == facing && prey.boundsMin.x - kWolfSightX <= p.x &&
               p.x <= prey.boundsMax.x + kWolfSightX && prey.boundsMin.y - kWolfSightY <= p.y &&
               p.y <= prey.boundsMax.y + kWolfSightY && std::abs(prey.position.x - p.x) > kWolfSightNearest;
    });
}

void Wolf::startAttack(TreeGameState& state) {
    // The wolf that saw the prey lunges whatever it was doing. The mates are not asked whether
    // they see anything.
    animator.setAction(WolfAction::Attack, state);
    EntityVectorV2& wolves = Wolves(state);
    int joined = 0;
    for (int i = 0; i < wolves.size(); ++i) {
        Wolf& other = wolves.at<Wolf>(i);
        if (&other == this || std::abs(other.position.x - position.x) >= kPackRadius) continue;
        const WolfAction action = other.animator.action();
        // Only mates that walk or howl and face the same way join in. One already lunging is left
        // alone, so its attack does not start over.
        if ((action == WolfAction::MoveForwards || action == WolfAction::Howl) &&
            other.directionX == directionX) {
            other.animator.setAction(WolfAction::Attack, state);
            ++joined;
        }
    }
    LOG_DEBUG("A Wolf lunges at ({:.0f}, {:.0f}) with {:d} more of its pack", position.x, position.y, joined);
}

void Wolf::update(TreeGameState& state) {
    const Path& ground = state.world.ground().path;
    WolfParameters& parameters = state.parameters.animals.wolf;
    EntityInfo& info = parameters.info;
    const float t = state.world.t;

    // Looked up before the animator moves, from the position the last step left, so the animator
    // has it for this step.
    animator.waterSurfaceY = WaterSurfaceUnder(state, position.x);

    // A walking wolf without a howl to follow hears the howling ones; the last one heard is followed.
    if (animator.action() != WolfAction::Attack && animator.action() != WolfAction::Howl &&
        targetHowlingWolf == 0) {
        EntityVectorV2& wolves = Wolves(state);
        for (int i = 0; i < wolves.size(); ++i) {
            const Wolf& other = wolves.at<Wolf>(i);
            if (&other == this || other.animator.action() != WolfAction::Howl) continue;
            targetHowlingWolf = wolves.idOfEntityAtIndex(i);
            // Drawn for each follower, so that the wolves gathering round a howl stop at different
            // distances between 50 and 300.
            targetHowlingWolfDistance = state.world.random.range(kHowlFollowNearest, kHowlFollowFarthest);
        }
    }
    // A howling wolf that sees prey lunges at it, without using the kind's hunts.
    if (animator.action() == WolfAction::Howl && canSeePrey(state)) startAttack(state);

    animator.update(mesh, ground, state.stepLength, state);
    position = PosedRoot(mesh, animator, position);
    // A wolf without a working animator still gets its box, and the rest of the step is skipped.
    if (!animator.error.empty()) {
        boundsMin = vec2(position.x - kWolfHalfWidth * scale, position.y - kWolfHeight * scale);
        boundsMax = vec2(position.x + kWolfHalfWidth * scale, position.y);
        return;
    }
    directionX = animator.facingDirection(mesh);
    const bool walking = animator.action() == WolfAction::MoveForwards;
    speed = walking ? animator.speed : 0.0f;

    // Steepness counts only for a wolf that walks and is not swimming.
    const bool steep = walking && !InDeepWater(animator.waterSurfaceY, position.y, kWolfDeepWater) &&
                       state.world.ground().isSteepAt(position.x);
    const bool newlySteep = NewlySteep(steep, wasOnSteepSegment);
    // Reasons to turn are gathered in one flag and acted on once further down. Turning at each
    // reason could turn the wolf twice and leave it heading as before.
    bool turn = walking && (BeyondHabitatEdge(info, directionX, position.x) || newlySteep);
    bool join = false;

    // Looked up after the move and used by both blocks below. It is null when there is no howl to
    // follow or its wolf is gone.
    const Wolf* howler = LivingWolf(state, targetHowlingWolf);
    // With a drawn distance of 120 and the howler at 500, a follower at 300 walking west turns
    // round, walks east, and joins once it is at 380 or nearer.
    if (walking && targetHowlingWolf != 0) {
        if (howler == nullptr || howler->animator.action() != WolfAction::Howl) {
            // Once this is cleared, the wolf listens for another howl in its next step.
            targetHowlingWolf = 0;
        } else if (std::abs(position.x - howler->position.x) > targetHowlingWolfDistance) {
            // Walking away from the howl: turn towards it.
            if ((directionX > 0.0f && position.x > howler->position.x) ||
                (directionX < 0.0f && position.x < howler->position.x))
                turn = true;
        } else {
            join = true;
            // Facing the howler's way also matters for the hunt: startAttack() takes along only
            // mates with the same heading.
            if (directionX != howler->directionX) turn = true;
        }
    }
    // The followed howl ended, or its wolf is gone: this one stops howling too.
    if (animator.action() == WolfAction::Howl && targetHowlingWolf != 0 &&
        (howler == nullptr || howler->animator.action() != WolfAction::Howl)) {
        // A wolf whose howl began with no other to follow has 0 here and is not stopped by this
        // block.
        targetHowlingWolf = 0;
        animator.setAction(WolfAction::MoveForwards, state);
    }
    if (turn) {
        LogTurn(EntityType::Wolf, directionX, newlySteep);
        TurnWalker(mesh, animator, directionX);
    }
    // Comes after the turn, so that the wolf is turned while it still walks and only then starts
    // to howl.
    if (join) {
        LOG_DEBUG("A Wolf howls along at ({:.0f}, {:.0f})", position.x, position.y);
        animator.setAction(WolfAction::Howl, state);
    }

    // The action is asked for again instead of using walking, since joining a howl or ending one
    // may have changed it in this step.
    if (animator.action() == WolfAction::MoveForwards) {
        // Cleared while walking, so that the next lunge can bite again.
        hunt.hasAte = false;
        hunt.hasBeenBlockedByPrey = false;
        if (HasAutoActivityLeft(info) && t - hunt.lastHuntT > kWolfSearchInterval &&
            animator.waterSurfaceY == FLT_MAX) {
            // Noted even when no prey is seen, which keeps the searches apart.
            hunt.lastHuntT = t;
            if (canSeePrey(state)) {
                startAttack(state);
                // One use of the allowance covers the whole pack's lunge, however many joined.
                UseAutoActivity(info);
            }
        }
    }
    // Tried in each step of the lunge past its opening until hasAte is set, so prey that comes
    // within the box later can still be bitten. The box is the one from the step before, as it is
    // renewed only below.
    if (animator.action() == WolfAction::Attack && animator._actionT > kWolfBiteOpens && !hunt.hasAte) {
        WolfPreyKinds kinds{};
        // The pack is counted afresh at the bite: if mates have moved out of range since the lunge
        // began, fewer kinds may be taken.
        const size_t n = WolfPreyFor(state, packSize(state), kinds);
        BiteOverlapping(state, Rules(), hunt, std::span(kinds.data(), n), boundsMin, boundsMax,
                        parameters.extraHuntingPoints, bitePoint());
    }

    // The root is the middle of the box's lower edge. At scale 0.5 the box reaches 60 to each side
    // and 85 up.
    boundsMin = vec2(position.x - kWolfHalfWidth * scale, position.y - kWolfHeight * scale);
    boundsMax = vec2(position.x + kWolfHalfWidth * scale, position.y);
}

bool Wolf::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    return WalkerClick(
        state, EntityType::Wolf, *this, mesh, point, testOnly, animator.waterSurfaceY != FLT_MAX,
        [this, &state] {
            // A wolf that howls or lunges already does not react to the click.
            if (animator.action() != WolfAction::MoveForwards) return;
            if (canSeePrey(state)) {
                startAttack(state);
            } else {
                LOG_DEBUG("A Wolf howls at a click");
                // Other wolves hear this howl through the loop near the start of update(), and so
                // a click can gather a pack.
                animator.setAction(WolfAction::Howl, state);
            }
        },
        MarkedByEraser::GoesOn);
}

// Only x is taken from the point; the wolf is put on the ground there.
void Wolf::setPosition(TreeGameState& state, const vec2& point) {
    PlaceWalkerOnGround(state, mesh, animator, point.x);
}

} // namespace Process
