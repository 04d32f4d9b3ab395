/*
 * Spawns badgers, moves them step by step and answers the player's clicks. In update the animator
 * moves the mesh first, and turning, dirt, digging and egg eating then work from the position and
 * facing read back from it. Both update and onClick start a den through tryStartDen, which reports
 * success only by isDigging() turning true. animator.digY holds the feet's height while digging
 * and is set to FLT_MAX to close the den. lastChewT paces den attempts outside the den and the
 * search for roots and stones inside it.
 */
#include "entities/mammals/Badger.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "base/Log.h"
#include "entities/AnimalKit.h"
#include "entities/birds/WoodGrouse.h"
#include "entities/interface/HoveringText.h"
#include "entities/mammals/DirtParticle.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/RootChewing.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/Stone.h"
#include "entities/trees/LivingTrees.h"
#include "entities/trees/Tree.h"
#include "model/Activity.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"
#include "serialization/EntityNames.h"
#include "text/Localization.h"

#include <cfloat>
#include <cmath>

namespace Process {

namespace {

constexpr float kBadgerDeepWater = 34.0f;
constexpr float kBadgerFirstStep = 1.0f / 60.0f;
// Its box around the root, in units of its scale.
constexpr float kBadgerHalfWidth = 350.0f;
constexpr float kBadgerHeight = 300.0f;
constexpr WalkerBox kBadgerBox{-kBadgerHalfWidth, kBadgerHalfWidth, -kBadgerHalfWidth, kBadgerHalfWidth,
                               kBadgerHeight};
constexpr float kBadgerClickHalfWidth = 370.0f;
constexpr float kBadgerClickHeight = 400.0f;
// The mouth, where roots and stones are met and the dirt flies: ahead of and below the head.
constexpr float kBadgerMouthAhead = 20.0f;
constexpr float kBadgerMouthBelow = 13.0f;
constexpr float kBadgerDenAttemptInterval = 4.0f;
constexpr float kBadgerDigCheckInterval = 0.1f;
constexpr float kBadgerEggSearchInterval = 0.15f;
// A hill is ground this far ahead (or behind) that lies more than kBadgerDenHeight above the feet.
constexpr float kBadgerHillLookout = 230.0f;
constexpr float kBadgerDenHeight = 94.0f;
// A den runs this far into the hill, unless the hill ends sooner: then it stops short of the far side.
constexpr float kBadgerDenMinLength = 600.0f;
constexpr float kBadgerDenMaxLength = 800.0f;
constexpr float kBadgerDenRayBack = 90.0f;
constexpr float kBadgerDenRayMin = 100.0f;
constexpr float kBadgerDenShortOfFarSide = 115.15f;
constexpr int32_t kBadgerStonePoints = 500;
constexpr float kBadgerTextSeconds = 1.5f;
constexpr float kBadgerWarningAbove = 40.0f;

BadgerParameters& BadgerValues(TreeGameState& state) {
    return state.parameters.animals.badger;
}

bool BadgerBoxesOverlap(vec2 aMin, vec2 aMax, vec2 bMin, vec2 bMax) {
    return aMax.x > bMin.x && bMax.x > aMin.x && aMax.y > bMin.y && bMax.y > aMin.y;
}

// Returns exactly 1 or -1, with zero counted as 1, because update compares the result with
// denDirectionX by equality.
float BadgerSide(float d) {
    return d < 0.0f ? -1.0f : 1.0f;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Spawning
// ---------------------------------------------------------------------------------------------------

vec2 Badger::spawnRange(TreeGameState& state, int excluded) {
    return WalkerSpawnRange(state, EntityType::Badger, excluded);
}

// The scale is drawn before DressWalker needs it, and the mesh is dressed before the animator is
// set up on it. A failed animator setup is only logged: the badger stays in the world, the call
// still returns true, and update then keeps it standing.
bool Badger::Spawn(TreeGameState& state, bool nearCamera, const vec2&, float) {
    BadgerParameters& values = BadgerValues(state);
    const WalkerSpawn spawn = ChooseWalkerSpawn(state, SpawnCoin::HeadsFacesEast, nearCamera,
                                                [&state] { return spawnRange(state, 0); });
    Badger& badger = state.world.container<Badger>(EntityType::Badger).addEntity<Badger>();
    badger.directionX = spawn.direction;
    badger.scale = state.world.random.uniformIn(values.sizeRange);
    DressWalker(state, badger.mesh, kMeshFile, badger.scale, spawn.direction);
    badger.animator.setup(badger.mesh, state.world.ground().path, spawn.pathOffset);
    if (!badger.animator.error.empty()) LOG_ERROR("Error loading animator: {:s}", badger.animator.error);
    badger.animator.speed = state.world.random.uniformIn(values.speedRange) * spawn.direction;
    badger.animator.startMoving();
    badger.position = PosedRoot(badger.mesh, badger.animator, badger.position);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// The step
// ---------------------------------------------------------------------------------------------------

vec2 Badger::mouthFacing(float facing) const {
    // Y grows downward, so adding kBadgerMouthBelow lowers the point: a head at (500, 300) with
    // facing -1 gives (480, 313).
    return animator.headPosition(mesh) + vec2(facing * kBadgerMouthAhead, kBadgerMouthBelow);
}

// Used for the den's turns. The stamp makes this the latest turn for GroundWalkerTurns, which is
// handed that time in update.
void Badger::turn(TreeGameState& state) {
    lastDirectionSwitchT = state.world.t;
    TurnWalker(mesh, animator, directionX);
}

void Badger::update(TreeGameState& state) {
    const float t = state.world.t;
    BadgerParameters& values = BadgerValues(state);
    EntityInfo& info = values.info;
    const Path& ground = state.world.ground().path;

    animator.update(mesh, ground, state.stepLength);
    position = PosedRoot(mesh, animator, position);
    if (!animator.error.empty()) {
        // Its mesh could not be bound: it stands where it is, in its box, for the player to reach.
        SetWalkerBounds(*this, kBadgerBox, scale, directionX);
        return;
    }
    directionX = animator.facingDirection(mesh);
    const bool walking = animator.action() == MustelidAction::MoveForwards;
    speed = walking ? animator.speed : 0.0f;

    // Steepness is ignored in the den, where the badger walks level through the hill instead of
    // along its surface. waterSurfaceY still holds the value from before this step's lookup
    // further down.
    const bool steep = walking && !isDigging() && !InDeepWater(animator.waterSurfaceY, position.y, kBadgerDeepWater) &&
                       state.world.ground().isSteepAt(position.x);
    const bool newlySteep = NewlySteep(steep, wasOnSteepSegment);
    // The mouth is where the badger faced when the step began, also when it turns round in this step.
    const float facing = directionX;
    if (walking && GroundWalkerTurns(info, directionX, position.x, newlySteep, t, lastDirectionSwitchT)) {
        LogTurn(EntityType::Badger, directionX, !BeyondHabitatEdge(info, directionX, position.x));
        TurnWalker(mesh, animator, directionX);
        if (isDigging()) isReturningFromDen = true; // turned inside the den: it walks out
    }
    animator.waterSurfaceY = WaterSurfaceUnder(state, position.x);
    const vec2 m = mouthFacing(facing);

    const DirtParameters& dirt = state.parameters.animals.vole.dirt;
    // The birth rate is tested before it is divided by. At a rate of 10, three grains fly once
    // more than 0.1 seconds have passed since the last burst, each within 5 units of the mouth in
    // x and y.
    if (isDigging() && dirt.birthRate > 0.0f && t - lastDirtTime > 1.0f / dirt.birthRate) {
        lastDirtTime = t;
        auto& particles = state.world.container<DirtParticle>(EntityType::DirtParticle);
        for (int i = 0; i < 3; ++i) {
            const float dy = state.world.random.range(-5.0f, 5.0f);
            const float dx = state.world.random.range(-5.0f, 5.0f);
            particles.addEntity<DirtParticle>(m + vec2(dx, dy), state, facing > 0.0f, true);
        }
    }

    // Set after the turn, so the box gets the new facing, and before the stones and eggs below,
    // which are matched against boundsMin and boundsMax.
    SetWalkerBounds(*this, kBadgerBox, scale, directionX);

    // FLT_MAX means no water under the badger. The attempt is timed whether or not it succeeds, so
    // a badger with no hill near waits the whole interval again; the allowance is charged only
    // when a den was really begun.
    if (!isDigging() && animator.waterSurfaceY == FLT_MAX && HasAutoActivityLeft(info) &&
        t - lastChewT > kBadgerDenAttemptInterval) {
        lastChewT = t;
        tryStartDen(state);
        if (isDigging()) UseAutoActivity(info);
    }
    if (isDigging()) {
        if (t - lastChewT > kBadgerDigCheckInterval) {
            lastChewT = t;
            clearStones(state, m);
            eatRoots(state, m);
        }
        if (!isReturningFromDen) {
            // For a den running toward +1 from x 1000 to x 1600: at x 1590 the difference is 10
            // and the side matches; at x 1605 it is -5, the side is -1 and the badger turns.
            if (BadgerSide(denPositionX - position.x) != denDirectionX) {
                // Past the den's end: it turns and walks out.
                turn(state);
                isReturningFromDen = true;
            }
        } else if (BadgerSide(digStartPositionX - position.x) == denDirectionX) {
            // Walking back in such a den, x 995 gives 1000 - 995 = 5, side 1, the den's own
            // direction. isReturningFromDen keeps this test off on the way in, where x 1000 itself
            // would already pass it.
            animator.digY = FLT_MAX; // out at the entrance: the den is gone
            LOG_DEBUG("A badger came out of its den at x {:.0f}", position.x);
        }
    }

    if (walking && t - lastEggHuntT > kBadgerEggSearchInterval) {
        lastEggHuntT = t;
        Egg::EatLandedEggs(state, EntityType::Badger, boundsMin, boundsMax, values.eggPointsMultiplier);
    }
}

void Badger::clearStones(TreeGameState& state, vec2 m) {
    EntityVectorV2& stones = state.world.untypedContainer(EntityType::Stone);
    if (!stones.holdsClass<Stone>()) return;
    for (int i = 0; i < stones.size(); ++i) {
        Stone& stone = stones.at<Stone>(i);
        if (!BadgerBoxesOverlap(stone.boundsMin, stone.boundsMax, boundsMin, boundsMax)) continue;
        // Marking fails for a stone already on its way out, so the same stone is not paid for
        // twice.
        if (!stones.markEntityForDeletion(i)) continue;
        LOG_DEBUG("A badger cleared a stone at ({:.0f}, {:.0f})", stone.position.x, stone.position.y);
        state.registerBPGainedFromActivity(kBadgerStonePoints, EntityType::Badger, Activity::RemoveStone,
                                           EntityType::None, false, vec2(m.x, m.y - 50.0f), kBadgerTextSeconds);
    }
}

void Badger::eatRoots(TreeGameState& state, vec2 m) {
    const float pointsPerRoot = state.parameters.animals.vole.rootChewingPoints;
    ForEachTree(state.world, [&](Tree& tree) {
        const int32_t index = RootWithinBite(tree, m);
        // A root someone else has just eaten is gone already.
        if (index < 0 || tree.rootBranches.isIndexMarkedForDeletion(index)) return;
        const int32_t count = EatRootSubtree(tree, index);
        // The fraction is cut off after multiplying: 3 branches at 2.5 points each give 7.
        const auto amount = static_cast<int32_t>(static_cast<float>(count) * pointsPerRoot);
        LOG_DEBUG("A badger ate {:d} root branches of a {:s}", count,
                  EntityTypeToString(tree.treeEntityType));
        state.registerBPGainedFromActivity(amount, EntityType::Badger, Activity::EatRoot, tree.treeEntityType, false,
                                           m, kBadgerTextSeconds);
    });
}

// Both callers make sure that no den is open, since a second start would overwrite the first one's
// entrance and end. Each early return leaves the den members untouched.
void Badger::tryStartDen(TreeGameState& state) {
    const Path& ground = state.world.ground().path;
    ground.updateSegmentsIfNeeded();
    const float x = position.x;
    const float y = position.y;
    // Smaller y is higher. With the feet at y 500, the ground 230 ahead must lie above y 406 to
    // count as a hill. The ground behind is tried only when the ground ahead is lower than the
    // feet; too small a rise ahead ends the attempt.
    vec2 c = ground.pointAtX(x + directionX * kBadgerHillLookout);
    float way = directionX;
    if (c.y > y) {
        // The ground ahead falls away: it looks for the hill behind it.
        c = ground.pointAtX(x - directionX * kBadgerHillLookout);
        way = -directionX;
    }
    if (c.y >= y - kBadgerDenHeight) return; // no hill there

    float length = state.world.random.range(kBadgerDenMinLength, kBadgerDenMaxLength);
    vec2 hit(0.0f);
    // The ray runs level at the den's roof height from a point 140 ahead of the badger. From x
    // 1000 toward +1, a hit at x 1700 gives 700 - 115.15 = 584.85, so the den ends at x 1584.85.
    // Without a hit the drawn length stands.
    if (ground.raycast(vec2(c.x - way * kBadgerDenRayBack, y - kBadgerDenHeight), vec2(way, 0.0f), kBadgerDenRayMin,
                       length, hit) >= 0.0f)
        length = std::abs(hit.x - x) - kBadgerDenShortOfFarSide;
    if (!(length > 0.0f)) return; // a hill too thin to hold a den

    animator.digY = y;
    isReturningFromDen = false;
    denDirectionX = way;
    denPositionX = x + way * length;
    digStartPositionX = x;
    lastChewT = state.world.t;
    if (way != directionX) turn(state);
    LOG_DEBUG("A badger digs a den from x {:.0f} to x {:.0f}", digStartPositionX, denPositionX);
}

// ---------------------------------------------------------------------------------------------------
// The player
// ---------------------------------------------------------------------------------------------------

bool Badger::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    if (isDigging()) return false;
    if (point.x < position.x - kBadgerClickHalfWidth * scale || point.x > position.x + kBadgerClickHalfWidth * scale ||
        point.y < position.y - kBadgerClickHeight * scale || point.y > position.y)
        return false;
    if (InDeepWater(animator.waterSurfaceY, position.y, kBadgerDeepWater) && !state.isEraserSelected()) return false;
    // The steps below have effects, so a mere test ends here; it answers true even where no den
    // could be dug.
    if (testOnly) return true;
    if (ClickWithEraser(state, EntityType::Badger, *this) == EraserClick::Removed) return true;
    if (animator.action() != MustelidAction::MoveForwards || animator.waterSurfaceY != FLT_MAX) return true;
    // A clicked den neither waits for the attempt interval nor uses the automatic allowance:
    // update checks those, not tryStartDen.
    tryStartDen(state);
    if (!isDigging())
        ShowWarningText(state, state.localization.text("must_be_next_to_hill"),
                        vec2(point.x, point.y - kBadgerWarningAbove));
    return true;
}

// Resetting digY is enough to abandon the den: its other members steer the badger only while
// digging, and tryStartDen sets them anew.
void Badger::setPosition(TreeGameState& state, const vec2& point) {
    animator.digY = FLT_MAX;
    PlaceWalkerOnGround(state, mesh, animator, point.x);
}

// The entity must be a Badger, since static_cast does no check.
bool BadgerIsDigging(const Entity& entity) {
    return static_cast<const Badger&>(entity).isDigging();
}

} // namespace Process
