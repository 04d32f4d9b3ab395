/*
 * Runs the bird as a state machine that takes one step per update. A search picks a tree and a
 * spot on it, flight carries the bird there, and bouts of pecking alternate with pauses until its
 * stay runs out or a hole is made, which starts the next search. The chosen tree, branch and
 * offset are shared: the search writes them, and the flight, peck, pause and hole steps read them.
 * A step sets the position before it poses the mesh, because the pose hangs on the position, and
 * the bounds are worked out last from that pose.
 */
#include "entities/birds/Woodpecker.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "audio/AudioManager.h"
#include "base/Log.h"
#include "entities/AnimalKit.h"
#include "entities/birds/BirdAloft.h"
#include "entities/birds/FlyingBird.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/WaterBody.h"
#include "entities/trees/LivingTrees.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeHole.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"
#include "serialization/EntityNames.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace Process {

namespace {

using T = EntityType;
using PeckerState = Woodpecker::State;

constexpr float kPeckerSpeed = 330.0f;
// Within this many steps' flight of its spot it has arrived.
constexpr float kPeckerArrivalSteps = 676.5f / kPeckerSpeed;
// The aimless aim point lies this far ahead in x and the cruise height above the ground, so the
// bird climbs while it moves forward.
constexpr float kPeckerAimlessLookAhead = 600.0f;
// Kept shorter than the distance beyond which it cruises: at 1001 from the tree the aim is 700
// ahead and still short of the spot, so cruising never aims past it.
constexpr float kPeckerCruiseLookAhead = 700.0f;
constexpr float kPeckerCruiseHeight = 750.0f;
// Farther than this from its tree in x, it cruises at height rather than heading straight for it.
constexpr float kPeckerCruiseBeyond = 1000.0f;
constexpr float kPeckerFloorClearance = 20.0f;
// The stretch either side of it over which it keeps a bound on the ground.
constexpr float kPeckerGroundReach = 128.0f;
constexpr vec2 kPeckerAimlessSeconds{1.0f, 2.0f};
// Drawn once on arrival for the whole stay, not for each bout.
constexpr vec2 kPeckerStaySeconds{8.0f, 16.0f};
constexpr vec2 kPeckerPauseSeconds{1.0f, 2.0f};
constexpr int32_t kPeckerFewestPecks = 3;
constexpr int32_t kPeckerMostPecks = 5;
// A bout starts with the head a tenth of the way into its peck.
constexpr float kPeckerHeadStart = 0.1f;
// Where it may cling: a steep stretch at least this far above the tree's foot, at least this wide, and
// not so near the branch's tip; on the stem, not within this of a pond's surface.
constexpr float kPeckerLowestSpot = 300.0f;
constexpr float kPeckerThinnestWood = 15.0f;
constexpr float kPeckerTipMargin = 10.0f;
constexpr float kPeckerWaterClearance = 50.0f;
// Added around the posed mesh, and used alone as a 20 by 20 box about the position when there is
// no pose to measure.
constexpr float kPeckerBoundsMargin = 10.0f;
constexpr vec2 kPeckerTextOffset{-10.0f, -22.0f};
constexpr float kPeckerHealthPerHole = 0.01f;

EntityVectorV2& Peckers(TreeGameState& state) {
    return state.world.container<Woodpecker>(T::Woodpecker);
}

// A candidate spot: a branch of the chosen tree and an arc length along it. Kept between searches.
struct PeckerSpot {
    uint64_t branchId = 0;
    float offset = 0.0f;
};
std::vector<PeckerSpot>& PeckerSpots() {
    // Cleared before every search, so nothing of one search reaches the next: no reset needed.
    static std::vector<PeckerSpot> spots;
    return spots;
}

// Heights grow downwards, so a point too near the water, or under it, has the larger sum. With a
// surface at 100, a point at 40 gives 90 and passes, while one at 60 gives 110 and is refused. The
// pond's two end points themselves do not count as over it.
bool PeckerSpotOverWater(TreeGameState& state, vec2 point) {
    for (const WaterBody& water : state.world.entityVector<WaterBody>(T::WaterBody)) {
        if (water.positionWest.x < point.x && point.x < water.positionEast.x &&
            point.y + kPeckerWaterClearance > water.surfaceY)
            return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Spawn, click, move and capture
// ---------------------------------------------------------------------------------------------------

bool Woodpecker::Spawn(TreeGameState& state, bool fromAnimalList, const vec2&, float) {
    // The mesh is checked before anything is drawn or added: a bird that cannot be posed is not placed,
    // and so not paid for.
    Mesh dressed;
    int32_t root = -1;
    if (!DressAloftMesh(state, kMeshFile, 1.0f, "woodpecker", kMeshAnimations, dressed, root)) return false;

    const vec2 at = AloftSpawnPoint(state, fromAnimalList, state.parameters.animals.woodpecker.info);
    Woodpecker& bird = Peckers(state).addEntity<Woodpecker>();
    bird.position = at;
    bird.mesh = std::move(dressed);
    // The last state is still None, so the first update sees a change of state and the flight
    // chooses its tree then.
    bird.currentState = PeckerState::FlyingToTree;
    bird.directionX = state.world.random.chance(0.5f) ? 1.0f : -1.0f;
    bird.rootJointI = root;
    // The pose reads the mesh, the root joint and the position, so it comes after all three are
    // set. The bounds below are only a box about the point until the first update measures the
    // mesh.
    bird.pose(0, 0.0f);
    bird.boundsMin = at - vec2(kPeckerBoundsMargin);
    bird.boundsMax = at + vec2(kPeckerBoundsMargin);
    return true;
}

bool Woodpecker::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    const bool inside =
        boundsMin.x < point.x && point.x < boundsMax.x && boundsMin.y < point.y && point.y < boundsMax.y;
    if (!inside) return false;
    // In a hunter's talons only the eraser reaches it.
    if (currentState == PeckerState::Captured && !state.isEraserSelected()) return false;
    // A test must leave the bird as it was, so it answers before the eraser or the hole is
    // considered.
    if (testOnly) return true;
    // Once the eraser has removed the bird, nothing here touches its members again.
    if (ClickWithEraser(state, T::Woodpecker, *this) == EraserClick::Removed) return true;
    if (currentState == PeckerState::Pecking || currentState == PeckerState::RecoveringFromPecking) {
        // A click's hole uses none of the yearly allowance; a paused bird starts a new bout for it.
        currentState = PeckerState::Pecking;
        timeToCreateHole = true;
        LOG_DEBUG("A Woodpecker was clicked at its tree: its bout ends with a hole");
    }
    return true;
}

// Serves both a move by the player and a release from a captor. The old target is left in place,
// since the flight's first step clears it. A hole still due is kept for the next tree.
void Woodpecker::setPosition(TreeGameState&, const vec2& point) {
    position = point;
    currentState = PeckerState::FindingNewTree;
    captorEntityType = T::None;
    captorEntityId = 0;
}

// A bird taken from one hunter by another is first let go by the old one, if that one still lives
// and the bird has an id in its container. The new captor is written afterwards, so it stands
// whatever the release changed.
void Woodpecker::setHunter(TreeGameState& state, EntityType hunterType, uint64_t hunterId) {
    if (currentState == PeckerState::Captured) {
        const uint64_t selfId = IdIfContained<Woodpecker>(Peckers(state), *this);
        if (Entity* previous = FindLiving(state, captorEntityType, captorEntityId);
            previous != nullptr && selfId != 0)
            previous->releaseTarget(state, T::Woodpecker, selfId);
    }
    captorEntityType = hunterType;
    captorEntityId = hunterId;
    currentState = PeckerState::Captured;
}

bool Woodpecker::canBeHunted(TreeGameState&) {
    return currentState != PeckerState::Captured;
}

// ---------------------------------------------------------------------------------------------------
// One step
// ---------------------------------------------------------------------------------------------------

void Woodpecker::update(TreeGameState& state) {
    // A change made during a step is noticed here at the next one, so each state gets exactly one
    // first step per entry, in which it draws its times and clears its counters. The switch time
    // must be set before the state runs, because the pause measures from it.
    const bool first = currentState != lastState;
    if (first) lastStateSwitchT = state.world.t;
    lastState = currentState;

    switch (currentState) {
    // Nothing leaves this state from within; only a move or a capture gets the bird going again.
    case PeckerState::None:
        break;
    // Taking one step here makes the last state differ from FlyingToTree. A flight that lost its
    // tree thus counts as newly begun and chooses again, which it would not do if it stayed in its
    // own state.
    case PeckerState::FindingNewTree:
        currentState = PeckerState::FlyingToTree;
        break;
    case PeckerState::FlyingAimlessly:
        flyAimlessly(state, first);
        break;
    case PeckerState::FlyingToTree:
        flyToTree(state, first);
        break;
    case PeckerState::Pecking:
        peck(state, first);
        break;
    case PeckerState::RecoveringFromPecking:
        recover(state, first);
        break;
    case PeckerState::Captured:
        flap(state);
        // The captor is gone, so the bird is freed where it is and looks for a tree.
        if (FindLiving(state, captorEntityType, captorEntityId) == nullptr) setPosition(state, position);
        break;
    }

    // A mesh that cannot be posed (a damaged save the reader could not mend) keeps point bounds.
    if (!IsRootJoint(mesh, rootJointI)) {
        boundsMin = position - vec2(kPeckerBoundsMargin);
        boundsMax = position + vec2(kPeckerBoundsMargin);
        return;
    }
    vec2 low, high;
    // The mesh is modelled facing west, so the bounds are told when the bird faces east and is
    // drawn mirrored.
    KeptPosedVertexBounds(mesh, position, directionX > 0.0f, posedBounds, low, high);
    boundsMin = low - vec2(kPeckerBoundsMargin);
    boundsMax = high + vec2(kPeckerBoundsMargin);
}

float Woodpecker::pose(int32_t animation, float time) {
    if (!IsRootJoint(mesh, rootJointI)) return 0.0f;
    // Each cycle plays from the rest joints and is then hung on the body, so nothing drifts from one
    // step to the next.
    mesh.pose = mesh.joints;
    const float frame = mesh.applyAnimation(animation, time, true, false, false, 0.0f);
    // The shift is taken from the root's rest place, not its animated one, so any movement the
    // animation gives the root is kept. With the rest root at (10, 20) and the bird at (110, 220),
    // the pose moves by (100, 200).
    ShiftPose(mesh, position - mesh.joints[static_cast<std::size_t>(rootJointI)].position);
    return frame;
}

void Woodpecker::flap(TreeGameState& state) {
    flapT += state.stepLength;
    pose(0, flapT);
}

vec2 Woodpecker::targetPoint(TreeGameState& state, vec2& direction) const {
    // The tree and branch are looked up at each call, so the spot follows a branch that moves or
    // grows. Callers must test x against the largest float before using the result.
    return TreeHole::positionOnBranch(state, direction, targetTreeType, targetTreeId, targetBranchId,
                                      targetBranchOffset, holeNormalizedPositionX);
}

void Woodpecker::flyAimlessly(TreeGameState& state, bool first) {
    const float dt = state.stepLength;
    if (first) nextHuntT = state.world.t + state.world.random.uniformIn(kPeckerAimlessSeconds);
    const float g0 = FlightGroundY(state, position.x);
    const float aheadX = position.x + kPeckerAimlessLookAhead * directionX;
    // The smaller y is the higher ground, so the bird clears a rise whether it lies ahead or
    // below.
    const vec2 aim(aheadX, std::min(FlightGroundY(state, aheadX), g0) - kPeckerCruiseHeight);
    position = FlyTowards(position, aim, kPeckerSpeed, dt);
    position.y = std::min(position.y, g0);

    const DynamicEntityInfo& range = state.parameters.animals.woodpecker.info.dynamicInfo;
    // Only a bird heading outwards is turned and set 1 inside the edge; one already flying back in
    // from beyond it is left alone.
    if (position.x >= range.habitatEdgeEast && directionX > 0.0f) {
        directionX = -1.0f;
        position.x = range.habitatEdgeEast - 1.0f;
    }
    if (position.x <= range.habitatEdgeWest && directionX < 0.0f) {
        directionX = 1.0f;
        position.x = range.habitatEdgeWest + 1.0f;
    }
    flap(state);
    if (nextHuntT < state.world.t) currentState = PeckerState::FindingNewTree;
}

void Woodpecker::chooseTarget(TreeGameState& state) {
    int32_t trees = 0;
    ForEachTreeWithId(state.world, [&](EntityType, uint64_t, Tree&) { ++trees; });
    // Without trees the range for the draw would be 0 to -1. The target stays None, and the flight
    // turns aimless.
    if (trees == 0) return;
    const int32_t k = state.world.random.intRange(0, trees - 1);

    std::vector<PeckerSpot>& spots = PeckerSpots();
    spots.clear();
    EntityType chosenType = T::None;
    uint64_t chosenId = 0;
    int32_t seen = 0;
    // The second walk must meet the trees in the same order as the count did, so that the k-th is
    // the one drawn. Drawing the tree first keeps a tree with many steep stretches from being
    // chosen more often for them.
    ForEachTreeWithId(state.world, [&](EntityType type, uint64_t id, Tree& tree) {
        if (seen++ != k) return;
        chosenType = type;
        chosenId = id;
        for (int b = 0; b < tree.treeBranches.size(); ++b) {
            const Branch& branch = tree.treeBranches[b];
            // The segment starts are read straight after this, so they must be up to date with the
            // path.
            branch.targetPath.updateSegmentsIfNeeded();
            const std::vector<PathPoint>& starts = branch.targetPath.segmentStarts();
            for (std::size_t i = 1; i < starts.size(); ++i) {
                const vec2 p = starts[i].position;
                const vec2 before = starts[i - 1].position;
                const float s = starts[i].distance;
                // Distances grow along the path, so every later point would be too near the tip as
                // well.
                if (s > branch.length - kPeckerTipMargin) break;
                // Steep means at least as much rise as run: 3 across and 4 up passes, 5 across and
                // 4 up does not.
                const bool steep = std::abs(p.x - before.x) <= std::abs(p.y - before.y);
                if (std::abs(p.y - tree.position.y) < kPeckerLowestSpot || !steep) continue;
                // The first place that is too thin ends the search of this branch, whereas a low
                // or gently sloping point is only skipped.
                if (branch.widthAtOffset(s) < kPeckerThinnestWood) break;
                if (b == 0 && PeckerSpotOverWater(state, p)) continue;
                // The branch is kept by id, not by index, because the target is looked up again at
                // later steps.
                spots.push_back({tree.treeBranches.idOfEntityAtIndex(b), s});
            }
        }
    });
    if (spots.empty()) return;
    const int32_t pick = state.world.random.intRange(0, static_cast<int32_t>(spots.size()) - 1);
    const PeckerSpot& spot =
        spots[static_cast<std::size_t>(std::clamp<int32_t>(pick, 0, static_cast<int32_t>(spots.size()) - 1))];
    targetTreeType = chosenType;
    targetTreeId = chosenId;
    targetBranchId = spot.branchId;
    targetBranchOffset = spot.offset;
    holeNormalizedPositionX = 0.5f;
}

void Woodpecker::flyToTree(TreeGameState& state, bool first) {
    const float dt = state.stepLength;
    if (first) {
        // The old target must be cleared before the search: a search that finds nothing writes
        // nothing, and None is then the sign that it failed.
        flapT = 0.0f;
        targetTreeType = T::None;
        targetTreeId = 0;
        targetBranchId = 0;
        targetBranchOffset = 0.0f;
        chooseTarget(state);
    }
    // With no tree or no fitting spot it flies about for 1 to 2 seconds before it tries again,
    // instead of searching at every step.
    if (targetTreeType == T::None) {
        currentState = PeckerState::FlyingAimlessly;
        return;
    }
    vec2 along(0.0f, -1.0f);
    const vec2 spot = targetPoint(state, along);
    if (spot.x == FLT_MAX) {
        currentState = PeckerState::FindingNewTree;
        return;
    }
    directionX = spot.x > position.x ? 1.0f : -1.0f;

    vec2 aim = spot;
    const float c = std::abs(spot.x - position.x);
    if (c > kPeckerCruiseBeyond) {
        const float spotHeight = FlightGroundY(state, spot.x) - spot.y;
        const float height = ApproachHeight(kPeckerCruiseHeight, spotHeight, c);
        const float a = position.x + kPeckerCruiseLookAhead * directionX;
        aim = vec2(a, std::min(FlightGroundY(state, a), FlightGroundY(state, position.x)) - height);
        // Steep ground ahead halves the distance to the aim but keeps its height, so the bird
        // climbs more sharply: 700 ahead becomes 350.
        if (state.world.ground().isSteepAt(a)) aim.x = (a + position.x) * 0.5f;
    }
    position = FlyTowards(position, aim, kPeckerSpeed, dt);

    // The reach grows with the step so that a long step cannot carry the bird back and forth
    // across the spot. It is 676.5 times the step length, about 11.3 at 60 steps a second, where
    // one step flies 5.5.
    if (glm::length(spot - position) < kPeckerArrivalSteps * kPeckerSpeed * dt) {
        directionX = along.x > 0.0f ? 1.0f : -1.0f;
        // Arriving at 100 with 12 drawn gives 112: a bout that ends at 111 is followed by a pause,
        // one that ends at 113 by departure. A bout under way is always finished first.
        nextFlyT = state.world.t + state.world.random.uniformIn(kPeckerStaySeconds);
        currentState = PeckerState::Pecking;
        LOG_DEBUG("A Woodpecker reached its spot on a {:s} at ({:.0f}, {:.0f})",
                  EntityTypeToString(targetTreeType), spot.x, spot.y);
    }
    // This may lift the bird off a low spot on the arrival step; the first peck puts it back
    // exactly on the spot.
    position.y =
        HeightKeptAboveFloor(state, position, kPeckerFloorClearance, true, groundBound, kPeckerGroundReach);
    flap(state);
}

void Woodpecker::peck(TreeGameState& state, bool first) {
    const float cycle = mesh.animationDuration(1);
    EntityInfo& kind = state.parameters.animals.woodpecker.info;
    if (first) {
        // The progress must start from zero, or a value left by an earlier bout could look like a
        // drop and count as a peck.
        peckCount = 0;
        peckAnimationProgress = 0.0f;
        peckT = kPeckerHeadStart * cycle;
        targetPeckCount = state.world.random.intRange(kPeckerFewestPecks, kPeckerMostPecks);
        // An automatic hole takes its share of the allowance when the bout starts, whatever follows.
        if (!timeToCreateHole && UseAutoActivity(kind)) timeToCreateHole = true;
    }
    vec2 along(0.0f, -1.0f);
    const vec2 spot = targetPoint(state, along);
    // A hole still due is not cancelled here. It carries over to the next tree, and the allowance
    // is not charged for it again.
    if (spot.x == FLT_MAX) {
        currentState = PeckerState::FindingNewTree;
        return;
    }
    position = spot;

    const float before = peckAnimationProgress;
    const float frame = pose(1, peckT);
    const float frames = IsRootJoint(mesh, rootJointI) && mesh.animations.size() > 1
                             ? static_cast<float>(mesh.animations[1].durationInFrames)
                             : 0.0f;
    // A mesh without a playable peck (a damaged save) counts a peck every step rather than never.
    peckAnimationProgress = frames > 0.0f && cycle > 0.0f ? frame / frames : 0.0f;
    // The progress falls only when the cycle wraps, for example from 0.95 to 0.03, and that is the
    // knock. As a bout starts a tenth of the way in, its first peck comes after about nine tenths
    // of a cycle.
    if (peckAnimationProgress < before || !(cycle > 0.0f)) {
        // The bounds are still those of the previous step, since they are renewed only after the
        // state has run.
        if (state.audio != nullptr && state.isRectOnScreen(boundsMin, boundsMax))
            state.audio->playWoodpecker(state);
        peckCount += 1;
        if (!timeToCreateHole)
            state.registerBPGainedFromActivity(1, T::Woodpecker, Activity::Peck, targetTreeType, false,
                                               position + kPeckerTextOffset, 0.5f);
    }
    peckT += state.stepLength;
    // A click in mid-bout takes effect here: with two pecks already counted the hole is made in
    // this very step, with none it waits for the first.
    if (timeToCreateHole) targetPeckCount = 1;

    if (peckCount < targetPeckCount) return;
    if (nextFlyT >= state.world.t && !timeToCreateHole) {
        currentState = PeckerState::RecoveringFromPecking;
        return;
    }
    // The target fields are not cleared by this change of state, so the hole can still read its
    // tree and branch from them.
    currentState = PeckerState::FindingNewTree;
    if (timeToCreateHole) makeHole(state);
}

void Woodpecker::makeHole(TreeGameState& state) {
    state.registerBPGainedFromActivity(50, T::Woodpecker, Activity::CreateHole, targetTreeType, false,
                                       position + kPeckerTextOffset, 1.5f);
    timeToCreateHole = false;
    // The hole goes into another container than the birds', so adding it does not move this bird.
    // It takes over the bird's own target, which places it exactly where the bird pecks.
    TreeHole& hole = state.world.container<TreeHole>(T::TreeHole).addEntity<TreeHole>();
    hole.treeEntityType = targetTreeType;
    hole.treeEntityId = targetTreeId;
    hole.targetBranchId = targetBranchId;
    hole.targetBranchOffset = targetBranchOffset;
    hole.holeNormalizedPositionX = holeNormalizedPositionX;
    hole.position = position;
    hole.boundsMin = hole.boundsMax = position;
    hole.generateOutline(state);
    if (Tree* tree = FindTree(state.world, targetTreeType, targetTreeId))
        tree->health -= kPeckerHealthPerHole;
    LOG_DEBUG("A Woodpecker made a hole in a {:s} at ({:.0f}, {:.0f})", EntityTypeToString(targetTreeType),
              position.x, position.y);
}

void Woodpecker::recover(TreeGameState& state, bool first) {
    if (first) peckRecoveryTime = state.world.random.uniformIn(kPeckerPauseSeconds);
    vec2 along(0.0f, -1.0f);
    const vec2 spot = targetPoint(state, along);
    if (spot.x == FLT_MAX) {
        currentState = PeckerState::FindingNewTree;
        return;
    }
    position = spot;
    // The head is held at the point where a bout begins, so the next bout starts without a jump.
    const float frame = pose(1, kPeckerHeadStart * mesh.animationDuration(1));
    const float frames =
        mesh.animations.size() > 1 ? static_cast<float>(mesh.animations[1].durationInFrames) : 0.0f;
    peckAnimationProgress = frames > 0.0f ? frame / frames : 0.0f;
    // Back in Pecking the next step is a first step, which draws a new number of pecks and may
    // claim an automatic hole.
    if (state.world.t - lastStateSwitchT > peckRecoveryTime) currentState = PeckerState::Pecking;
}

// ---------------------------------------------------------------------------------------------------
// State names
// ---------------------------------------------------------------------------------------------------

const char* WoodpeckerStateToString(Woodpecker::State state) {
    // These names are what the saved record holds, so a renamed state would be read back from
    // older saves as None.
    switch (state) {
    case PeckerState::None:
        return "None";
    case PeckerState::FindingNewTree:
        return "FindingNewTree";
    case PeckerState::FlyingAimlessly:
        return "FlyingAimlessly";
    case PeckerState::FlyingToTree:
        return "FlyingToTree";
    case PeckerState::Pecking:
        return "Pecking";
    case PeckerState::RecoveringFromPecking:
        return "RecoveringFromPecking";
    case PeckerState::Captured:
        return "Captured";
    }
    return "Unknown";
}

Woodpecker::State WoodpeckerStateFromString(std::string_view name) {
    // The loop relies on the values running without gaps from 1 to Captured; a state added after
    // it would not be found. An unknown name gives None, in which the bird does nothing.
    for (int32_t value = 1; value <= static_cast<int32_t>(PeckerState::Captured); ++value) {
        const auto state = static_cast<PeckerState>(value);
        if (name == WoodpeckerStateToString(state)) return state;
    }
    return PeckerState::None;
}

} // namespace Process
