/*
 * Runs the vole as a state machine. Each step first settles a turn, then runs the current state's
 * part, and after that throws dirt, looks for water or roots, lets the vole fall and sets its
 * bounds; these later parts read the state as the earlier ones left it. Walking leads to a grass
 * meal or a shaft, the shaft to a root meal or straight back up, and a release to a fall that ends
 * in walking. A single update and the pass over the container share the same step. The timers hold
 * world times and are compared with the current one.
 */
#include "entities/mammals/Vole.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "audio/AudioManager.h"
#include "base/Log.h"
#include "entities/AnimalKit.h"
#include "entities/mammals/DirtParticle.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/RootChewing.h"
#include "entities/mammals/TallGrassTufts.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/WaterBody.h"
#include "entities/trees/Tree.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"
#include "serialization/EntityNames.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Process {

namespace {

// The snout, where the roots are met and the dirt flies, lies this far below (above, digging up) the
// vole's position in units of its size, and 2 back from it.
constexpr float kVoleSnoutDepth = 158.33334f;
constexpr float kVoleSnoutBack = 2.0f;
// A shaft goes no deeper than this.
constexpr float kVoleMaxDepth = 400.0f;
// At a walking speed of 20 the shaft grows by 4 a second and is climbed at 10 a second, so 400
// down takes 100 seconds and the way back 40.
constexpr float kVoleDigDownRate = 0.2f; // of its walking speed
constexpr float kVoleDigUpRate = 0.5f;
// Spaces out the search through the roots of every tree, which would otherwise run on each step of
// a dig.
constexpr float kVoleRootCheckInterval = 0.1f;
constexpr float kVoleAutoDigInterval = 4.0f;
// A tree's roots must spread this far on both sides of the vole for it to dig by itself.
constexpr float kVoleRootSpan = 50.0f;
constexpr float kVoleMealTime = 1.5f;
// Counted from the last state switch time, which the end of a meal and a drop both set.
constexpr float kVoleGrassPause = 2.0f;
constexpr float kVoleTuftAhead = 4.0f;
// Facing east at x = 100, the vole looks around 104 and finds blades with x between 94 and 114,
// both ends excluded.
constexpr float kVoleTuftReach = 10.0f;
// Drawn once a step and not scaled by the step's length, so a vole beside a tuft waits 20 steps on
// average, and a different step length changes how soon it eats.
constexpr float kVoleEatChancePerStep = 0.05f;
// How fast its drawn heading follows the ground's direction, per second.
constexpr float kVoleHeadingEase = 9.0f;
// Swimming, it lies this far under the surface.
constexpr float kVoleSwimDepth = 4.0f;
constexpr float kVoleFallGravity = 800.0f;
constexpr float kVoleTextTime = 1.5f;

// Gives a reference, so that UseAutoActivity works on the state's own values and not on a copy.
VoleParameters& VoleValues(TreeGameState& state) {
    return state.parameters.animals.vole;
}

} // namespace

// What a pass over the voles asks of the tall grass.
class VoleGrass {
  public:
    // Keeps only a reference, so it must not outlive the state; it is made anew for each pass.
    explicit VoleGrass(TreeGameState& state) : _state(state) {}

    // Whether some blade stands within the vole's reach of `ahead`: |ahead - x| < reach, the test each
    // blade is put to.
    bool tuftWithin(float ahead) { return TallGrassTuftWithin(_state, ahead, kVoleTuftReach); }

  private:
    TreeGameState& _state;
};

// The flag counts only together with Eating, because it stays true after a root meal while the
// vole digs up, until walk clears it.
bool Vole::isUnderground() const {
    return state == State::DiggingDown || state == State::DiggingUp ||
           (state == State::Eating && isEatingUnderground);
}

vec2 Vole::spawnRange(TreeGameState& state, int excluded) {
    return WalkerSpawnRange(state, EntityType::Vole, excluded);
}

// The point and the offset passed in are ignored: the place comes from ChooseWalkerSpawn alone.
bool Vole::Spawn(TreeGameState& state, bool nearCamera, const vec2&, float) {
    VoleParameters& values = VoleValues(state);
    const WalkerSpawn spawn = ChooseWalkerSpawn(state, SpawnCoin::HeadsFacesEast, nearCamera,
                                                [&state] { return spawnRange(state, 0); });
    Vole& vole = state.world.container<Vole>(EntityType::Vole).addEntity<Vole>();
    vole.directionX = spawn.direction;
    // The offset and the position must name the same spot, since walk advances the offset and
    // reads the position from it.
    vole.groundOffset = spawn.pathOffset;
    vole.position = state.world.ground().path.pointAtDistance(spawn.pathOffset);
    Random& random = state.world.random;
    vole.rotationOffset = random.uniform(0.0f, 20.0f);
    vole.state = State::Walking;
    vole.speed = random.uniformIn(values.speedRange);
    vole.size = random.uniformIn(values.sizeRange);
    vole.mesh = state.loadMesh(kMeshFile, 1.0f);
    return true;
}

void Vole::update(TreeGameState& state) {
    VoleGrass grass(state);
    step(state, grass);
}

void Vole::updateContainer(TreeGameState& state, EntityVectorV2& voles) {
    if (!voles.holdsClass<Vole>()) return;
    // A vole's step adds no vole, so the container stays where it is.
    Vole* const first = voles.begin<Vole>();
    const int count = voles.size();
    VoleGrass grass(state);
    for (int i = 0; i < count; ++i)
        first[i].step(state, grass);
}

void Vole::step(TreeGameState& state, VoleGrass& grass) {
    const float t = state.world.t;
    EntityInfo& info = VoleValues(state).info;

    // A swimming or digging vole counts as not on steep ground, so the slope at its x gives it no
    // reason to turn.
    const bool steepTested = !isUnderwater && !isUnderground();
    const bool newlySteep =
        NewlySteep(steepTested && state.world.ground().isSteepAt(position.x), wasOnSteepSegment);
    if (GroundWalkerTurns(info, directionX, position.x, newlySteep, t, lastDirectionSwitchT)) {
        LogTurn(EntityType::Vole, directionX, newlySteep);
        directionX = -directionX;
    }

    // Worked out after the turn, so the snout lies on the right side of the new direction. With
    // size 0.12 and directionX 1 at (100, 50) it is (98, 69), and digging up (102, 31).
    const vec2 digPoint =
        this->state == State::DiggingUp
            ? vec2(position.x + kVoleSnoutBack * directionX, position.y - kVoleSnoutDepth * size)
            : vec2(position.x - kVoleSnoutBack * directionX, position.y + kVoleSnoutDepth * size);
    switch (this->state) {
    case State::Eating:
        // Restarting the timer makes the grass pause count from the end of the meal, so an
        // undisturbed vole starts grass meals more than 3.5 seconds apart.
        if (t - lastStateSwitchTime > kVoleMealTime) {
            this->state = isEatingUnderground ? State::DiggingUp : State::Walking;
            lastStateSwitchTime = t;
        }
        break;
    case State::Walking:
        walk(state, grass);
        break;
    case State::DiggingDown:
        digDown(state, digPoint);
        break;
    case State::DiggingUp:
        digUp(state);
        break;
    default:
        break;
    }

    const DirtParameters& dirt = VoleValues(state).dirt;
    // The rate is tested first because it divides: 0 turns the dirt off. A rate of 20 gives a
    // particle after more than 0.05 seconds, and at most one a step.
    if (isDigging() && dirt.birthRate > 0.0f && t - lastDirtTime > 1.0f / dirt.birthRate) {
        lastDirtTime = t;
        state.world.container<DirtParticle>(EntityType::DirtParticle)
            .addEntity<DirtParticle>(digPoint, state, this->state == State::DiggingUp);
    }

    if (this->state == State::Walking) {
        // Cleared on each walking step and set again below, so leaving the water needs no code of
        // its own.
        waterBodyId = 0;
        isUnderwater = false;
        EntityVectorV2& water = state.world.untypedContainer(EntityType::WaterBody);
        if (water.holdsClass<WaterBody>()) {
            // With the surface at 100, a vole at 110 swims at 104, while one at 103 still walks.
            // The loop goes on after a match and tests the lifted position, so of two overlapping
            // bodies the one with the higher surface wins. The ground offset stays as it was, so
            // the next walk starts from the path again.
            for (int i = 0; i < water.size(); ++i) {
                const WaterBody& body = water.at<WaterBody>(i);
                if (body.positionWest.x < position.x && position.x < body.positionEast.x &&
                    position.y - kVoleSwimDepth > body.surfaceY) {
                    isUnderwater = true;
                    groundForward = vec2(1.0f, 0.0f);
                    position.y = body.surfaceY + kVoleSwimDepth;
                    waterBodyId = water.idOfEntityAtIndex(i);
                }
            }
        }
        if (!isUnderwater) startAutomaticDig(state);
    }

    if (this->state == State::Falling) {
        // The speed grows before the position moves: with steps of 0.1 the vole falls 8, then 16
        // more.
        velocityY += kVoleFallGravity * state.stepLength;
        position.y += velocityY * state.stepLength;
        const float h = state.world.ground().surfaceHeightAt(state, position.x);
        if (h <= position.y) {
            position.y = h;
            this->state = State::Walking;
            // Walking goes on from the ground offset, so it must be found anew for the landing
            // place; otherwise the next step would put the vole back where it last walked.
            state.world.ground().path.pointAtXWithDistance(position.x, groundOffset);
            velocityY = 0.0f;
        }
    }
    // The fall has already been handled above, so a vole let go here starts to drop on the next
    // step.
    if (this->state == State::Captured && FindLiving(state, captorEntityType, captorEntityId) == nullptr)
        setPosition(state, position);

    // Set last, after all moves. Size 0.1 gives 15 to each side, 12 above and 2 below, or 18 below
    // while underground.
    boundsMin = vec2(position.x - 150.0f * size, position.y - 120.0f * size);
    boundsMax = vec2(position.x + 150.0f * size, position.y + (isUnderground() ? 180.0f : 20.0f) * size);
}

// A meal ends the call before the vole moves. The random number is drawn only when the pause, the
// tuft and the season all allow a meal; full winter rules it out.
void Vole::walk(TreeGameState& state, VoleGrass& grass) {
    const float t = state.world.t;
    isEatingUnderground = false;
    // A tuft just ahead gives one chance of a meal this step, however many blades it has.
    if (t - lastStateSwitchTime > kVoleGrassPause &&
        grass.tuftWithin(position.x + kVoleTuftAhead * directionX) && state.winterAmount < 1.0f &&
        state.world.random.uniform(0.0f, 1.0f) < kVoleEatChancePerStep) {
        if (state.audio != nullptr && state.isRectOnScreen(boundsMin, boundsMax))
            state.audio->playChewing(state);
        lastStateSwitchTime = t;
        this->state = State::Eating;
        isEatingUnderground = false;
        const auto points = static_cast<int32_t>(VoleValues(state).chewingPoints);
        state.registerBPGainedFromActivity(points, EntityType::Vole, Activity::Eat, EntityType::TallGrass,
                                           false, position, kVoleTextTime, Activity::Eat, points);
        return;
    }
    const Path& ground = state.world.ground().path;
    const float dt = state.stepLength;
    groundOffset += speed * dt * directionX;
    position = PathPointKept(ground, groundOffset, groundCursor, groundEdge, position);
    // At 60 steps a second each step closes 0.15 of the gap to the ground's direction. Steps
    // longer than 1/9 second would overshoot it.
    groundForward += (PathDirectionKept(ground, groundOffset, groundCursor, groundHeading) - groundForward) *
                     kVoleHeadingEase * dt;
}

void Vole::digDown(TreeGameState& state, vec2 digPoint) {
    const float d = speed * state.stepLength * kVoleDigDownRate;
    depth += d;
    position.y += d;
    // The root check below still runs in this step, so a root met at the very bottom is eaten
    // before the climb.
    if (depth > kVoleMaxDepth) this->state = State::DiggingUp;
    if (state.world.t - lastEatCheckT > kVoleRootCheckInterval) {
        lastEatCheckT = state.world.t;
        eatRoots(state, digPoint);
    }
}

void Vole::digUp(TreeGameState& state) {
    const float d = speed * state.stepLength * kVoleDigUpRate;
    depth -= d;
    position.y -= d;
    if (depth <= 0.0f) {
        this->state = State::Walking;
        lastDigCompleteT = state.world.t;
        // The last step up can pass the top, so the depth is brought back to 0 for the next shaft.
        depth = 0.0f;
    }
}

void Vole::eatRoots(TreeGameState& state, vec2 p) {
    const float t = state.world.t;
    // All trees are tried, so one check can bite roots of several. A spent root met after a bite
    // leaves the meal alone, as the vole is then no longer digging down.
    for (Tree& tree : AllTrees(state.world)) {
        const int32_t bi = RootWithinBite(tree, p);
        if (bi < 0) continue;
        if (tree.rootBranches.isIndexMarkedForDeletion(bi)) {
            // Eaten away by another digger a moment ago: nothing is left here, so the vole turns back up.
            if (this->state == State::DiggingDown) this->state = State::DiggingUp;
            continue;
        }
        this->state = State::Eating;
        isEatingUnderground = true;
        lastStateSwitchTime = t;
        const vec2 viewWest = state.screenToWorld(vec2(0.0f, 0.0f));
        const vec2 viewEast = state.screenToWorld(state.viewSize);
        // Only x is compared, so a vole chewing below the visible part of the world is still
        // heard.
        if (state.audio != nullptr && viewWest.x <= position.x && position.x <= viewEast.x)
            state.audio->playChewing(state);
        const int32_t count = EatRootSubtree(tree, bi);
        LOG_DEBUG("Vole ate {:d} root branches of a {:s} at ({:.0f}, {:.0f})", count,
                  EntityTypeToString(tree.treeEntityType), p.x, p.y);
        // The fraction is dropped: 3 roots at 1.5 points each give 4.
        const auto amount =
            static_cast<int32_t>(static_cast<float>(count) * VoleValues(state).rootChewingPoints);
        state.registerBPGainedFromActivity(amount, EntityType::Vole, Activity::EatRoot, tree.treeEntityType,
                                           false, position, kVoleTextTime);
    }
}

bool Vole::startAutomaticDig(TreeGameState& state) {
    EntityInfo& info = VoleValues(state).info;
    const float t = state.world.t;
    if (!HasAutoActivityLeft(info) || !(t - lastDigCompleteT > kVoleAutoDigInterval)) return false;
    // Set before the search, so a look that finds no roots also waits out the interval instead of
    // searching every tree on each step.
    lastDigCompleteT = t;
    const float x = position.x;
    for (Tree& tree : AllTrees(state.world)) {
        EntityVector<Branch>& roots = tree.rootBranches;
        if (roots.size() == 0) continue;
        const std::vector<int32_t>& order = roots[0].ancestorIndices;
        for (std::size_t i = 0; i < order.size();) {
            const int32_t bi = order[i];
            if (bi < 0 || bi >= roots.size()) break;
            const Branch& b = roots[bi];
            // At x = 200 the branch's bounds must reach from 150 or less to 250 or more.
            if (b.boundsMin.x <= x - kVoleRootSpan && b.boundsMax.x >= x + kVoleRootSpan) {
                // Used up only once a dig really starts, not by a look that finds nothing.
                UseAutoActivity(info);
                digStartPos = position;
                this->state = State::DiggingDown;
                LOG_DEBUG("Vole started digging at ({:.0f}, {:.0f})", position.x, position.y);
                return true;
            }
            // Skips as many entries as the branch's own list holds: with 5 at i = 2, the next
            // tested is 7. The minimum of 1 keeps the loop moving when that list is empty.
            i += std::max<std::size_t>(b.ancestorIndices.size(), 1);
        }
    }
    return false;
}

bool Vole::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    const bool eraser = state.isEraserSelected();
    // Without the eraser only a walking or eating vole takes a click; the eraser reaches it in any
    // state.
    if (this->state != State::Walking && this->state != State::Eating && !eraser) return false;
    constexpr float kReach = 35.0f;
    if (!(position.x - kReach < point.x && point.x < position.x + kReach && position.y - kReach < point.y &&
          point.y < position.y + kReach))
        return false;
    if (!eraser && (isUnderwater || isEatingUnderground || this->state == State::Captured)) return false;
    // A test answers before anything is marked or changed.
    if (testOnly) return true;
    if (ClickWithEraser(state, EntityType::Vole, *this) == EraserClick::Removed) return true;
    // The eraser's second click on a vole already marked goes on as a plain click would, but only a
    // vole on the ground can start a shaft.
    if (this->state != State::Walking && this->state != State::Eating) return true;
    digStartPos = position;
    this->state = State::DiggingDown;
    LOG_DEBUG("Vole started digging at ({:.0f}, {:.0f}) when clicked", position.x, position.y);
    return true;
}

// Ends whatever the vole was doing, a shaft or a capture included, and lets it fall from rest. The
// captor is not told here.
void Vole::setPosition(TreeGameState& state, const vec2& point) {
    position = point;
    this->state = State::Falling;
    lastStateSwitchTime = state.world.t;
    depth = 0.0f;
    velocityY = 0.0f;
    captorEntityId = 0;
    captorEntityType = EntityType::None;
}

void Vole::setHunter(TreeGameState& state, EntityType hunterType, uint64_t hunterId) {
    // The old captor must be released while the captor fields still name it, so this comes before
    // they are overwritten.
    if (this->state == State::Captured) {
        EntityVectorV2& voles = state.world.container<Vole>(EntityType::Vole);
        ReleaseFromOldCaptor(state, captorEntityType, captorEntityId, EntityType::Vole,
                             IdIfContained<Vole>(voles, *this));
    }
    captorEntityId = hunterId;
    captorEntityType = hunterType;
    this->state = State::Captured;
}

bool Vole::canBeHunted(TreeGameState&) {
    return state != State::Captured;
}

// The cast is unchecked, so callers must pass a vole.
bool VoleIsDigging(const Entity& entity) {
    return static_cast<const Vole&>(entity).isDigging();
}

bool VoleWorksUnderground(const Entity& entity) {
    return static_cast<const Vole&>(entity).isUnderground();
}

void CheckVolesAfterLoading(TreeGameState& state) {
    EntityVectorV2& voles = state.world.untypedContainer(EntityType::Vole);
    if (!voles.holdsClass<Vole>()) return;
    for (int i = 0; i < voles.size(); ++i) {
        Vole& vole = voles.at<Vole>(i);
        // A vole with even one trace of a capture is checked, such as the state without an id.
        // Only an owl or an eagle counts as captor, so a new kind of captor must be added to the
        // list below, or its voles would be dropped after loading.
        if (vole.captorEntityType == EntityType::None && vole.captorEntityId == 0 &&
            vole.state != Vole::State::Captured)
            continue;
        if (!KeepLivingReference(state, vole.captorEntityType, vole.captorEntityId,
                                 {EntityType::Owl, EntityType::Eagle}, "captor of a vole"))
            vole.setPosition(state, vole.position);
    }
}

} // namespace Process
