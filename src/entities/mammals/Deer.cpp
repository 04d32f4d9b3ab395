/*
 * Runs a deer from spawning through walking, browsing, falling and being carried by a hunter. An
 * update takes one of three paths: a captive hangs from its captor, a falling deer falls, and
 * otherwise the animator moves the mesh and the deer may drop, turn and browse. The posed mesh
 * leads on the walking path, and position is copied back from its root at the end. Losing the
 * captor leads into the fall through setPosition.
 */
#include "entities/mammals/Deer.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "entities/AnimalKit.h"
#include "entities/mammals/Browsing.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/terrain/Ground.h"
#include "model/Achievement.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"

#include <cfloat>

namespace Process {

namespace {

constexpr vec2 kDeerScaleRange{0.52f, 0.57f};
constexpr float kDeerWalkSpeed = 160.0f;
// The feet this far below the water's surface: the deer swims, ignores steep steps and only the eraser
// reaches it.
constexpr float kDeerDeepWater = 120.0f;

} // namespace

const BrowserKind& Deer::Kind() {
    static const BrowserKind kind = [] {
        BrowserKind k;
        k.type = EntityType::Deer;
        k.chewsWhenNoseOnScreen = true;
        k.droppingAlong = 1.3f;
        k.droppingAcross = 0.5f;
        k.droppingSize = 0.34f;
        k.droppingPoints = 1;
        return k;
    }();
    return kind;
}

const WalkerBox& Deer::Box() {
    static const WalkerBox box{-160.0f, 200.0f, -200.0f, 160.0f, 330.0f};
    return box;
}

vec2 Deer::spawnRange(TreeGameState& state, int excluded) {
    return WalkerSpawnRange(state, EntityType::Deer, excluded);
}

bool Deer::Spawn(TreeGameState& state, bool nearCamera, const vec2&, float) {
    const WalkerSpawn spawn = ChooseWalkerSpawn(state, SpawnCoin::HeadsFacesWest, nearCamera,
                                                [&state] { return spawnRange(state, 0); });
    Deer& deer = state.world.container<Deer>(EntityType::Deer).addEntity<Deer>();
    deer.directionX = spawn.direction;
    deer.scale = state.world.random.uniformIn(kDeerScaleRange);
    // The mesh is dressed before the animator is set up from it. The speed carries the direction's
    // sign, so a direction of -1 gives -160.
    DressWalker(state, deer.mesh, kMeshFile, deer.scale, spawn.direction);
    deer.animator.setup(deer.mesh, state.world.ground().path, spawn.pathOffset);
    deer.animator.speed = spawn.direction * kDeerWalkSpeed;
    return true;
}

void Deer::update(TreeGameState& state) {
    const float t = state.world.t;
    const float dt = state.stepLength;
    const Path& ground = state.world.ground().path;

    // Tested before falling, so a captor overrides a fall. A captive neither walks, browses nor
    // drops by itself; once it can no longer hang, it starts falling from where it is.
    if (captorEntityType != EntityType::None) {
        if (!HangFromCaptor(state, mesh, animator, position, captorEntityType, captorEntityId))
            setPosition(state, position);
        return;
    }
    animator.waterSurfaceY = WaterSurfaceUnder(state, position.x);
    if (isFalling) {
        FallStep(state, *this, mesh, animator, fallVelocityY, isFalling);
        SetWalkerBounds(*this, Box(), scale, directionX);
        return;
    }

    animator.update(mesh, ground, dt);
    // The root comes from the pose just advanced, while position still holds the last step's point
    // until the end of the update. The habitat edge is therefore judged by the new place, depth
    // and steepness by the old one.
    const float rootX = PosedRoot(mesh, animator, position).x;
    const bool deep = InDeepWater(animator.waterSurfaceY, position.y, kDeerDeepWater);
    const bool walking = animator.action() == DeerAction::MoveForwards;
    const bool newlySteep =
        NewlySteep(walking && !deep && state.world.ground().isSteepAt(position.x), wasOnSteepSegment);
    // Reported as 0 in the other actions, such as eating, although the animator keeps its own
    // speed.
    speed = walking || animator.action() == DeerAction::MoveToNoseTarget ? animator.speed : 0.0f;
    EntityInfo& info = state.parameters.animals.deer.info;
    const bool mayTurn = walking || animator.action() == DeerAction::Idle;
    const bool turnWanted = mayTurn && (BeyondHabitatEdge(info, directionX, rootX) || newlySteep);

    AutomaticDropping(state, Kind(), info, *this, mesh, animator.waterSurfaceY, timeUntilNextAutoPoop,
                      eatenSeedTreeEntityType);

    // The slot is asked for only when a turn is wanted. The turn comes before browsing so that the
    // search for leaves uses the new facing.
    if (turnWanted && TakeTurnSlot(t, lastDirectionSwitchT)) {
        LogTurn(EntityType::Deer, directionX, !BeyondHabitatEdge(info, directionX, rootX));
        TurnWalker(mesh, animator, directionX);
        animator.startMoving();
    }
    BrowseStep(state, Kind(), *this, mesh, animator, state.parameters.animals.deer.chewingPoints, directionX,
               lastFoodSeekTime, eatenSeedTreeEntityType);

    position = PosedRoot(mesh, animator, position);
    SetWalkerBounds(*this, Box(), scale, directionX);
}

bool Deer::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    const bool deep = InDeepWater(animator.waterSurfaceY, position.y, kDeerDeepWater);
    return WalkerClick(state, EntityType::Deer, *this, mesh, point, testOnly, deep, [&] {
        // Clicks do not pass through update, so a captive can still drop when clicked. The
        // achievement is registered only if the world does not have it yet.
        poop(state, &point);
        if (captorEntityId != 0 && !state.world.hasAchievement(ACH_POOP_WHILE_CAPTURED))
            state.world.registerAchievement(state, ACH_POOP_WHILE_CAPTURED, false);
    });
}

// The dropping takes the remembered seed species and clears it, so the next one carries none until
// the deer eats another seed.
bool Deer::poop(TreeGameState& state, const vec2* clickPoint) {
    return DropDropping(state, Kind(), *this, mesh, eatenSeedTreeEntityType, clickPoint);
}

// Puts the deer at the point and lets it fall from rest; the next update takes the falling path
// because the captor is cleared as well. The captor itself is not told.
void Deer::setPosition(TreeGameState&, const vec2& point) {
    isFalling = true;
    position = point;
    captorEntityId = 0;
    fallVelocityY = 0.0f;
    captorEntityType = EntityType::None;
}

void Deer::setHunter(TreeGameState& state, EntityType hunterType, uint64_t hunterId) {
    // The old captor must be released before the fields are overwritten, since they are what
    // identifies it.
    if (captorEntityType != EntityType::None) {
        EntityVectorV2& deer = state.world.container<Deer>(EntityType::Deer);
        ReleaseFromOldCaptor(state, captorEntityType, captorEntityId, EntityType::Deer,
                             IdIfContained<Deer>(deer, *this));
    }
    captorEntityType = hunterType;
    captorEntityId = hunterId;
    animator.keepIKHandleLengths(mesh);
}

bool Deer::canBeHunted(TreeGameState&) {
    return captorEntityType == EntityType::None;
}

// Run on a loaded world to check each deer's captor, which must be an owl or an eagle. If the
// reference does not hold, the deer falls from its saved position.
void CheckDeerAfterLoading(TreeGameState& state) {
    EntityVectorV2& herd = state.world.untypedContainer(EntityType::Deer);
    if (!herd.holdsClass<Deer>()) return;
    for (int i = 0; i < herd.size(); ++i) {
        Deer& deer = herd.at<Deer>(i);
        // Skipped only when both halves are empty, so a type without an id, or an id without a
        // type, is checked too.
        if (deer.captorEntityType == EntityType::None && deer.captorEntityId == 0) continue;
        if (!KeepLivingReference(state, deer.captorEntityType, deer.captorEntityId,
                                 {EntityType::Owl, EntityType::Eagle}, "captor of a deer"))
            deer.setPosition(state, deer.position);
    }
}

} // namespace Process
