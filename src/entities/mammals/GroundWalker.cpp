/*
 * Holds the steps that walking animals share, from spawning and turning to falling, saving,
 * clicking and drawing, as free functions over an animal's mesh and animator. An animal's place on
 * the ground is a distance along the ground path, so an x is converted before the animator is
 * placed. Facing is kept in three places, the facing value, the sign of the speed and the mirrored
 * mesh, and these must change together. Positions are in world units with y growing downwards, and
 * a water level of FLT_MAX means no water.
 */
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/WalkerBounds.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "animation/Mesh.h"
#include "animation/MeshJson.h"
#include "animation/WalkAnimator.h"
#include "animation/WalkAnimatorRecord.h"
#include "base/Log.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/WaterBody.h"
#include "model/Entity.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"
#include "registry/EntityTypeRecord.h"
#include "serialization/EntityNames.h"
#include "serialization/JsonValues.h"
#include "view/DrawState.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Process {

namespace {

// World units per second squared, positive because y grows downwards.
constexpr float kFallGravity = 800.0f;
constexpr float kFirstStepTime = 1.0f / 60.0f;
// A new animal bought in the panel stands this near the middle of the view.
constexpr float kNearCamera = 100.0f;

} // namespace

// ---------------------------------------------------------------------------------------------------
// Spawning
// ---------------------------------------------------------------------------------------------------

vec2 WalkerSpawnRange(TreeGameState& state, EntityType type, int excluded) {
    const float west = state.unlockedWorldWest();
    const float east = state.unlockedWorldEast();
    const EntityTypeRecord& record = state.entityTypeRecord(type);
    const int n = record.hasNoContainer ? 0 : state.world.untypedContainer(type).size();
    // With nobody left to choose from, the whole unlocked world is the range.
    if (n <= excluded) return vec2(west, east);
    // The last `excluded` animals are kept out of the draw: with 5 animals and 2 excluded, the
    // index lies between 0 and 2. This keeps newly added ones from being picked as the neighbour.
    const int chosen = state.world.random.intRange(0, n - excluded - 1);
    const float x = record.begin().entityAt(chosen)->position.x;
    const vec2 range = state.world.ground().walkableRangeAt(state, x);
    // The ground found no stretch to either side of x. A range of 100 units each way, cut at the
    // unlocked borders, stands in for it.
    if (range.x == x && range.y == x) return vec2(std::max(x - 100.0f, west), std::min(x + 100.0f, east));
    return range;
}

WalkerSpawn ChooseWalkerSpawn(TreeGameState& state, SpawnCoin coin, bool nearCamera,
                              const std::function<vec2()>& area, NearCameraDraw nearDraw) {
    Random& random = state.world.random;
    WalkerSpawn spawn;
    // The coin only says which way heads counts; either way one draw is taken and both directions
    // are equally likely.
    const float heads = coin == SpawnCoin::HeadsFacesWest ? -1.0f : 1.0f;
    spawn.direction = random.chance(0.5f) ? heads : -heads;
    // With NearCameraDraw::Always the number is drawn even when it goes unused, so the generator
    // advances as it would for a spawn near the camera.
    if (nearCamera || nearDraw == NearCameraDraw::Always) {
        const float near = state.clampToWorldX().x + random.uniform(-kNearCamera, kNearCamera);
        if (nearCamera) spawn.x = near;
    }
    // The area is asked for only here, after the near draw; any random draws of its own therefore
    // come later in the sequence.
    if (!nearCamera) spawn.x = random.uniformIn(area());
    vec2 onGround(0.0f);
    // Only the distance along the path is kept; the point found on the ground is dropped.
    state.world.ground().path.sampleWithDistance(vec2(spawn.x, 0.0f), onGround, spawn.pathOffset);
    return spawn;
}

float MeshFacing(const Mesh& mesh) {
    const int32_t root = mesh.rootJointIndex();
    const int32_t nose = mesh.jointIndex("Nose");
    // Without a root or a nose the mesh counts as facing west.
    if (root < 0 || nose < 0) return -1.0f;
    return mesh.joints[static_cast<std::size_t>(nose)].position.x >
                   mesh.joints[static_cast<std::size_t>(root)].position.x
               ? 1.0f
               : -1.0f;
}

void DressWalker(TreeGameState& state, Mesh& mesh, const char* meshFile, float scale, float direction) {
    mesh = state.loadMesh(meshFile, 1.0f);
    mesh.scaleUniform(scale);
    // The comparison is exact, so the direction must be 1 or -1. A mesh modelled facing west (-1)
    // is mirrored for 1 and left alone for -1.
    if (MeshFacing(mesh) != direction) mesh.mirrorX();
}

// ---------------------------------------------------------------------------------------------------
// Water
// ---------------------------------------------------------------------------------------------------

float WaterSurfaceUnder(TreeGameState& state, float x) {
    EntityVectorV2& water = state.world.untypedContainer(EntityType::WaterBody);
    if (!water.holdsClass<WaterBody>()) return FLT_MAX;
    // Every walker asks this every step: the class is checked once above, not again for each lake.
    const WaterBody* const first = water.begin<WaterBody>();
    const WaterBody* const last = first + water.size();
    for (const WaterBody* body = first; body != last; ++body) {
        // Both shores count as water, and where lakes overlap the first in the container decides.
        if (body->positionWest.x <= x && x <= body->positionEast.x) return body->surfaceY;
    }
    return FLT_MAX;
}

bool InDeepWater(float waterSurfaceY, float y, float depth) {
    // Larger y is lower: with the surface at 500 and a depth of 85, feet at 585 are in deep water
    // and feet at 584 are not.
    return waterSurfaceY != FLT_MAX && waterSurfaceY + depth <= y;
}

// ---------------------------------------------------------------------------------------------------
// Turning, bounds, placing
// ---------------------------------------------------------------------------------------------------

void TurnWalker(Mesh& mesh, WalkAnimator& animator, float& facing) {
    // Facing, speed and mesh flip together; leaving one out would have the animal walk backwards
    // or look the wrong way. Leg movements under way belong to the old direction and are dropped.
    facing = -facing;
    animator.speed = -animator.speed;
    mesh.mirrorX();
    animator._legMovements.clear();
}

void LogTurn(EntityType type, float facingBefore, bool atSteepStep) {
    LOG_DEBUG("{:s} turned at {:s}", EntityTypeToString(type),
              atSteepStep           ? "a steep step"
              : facingBefore > 0.0f ? "the east edge of its habitat"
                                    : "the west edge of its habitat");
}

void SetWalkerBounds(Entity& animal, const WalkerBox& box, float scale, float facing) {
    const vec2 p = animal.position;
    // The box may reach differently ahead and behind, so it has a pair of x limits for each
    // facing. A facing of 0 takes the east pair.
    const float lo = facing >= 0.0f ? box.eastMin : box.westMin;
    const float hi = facing >= 0.0f ? box.eastMax : box.westMax;
    animal.boundsMin = vec2(p.x + lo * scale, p.y - box.height * scale);
    animal.boundsMax = vec2(p.x + hi * scale, p.y);
}

void MovePoseTo(Mesh& mesh, const WalkAnimator& animator, vec2 root) {
    // Legs still due are solved first, so that the pose is complete before it is measured and
    // moved.
    mesh.solveDueLegs();
    // The whole pose moves by one shift and keeps its shape: a root at (100, 200) sent to (130,
    // 180) moves each joint by (30, -20).
    const vec2 shift = root - PosedRoot(mesh, animator, root);
    for (Joint& joint : mesh.pose)
        joint.position += shift;
}

void PlaceWalkerOnGround(TreeGameState& state, Mesh& mesh, WalkAnimator& animator, float x) {
    if (!animator.error.empty()) return; // its mesh could not be bound: nothing to stand
    animator.digY = FLT_MAX;             // put down, a digger walks on the ground again
    float offset = 0.0f;
    state.world.ground().path.pointAtXWithDistance(x, offset);
    // Given a fixed sixtieth of a second, not the world's step length, so placing does not depend
    // on the current step.
    animator.stepTo(mesh, state.world.ground().path, offset, true, kFirstStepTime);
}

void ShiftWalkAnimator(WalkAnimator& animator, float delta, float from) {
    for (float* offset :
         {&animator._pathOffset, &animator._targetNosePathOffset, &animator._startNosePathOffset})
        if (*offset >= from) *offset += delta;
}

EntityVectorV2& WalkersContainer(TreeGameState& state, EntityType type) {
    return state.world.untypedContainer(type);
}

// ---------------------------------------------------------------------------------------------------
// Falling and carried
// ---------------------------------------------------------------------------------------------------

bool FallStep(TreeGameState& state, Entity& animal, Mesh& mesh, WalkAnimator& animator, float& fallVelocityY,
              bool& isFalling) {
    const float dt = state.stepLength;
    // The velocity grows before it is used: from rest, a step of 1/60 s gives about 13.3 units per
    // second and a fall of about 0.22 units.
    fallVelocityY += kFallGravity * dt;
    animal.position.y += fallVelocityY * dt;
    const Ground& ground = state.world.ground();
    // A surface with the larger y is still below the animal, so it goes on falling and only its
    // pose follows.
    if (ground.surfaceHeightAt(state, animal.position.x) > animal.position.y) {
        MovePoseTo(mesh, animator, animal.position);
        return true;
    }
    // Landing clears the old leg movements and starts the walk before placing the animal. The
    // update in the same step then gives it a walking pose at once.
    isFalling = false;
    animator._legMovements.clear();
    animator.startMoving();
    PlaceWalkerOnGround(state, mesh, animator, animal.position.x);
    animator.update(mesh, ground.path, dt);
    return false;
}

bool HangFromCaptor(TreeGameState& state, Mesh& mesh, const WalkAnimator& animator, vec2 position,
                    EntityType captorType, uint64_t captorId) {
    // Without a living captor nothing is moved, and false tells the caller that the animal no
    // longer hangs.
    if (FindLiving(state, captorType, captorId) == nullptr) return false;
    MovePoseTo(mesh, animator, position);
    return true;
}

void ReleaseFromOldCaptor(TreeGameState& state, EntityType captorType, uint64_t captorId, EntityType selfType,
                          uint64_t selfId) {
    // The captor may be gone by now; then there is nobody to tell.
    if (Entity* captor = FindLiving(state, captorType, captorId))
        captor->releaseTarget(state, selfType, selfId);
}

// ---------------------------------------------------------------------------------------------------
// Saved records
// ---------------------------------------------------------------------------------------------------

void WriteWalkerBody(JSONValue& record, const WalkAnimator& animator, const Mesh& mesh,
                     JSONAllocator& allocator, TreeGameState& state) {
    AddMember(record, "animator", animator.JSONRepresentation(allocator, state), allocator);
    AddMember(record, "mesh", MeshToJSON(mesh, allocator), allocator);
}

void ReadWalkerBody(const JSONValue& record, WalkAnimator& animator, Mesh& mesh, TreeGameState& state,
                    const char* meshFile, float scale, float facing, vec2 position) {
    // The mesh is read before the animator, because the animator's record is read against it.
    ReadWalkerMesh(record, mesh, state, meshFile, scale, facing);
    if (const JSONValue* saved = FindMember(record, "animator")) {
        const Path& ground = state.world.ground().path;
        // The reader is also given the path distance under the saved x.
        ReadWalkAnimatorRecord(animator, *saved, mesh, ground, ground.distanceAtX(position.x));
    }
}

void ReadWalkerMesh(const JSONValue& record, Mesh& mesh, TreeGameState& state, const char* meshFile,
                    float scale, float facing) {
    if (const JSONValue* saved = FindMember(record, "mesh")) {
        // Only a mesh that is present but unreadable is replaced; a record without the key leaves
        // the mesh as it is.
        if (std::string error = MeshFromJSON(*saved, mesh); !error.empty()) {
            LOG_ERROR("Dropped the saved mesh of an animal ({:s}): {:s}; it is dressed afresh", meshFile,
                      error);
            // A scale that is zero, negative or not finite becomes 1, and the facing is brought to
            // exactly 1 or -1, as the dressing compares it for equality.
            DressWalker(state, mesh, meshFile, std::isfinite(scale) && scale > 0.0f ? scale : 1.0f,
                        facing >= 0.0f ? 1.0f : -1.0f);
        }
    }
}

bool PosedMeshBounds(const Mesh& mesh, vec2& minCorner, vec2& maxCorner) {
    const std::vector<Joint>& joints = mesh.joints;
    // False means that no box can be vouched for, not that the mesh is out of view; the caller
    // must then pose it to find out.
    if (joints.empty()) return false;
    // Posing takes the rest joints for a pose that does not match them.
    const std::vector<Joint>& posture = mesh.pose.size() == joints.size() ? mesh.pose : joints;
    const Mesh::RestReach& rest = mesh.restReach();
    if (!rest.vouched) return false;
    const float reachSquared = rest.reachSquared;
    const float shortfall = rest.shortfall;
    vec2 low(FLT_MAX);
    vec2 high(-FLT_MAX);
    if (&posture == &mesh.pose) {
        // Turns and knees left due are where making them puts them; nothing is made for the box.
        mesh.posedJointBounds(low, high);
    } else {
        for (const Joint& joint : posture) {
            low = glm::min(low, joint.position);
            high = glm::max(high, joint.position);
        }
    }
    // The box so far holds only joints, while the skin reaches beyond them. Joints from x 100 to
    // 300 with a reach of 50 give 50 to 350.
    const float reach = std::sqrt(reachSquared);
    low -= vec2(reach);
    high += vec2(reach);
    const float farthest = std::max({std::abs(low.x), std::abs(low.y), std::abs(high.x), std::abs(high.y)});
    // One unit and a hundred-thousandth of the distance from the origin for the rounding of posing in floats.
    const float slack = 1.0f + 1e-5f * farthest + 2.0f * shortfall * farthest;
    // An infinite coordinate makes the slack infinite or not a number, and such a box is refused.
    if (!std::isfinite(slack)) return false;
    minCorner = low - vec2(slack);
    maxCorner = high + vec2(slack);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Click and drawing
// ---------------------------------------------------------------------------------------------------

bool WalkerClick(TreeGameState& state, EntityType type, Entity& animal, Mesh& mesh, vec2 point, bool testOnly,
                 bool inDeepWater, const std::function<void()>& action, MarkedByEraser marked) {
    // The hit test works on the posed vertices, so they must be brought up to date first.
    mesh.updatePosedVertices();
    if (!mesh.containsPoint(point)) return false;
    if (inDeepWater && !state.isEraserSelected()) return false;
    // A test reports the hit before the eraser or the action can change anything.
    if (testOnly) return true;
    const EraserClick eraser = ClickWithEraser(state, type, animal);
    // The action runs with no eraser in hand, or on an animal already marked if the caller asks
    // for that. A removal or a fresh mark skips it, yet the click still counts as taken.
    if (eraser == EraserClick::NotHeld ||
        (eraser == EraserClick::AlreadyMarked && marked == MarkedByEraser::GoesOn))
        action();
    return true;
}

void DrawWalkerMesh(const DrawState& state, ImDrawList* drawList, EntityType type, uint64_t id, Mesh& mesh,
                    vec2 position, EntityType captorType, uint64_t captorId, uint32_t hoverTint) {
    const DrawnEntity drawn = DrawnEntityOf(state, type, id, position);
    vec2 offset = drawn.moveOffset;
    // A carried animal follows its captor while the player drags the captor.
    if (id != 0 && captorType != EntityType::None && captorId != 0 && state.movingEntityType == captorType &&
        state.movingEntityId == captorId) {
        // With the pointer at (500, 300) and the captor at (450, 280), the animal is drawn shifted
        // by (50, 20). If the captor no longer lives, the animal's own offset stays.
        if (const Entity* captor = FindLiving(state.world, captorType, captorId))
            offset = state.pointerWorldPosition - captor->position;
    }
    // Drawing shifted by the offset is drawing through a view whose centre is shifted the other way.
    ViewTransform view = state.view;
    view.cameraCenter -= offset;
    // Most animals are out of view: their box, found from the posed joints, keeps them from being posed.
    vec2 low;
    vec2 high;
    // The margin of 2 / scale world units is two pixels at any zoom: 4 units at a scale of 0.5.
    // When no box could be found, the test on the vertices below decides alone.
    if (PosedMeshBounds(mesh, low, high) && !IsBoxOnScreen(view, low, high, 2.0f / view.scale)) return;
    mesh.updatePosedVertices();
    bool onScreen = false;
    // The box may be larger than the animal, so the posed vertices are tested as well; the first
    // one inside the view settles it.
    for (const vec2 p : mesh.posedVertices) {
        const vec2 s = WorldToScreen(view, p);
        if (s.x >= 0.0f && s.y >= 0.0f && s.x <= view.viewSize.x && s.y <= view.viewSize.y) {
            onScreen = true;
            break;
        }
    }
    if (!onScreen) return;
    mesh.draw(view, drawList);
    if (drawn.hovered) mesh.drawTinted(view, drawList, hoverTint);
}

} // namespace Process
