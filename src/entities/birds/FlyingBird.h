#pragma once
// What every flying bird does the same way, whatever it hunts: the ground and water under it, the floor
// it keeps above them, cruising at a height with turns at its kind's flight range, perches on broad high
// branches (chosen, looked up again every step, swaying with the wind), the choice of the nearest prey
// over a list of kinds, carrying a seized prey in its talons and letting it go, and the check that its
// mesh has the joints and triangles its kind reads. A kind's own files call these in its own order; its
// numbers (heights, speeds, reaches) stay in its class or its rules table.
//
// Perches and prey are (type, id) references, looked up again at every use: a tree that fell, a branch
// that broke off, a prey that was eaten or erased is simply gone, never followed.
#include "base/MathTypes.h"
#include "model/EntityType.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Process {

class Branch;
class Entity;
class Mesh;
class Tree;
struct EntityInfo;
struct KeptGroundBound;
struct KeptSegmentsNearX;
struct TreeGameState;

// ---------------------------------------------------------------------------------------------------
// Ground and water under a bird
// ---------------------------------------------------------------------------------------------------

// The ground's surface at x (a pond's surface over its water).
float FlightGroundY(TreeGameState& state, float x);
// Strictly between a water body's shores and below its surface.
bool InsideWaterBody(TreeGameState& state, vec2 point);
// The lowest a bird at `position` may fly: `clearance` above the ground path there and, with
// `liftToWater`, never below the surface of a water body whose span holds its x.
float FlightFloorY(TreeGameState& state, vec2 position, float clearance, bool liftToWater);
// The same, the ground searched through the segments the bird keeps from one search to the next.
float FlightFloorY(TreeGameState& state, vec2 position, float clearance, bool liftToWater,
                   KeptSegmentsNearX& segments);
// The height a bird at `position` keeps: position.y, lowered to FlightFloorY where that lies higher. The
// ground's search is left out while the bird's kept bound (taken `reach` either side) shows the ground
// low enough.
float HeightKeptAboveFloor(TreeGameState& state, vec2 position, float clearance, bool liftToWater,
                           KeptGroundBound& bound, float reach);

// ---------------------------------------------------------------------------------------------------
// Cruising
// ---------------------------------------------------------------------------------------------------

// How far ahead a cruising bird looks for the ground it keeps its height over.
inline constexpr float kCruiseLookAhead = 600.0f;

// The point a cruising bird heads for: `kCruiseLookAhead` ahead the way it faces, `height` above the
// higher of the ground under it and the ground there.
vec2 CruiseAim(TreeGameState& state, vec2 position, float facing, float height);
// The cruise height while a bird flies to a point `distanceX` away whose height above the ground is
// `pointHeight`: its cruise height far away (beyond 2000), the point's height within 1000, blended between.
float ApproachHeight(float cruiseHeight, float pointHeight, float distanceX);
// One step of `speed` per second towards `aim` (nothing when it is already there).
vec2 FlyTowards(vec2 position, vec2 aim, float speed, float dt);
// Past its kind's flight range on the side it faces: it turns (facing and mesh) and answers true.
bool TurnAtRangeEdge(const EntityInfo& info, float& facing, float x, Mesh& mesh);
// Turns to face a point east or west of `from` when it faces away from it.
void FaceTowards(float& facing, float fromX, float toX, Mesh& mesh);

// ---------------------------------------------------------------------------------------------------
// Perches
// ---------------------------------------------------------------------------------------------------

// A perch: a point along a branch of a tree.
struct PerchRef {
    EntityType treeType = EntityType::None;
    uint64_t treeId = 0;
    uint64_t branchId = 0;
    float offset = 0.0f; // arc length along the branch's target path
};

// Which branches a bird sits on: whole box more than `minHeight` above the tree's foot, wider than
// `minWidth` and wider than high.
struct PerchRule {
    float minHeight = 300.0f;
    float minWidth = 200.0f;
};

// The candidates of a perch search, kept between searches so a search allocates nothing once warm.
struct PerchCandidates {
    struct Candidate {
        EntityType treeType = EntityType::None;
        uint64_t treeId = 0;
        uint64_t branchId = 0;
        float length = 0.0f;
    };
    std::vector<Candidate> candidates;
};

// Whether a branch of a tree standing at `treeFoot` is broad and high enough to sit on.
bool BranchIsPerch(const Branch& branch, vec2 treeFoot, const PerchRule& rule);
// Every qualifying branch of every tree (species in type order, trees in container order, branches in
// the stem's subtree order), then one of them at random (the world's generator, one draw), its middle
// as the perch. False, with nothing drawn, when no branch qualifies.
bool ChoosePerch(TreeGameState& state, const PerchRule& rule, PerchCandidates& buffer, PerchRef& perch);

// The tree and branch of a perch while both still stand and the branch still reaches the perch's
// offset; both null otherwise.
struct PerchPlace {
    Tree* tree = nullptr;
    Branch* branch = nullptr;
    explicit operator bool() const { return tree != nullptr && branch != nullptr; }
};
PerchPlace FindPerch(TreeGameState& state, const PerchRef& perch);
// The perch's point on the branch's target path.
vec2 PerchPoint(const PerchPlace& place, const PerchRef& perch);
// How far the wind sways a bird sitting at `at` on the perch; none on a dead tree.
vec2 PerchSway(TreeGameState& state, const PerchPlace& place, const PerchRef& perch, vec2 at);

// ---------------------------------------------------------------------------------------------------
// Prey
// ---------------------------------------------------------------------------------------------------

struct PreyRef {
    EntityType type = EntityType::None;
    uint64_t id = 0;
};

// Whether the entity's bounds are a single point (hidden: underground, away, not yet placed).
bool HasEmptyBounds(const Entity& entity);
// A fish (a kind with the attribute Fish) more than `depth` under the surface of the first water body
// that holds it; false for every other animal.
bool FishDeeperThan(TreeGameState& state, EntityType type, const Entity& prey, float depth);
// The prey nearest to `from` over `kinds` (in order, each kind in its record's order; only a strictly
// nearer one replaces the one found). No range limit, and a prey held by another hunter may be chosen.
// With `fishDepth` >= 0, a fish deeper than that under its water's surface is passed over. `self` is
// never chosen. (None, 0) when there is none; kinds with no container are passed over.
PreyRef NearestPrey(TreeGameState& state, std::span<const EntityType> kinds, vec2 from, float fishDepth,
                    const Entity* self);

// A carried prey hangs from the grip point `grip`: its bounds' middle under the grip in x, `hang` of its
// height (0 top, 1 bottom) at the grip's height; its position keeps its place in its bounds. It faces the
// way its carrier does; a walker that is turned so also turns its mesh and its steps (deer, marten)
// when `turnWalkers` lists its kind. False (nothing moved) when its bounds
// are empty.
bool HangPrey(TreeGameState& state, Entity& prey, EntityType preyType, vec2 grip, float hang, float facing,
              std::span<const EntityType> turnWalkers);
// Lets go of a prey where it hangs: it gets its own position back through `setPosition`, which starts
// its own movement (a fall, a flight) from there. Nothing when it is gone.
void LetGoOfPrey(TreeGameState& state, EntityType type, uint64_t id);

// ---------------------------------------------------------------------------------------------------
// The bird's mesh
// ---------------------------------------------------------------------------------------------------

// What a kind reads of its mesh: joints up to an index, triangles, animations.
struct BirdMeshNeeds {
    int32_t joints = 1;
    int32_t triangles = 1;
    int32_t animations = 1;
};
// Empty when the mesh has a root and enough joints, triangles and animations; else what it lacks. A
// bird whose mesh lacks any of them is not drawn (logged once by the caller), and nothing reads past
// what it has.
std::string CheckBirdMesh(const Mesh& mesh, const BirdMeshNeeds& needs);
// The posed position of joint `i`, or `fallback` when the pose has no such joint.
vec2 PosedJoint(const Mesh& mesh, int32_t i, vec2 fallback);
// Moves every posed joint by `offset`.
void ShiftPose(Mesh& mesh, vec2 offset);
// Whether the rest pose faces east: joint `front` (the face, the head) lies east of joint `back` (the tail).
// False for a mesh without those joints.
bool RestFacesEast(const Mesh& mesh, int32_t front, int32_t back);

} // namespace Process
