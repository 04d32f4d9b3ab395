/*
 * Spawns and drives a walking ambush hunter and answers the player's clicks and drags. Each step
 * moves the pose through the animator, reads the root back from it, then turns at edges and steep
 * ground, reads the water, searches for prey and bites, in that order. The animator's action
 * serves as the state machine: a successful search or a click starts the crouch, and the bite
 * counts only in part of the leap and just after landing. Search and bite themselves are the
 * shared hunting functions, tuned by the one set of rules built here.
 */
#include "entities/mammals/Lynx.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "base/Log.h"
#include "entities/AnimalKit.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/terrain/Ground.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"

#include <cfloat>

namespace Process {

namespace {

// The feet this far below the water's surface: the lynx swims and ignores steep steps.
constexpr float kLynxDeepWater = 110.0f;
// The bite window: from this far into the leap, and in the first moment after landing.
constexpr float kLynxBiteOpens = 0.2f;
constexpr float kLynxBiteAfterLanding = 0.1f;
// The box around its root and its click box, in units of its scale.
constexpr float kLynxHalfWidth = 120.0f;
constexpr float kLynxHeight = 170.0f;
// The click box is larger than the bounds, 170 against 120 to each side and 210 against 170
// upwards, so a click just beside the body still counts.
constexpr float kLynxClickHalfWidth = 170.0f;
constexpr float kLynxClickHeight = 210.0f;

} // namespace

const HuntRules& Lynx::Rules() {
    // It aims at anything it can take in one leap except the marten, which it only meets by chance.
    static const PreyKind* const kSearch[] = {
        &PreyKindOf(EntityType::Squirrel),  &PreyKindOf(EntityType::Hare), &PreyKindOf(EntityType::Vole),
        &PreyKindOf(EntityType::Fox),       &PreyKindOf(EntityType::Deer), &PreyKindOf(EntityType::Hedgehog),
        &PreyKindOf(EntityType::Salamander)};
    // The radii below pair with this list by position, so a kind added or moved here needs the
    // same change there. As it stands the marten, hedgehog and salamander must be within 40, the
    // others within 50.
    static const PreyKind* const kBite[] = {
        &PreyKindOf(EntityType::Fox),      &PreyKindOf(EntityType::Vole),
        &PreyKindOf(EntityType::Squirrel), &PreyKindOf(EntityType::Marten),
        &PreyKindOf(EntityType::Deer),     &PreyKindOf(EntityType::Hare),
        &PreyKindOf(EntityType::Hedgehog), &PreyKindOf(EntityType::Salamander)};
    // The small and low prey must be nearer to be caught.
    static const float kRadii[] = {50.0f, 50.0f, 50.0f, 40.0f, 50.0f, 50.0f, 40.0f, 40.0f};
    // The rules hold spans onto the arrays above, which therefore have to stay static.
    static const HuntRules rules = [] {
        HuntRules r;
        r.hunter = EntityType::Lynx;
        r.searchOrder = kSearch;
        r.biteOrder = kBite;
        r.biteRadii = kRadii;
        r.searchInterval = 0.5f;
        // leadTime() already covers the crouch and the whole leap, so no extra lead is wanted.
        r.leadExtra = 0.0f;
        // With the nose at x 1000 and facing +1, a prey predicted at 1250 is 250 ahead and fits
        // the window; one predicted at 1080 is too near to leap at.
        r.aheadMin = 100.0f;
        r.aheadMax = 320.0f;
        return r;
    }();
    return rules;
}

vec2 Lynx::spawnRange(TreeGameState& state, int excluded) {
    return WalkerSpawnRange(state, EntityType::Lynx, excluded);
}

bool Lynx::Spawn(TreeGameState& state, bool nearCamera, const vec2&, float) {
    LynxParameters& parameters = state.parameters.animals.lynx;
    // The place is chosen before the new lynx joins the container, so the newcomer is not among
    // the lynxes its own range is looked up from.
    const WalkerSpawn spawn = ChooseWalkerSpawn(state, SpawnCoin::HeadsFacesEast, nearCamera,
                                                [&state] { return spawnRange(state, 0); });
    Lynx& lynx = state.world.container<Lynx>(EntityType::Lynx).addEntity<Lynx>();
    lynx.directionX = spawn.direction;
    lynx.scale = state.world.random.uniformIn(parameters.sizeRange);
    DressWalker(state, lynx.mesh, kMeshFile, lynx.scale, spawn.direction);
    lynx.animator.setup(lynx.mesh, state.world.ground().path, spawn.pathOffset);
    // A failed setup is only logged. The lynx stays in the world, and update then does no more
    // than keep its box current.
    if (!lynx.animator.error.empty())
        LOG_ERROR("A Lynx stands still: its walker could not be set up: {}", lynx.animator.error);
    // The sign of the speed carries the direction: a drawn pace of 50 with direction -1 gives -50.
    lynx.animator.speed = state.world.random.uniformIn(parameters.speedRange) * spawn.direction;
    lynx.animator.startMoving();
    lynx.position = PosedRoot(lynx.mesh, lynx.animator, lynx.position);
    LOG_DEBUG("A Lynx came in at ({:.0f}, {:.0f})", lynx.position.x, lynx.position.y);
    return true;
}

// y grows downwards, so the first point lies 50 below the nose joint. The prey search, which wants
// the nose itself, takes the 50 off again.
std::array<vec2, 2> Lynx::bitePoints() const {
    const auto posed = [this](int32_t joint) {
        // A joint index of -1 or past the end of the pose gives the root position, so a mesh
        // without these joints still yields two points.
        return joint >= 0 && static_cast<size_t>(joint) < mesh.pose.size() ? mesh.posedPosition(joint)
                                                                           : position;
    };
    const int32_t paw = animator._ankleJointIndices.empty() ? -1 : animator._ankleJointIndices.front();
    return {posed(animator._noseJointI) + vec2(0.0f, 50.0f), posed(paw)};
}

// A crouch of 0.5 s and a leap of 0.8 s, for example, make the search judge where the prey will be
// 1.3 s from now.
float Lynx::leadTime() const {
    return AnimationSeconds(mesh, LynxWalkAnimator::kCrouchAnimation) +
           AnimationSeconds(mesh, LynxWalkAnimator::kLeapAnimation);
}

// Once hasAte is set the window stays shut for the rest of the attack; the search clears the flag
// when the lynx walks again. Within a leap it is still shut at 0.15 s and open at 0.25 s.
bool Lynx::biteWindowOpen() const {
    if (hunt.hasAte) return false;
    return (animator.action() == LynxAction::Jumping && animator._actionT > kLynxBiteOpens) ||
           (animator.action() == LynxAction::Chewing && animator._actionT < kLynxBiteAfterLanding);
}

void Lynx::update(TreeGameState& state) {
    const float t = state.world.t;
    const Path& ground = state.world.ground().path;
    LynxParameters& parameters = state.parameters.animals.lynx;
    EntityInfo& info = parameters.info;

    // This uses the action the step begins with, so the speed drops to 0 one step after the crouch
    // has started.
    speed = animator.action() == LynxAction::MoveForwards ? animator.speed : 0.0f;
    const LynxAction before = animator.action();
    animator.update(mesh, ground, state.stepLength);
    position = PosedRoot(mesh, animator, position);
    // Without a working animator only the box is refreshed; turning, the water level and the hunt
    // are all skipped.
    if (!animator.error.empty()) {
        boundsMin = vec2(position.x - kLynxHalfWidth * scale, position.y - kLynxHeight * scale);
        boundsMax = vec2(position.x + kLynxHalfWidth * scale, position.y);
        return;
    }
    // A saved meal at a nose target ends with the head up and no action: it rises as after any meal.
    if (animator.action() == LynxAction::Idle) animator.setAction(LynxAction::MoveFromCrouch);
    if (before != animator.action() && animator.action() == LynxAction::Jumping)
        LOG_DEBUG("A Lynx leaps at ({:.0f}, {:.0f})", position.x, position.y);

    const bool walking = animator.action() == LynxAction::MoveForwards;
    // The water level read here is the previous step's.
    const bool steep = walking && !InDeepWater(animator.waterSurfaceY, position.y, kLynxDeepWater) &&
                       state.world.ground().isSteepAt(position.x);
    // Only the step onto a steep stretch counts, thanks to the remembered flag. If every step on
    // the stretch counted, the lynx could be turned again before it had walked off it.
    const bool newlySteep = NewlySteep(steep, wasOnSteepSegment);
    // The facing is read from the pose in each step, so a turn of the mesh needs no bookkeeping
    // here.
    directionX = animator.facingDirection(mesh);
    if (walking && GroundWalkerTurns(info, directionX, position.x, newlySteep, t, lastDirectionSwitchT)) {
        LogTurn(EntityType::Lynx, directionX, !BeyondHabitatEdge(info, directionX, position.x));
        TurnWalker(mesh, animator, directionX);
    }
    animator.waterSurfaceY = WaterSurfaceUnder(state, position.x);

    // The nose is read only for a search that looks.
    if (animator.action() == LynxAction::MoveForwards &&
        PreySearchLooks(state, Rules(), info, hunt, animator.waterSurfaceY != FLT_MAX) &&
        PreyFound(state, Rules(), info, bitePoints()[0] - vec2(0.0f, 50.0f), position.y, directionX,
                  leadTime()))
        animator.setAction(LynxAction::MoveToCrouch);
    // The box handed to the bite is still the previous step's, as the bounds are refreshed last.
    // It only decides whether the chewing is heard.
    if (biteWindowOpen()) {
        const std::array<vec2, 2> points = bitePoints();
        BiteAt(state, Rules(), hunt, points, parameters.extraHuntingPoints, boundsMin, boundsMax);
    }

    boundsMin = vec2(position.x - kLynxHalfWidth * scale, position.y - kLynxHeight * scale);
    boundsMax = vec2(position.x + kLynxHalfWidth * scale, position.y);
}

bool Lynx::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    if (point.x < position.x - kLynxClickHalfWidth * scale ||
        point.x > position.x + kLynxClickHalfWidth * scale ||
        point.y < position.y - kLynxClickHeight * scale || point.y > position.y)
        return false;
    // FLT_MAX means no water under it. Over water a plain click passes through the lynx, while the
    // eraser still works.
    if (animator.waterSurfaceY != FLT_MAX && !state.isEraserSelected()) return false;
    // A test stops here, before anything is changed.
    if (testOnly) return true;
    if (ClickWithEraser(state, EntityType::Lynx, *this) == EraserClick::Removed) return true;
    pounce();
    return true;
}

// A click while it is going down, leaping, chewing or rising does nothing, so an attack under way
// is never restarted.
void Lynx::pounce() {
    if (animator.action() == LynxAction::MoveForwards) {
        LOG_DEBUG("A Lynx crouches at a click");
        animator.setAction(LynxAction::MoveToCrouch);
    } else if (animator.action() == LynxAction::Crouching) {
        animator.setAction(LynxAction::Jumping);
    }
}

void Lynx::setPosition(TreeGameState& state, const vec2& point) {
    PlaceWalkerOnGround(state, mesh, animator, point.x);
}

} // namespace Process
