#pragma once
// The red squirrel: runs the ground path, climbs trees that carry seeds, runs along the branches to a
// seed and takes it, then jumps off (landing on another branch, a fallen trunk or the ground) or climbs
// back down. It swims at the surface of ponds, a bird of prey may carry it, and a click makes it let
// its seed go as a handful of flying seeds. A single jump that rises far enough turns it golden for
// the rest of its life.
//
// The squirrel has no mesh of its own: the world view draws every squirrel from the kind's two cached
// meshes (SquirrelDrawing.cpp). Its motion is computed here, by arc length along the path it is on (the
// ground, a branch or a fallen trunk) or free in a jump. Trees, branches, seeds, trunks and captors are
// named by id and looked up on use; whatever is gone is handled where it is looked up.
#include "entities/AnimalKitGroundBound.h"
#include "model/Entity.h"
#include "parameters/PathCursor.h"
#include "parameters/PathEdge.h"

#include <cstdint>
#include <string_view>

namespace Process {

class Branch;
class EntityVectorV2;
class Mesh;
class SquirrelTrees;
class Tree;
struct DrawPass;
struct TreeGameState;

class Squirrel : public Entity {
  public:
    enum class State : int32_t {
        WalkingOnGround = 0,
        Jumping = 1,
        ClimbingTree = 2,
        Captured = 3,
        WalkingOnFallenTrunk = 4,
    };

    static constexpr const char* kMeshFile = "squirrel.json";
    static constexpr const char* kGoldenMeshFile = "golden_squirrel.json";

    float velocityY = 0.0f; // in a jump; y grows downward, so negative is upward
    State state = State::WalkingOnGround;
    // The vertical moves of the current jump added up (negative: a net rise).
    float accumulatedJumpDeltaY = 0.0f;
    // Arc length along the path it is on: the ground, a branch or a fallen trunk.
    float currentPathOffset = 0.0f;
    // Where it came onto the current branch or trunk.
    float initialPathOffset = 0.0f;
    // Grows with every step's run; the drawing bobs and tilts by it.
    float distanceTraveled = 0.0f;
    // The drawing's scale: x is ±1 (its sign mirrors the squirrel), y is 1.
    vec2 scale{1.0f, 1.0f};
    bool hasSeed = false;
    float seedRandomSeed = 0.0f; // the carried seed's look
    // The species of the tree it climbs, and of the seed it carries.
    EntityType treeEntityType = EntityType::None;
    uint64_t targetTreeId = 0;
    uint64_t targetBranchId = 0; // the branch of the target seed, or the stem when climbing down
    uint64_t targetSeedId = 0;
    uint64_t currentBranchId = 0;
    uint64_t currentSeedTreeId = 0; // the tree of the seed it took; kept in saves only
    bool isClimbingToGround = false;
    uint64_t targetFallingBranchId = 0; // the piece of wood whose path it runs on along a fallen trunk
    EntityType captorEntityType = EntityType::None;
    uint64_t captorEntityId = 0;
    // The last tree it was on, and the branch and offset it last landed on (kept for its hunters).
    EntityType jumpStartTreeEntityType = EntityType::None;
    uint64_t jumpStartTreeId = 0;
    uint64_t jumpStartBranchId = 0;
    float jumpStartPathOffset = 0.0f;
    float overallDirectionX = 1.0f; // running direction on the ground, ±1
    uint64_t waterBodyId = 0;       // the pond it swims in this step, 0 when none
    bool ignoreTreeDuringJump = false;
    KeptGroundBound jumpBound; // shows in a jump when the ground cannot catch it; not saved
    PathCursor pathCursor;     // where its last read of the path it runs on landed; not saved
    KeptPathEdge pathEdge;     // the edge that read landed on; not saved
    float lastDirectionSwitchT = 0.0f;
    bool wasOnSteepSegment = false;
    bool landedOnSteepSegment = false;
    bool hasSwitchedDirOnThisSteepSegment = false;
    bool isGolden = false; // for the rest of its life

    // The kind's spawn: within 100 of the view's middle when bought in the panel (`nearCamera`), else in
    // the walkable stretch around another squirrel or its tree. The point and offset are not used.
    static bool Spawn(TreeGameState& state, bool nearCamera, const vec2& point, float groundOffset);

    void update(TreeGameState& state) override;
    // The step's pass over every squirrel: the trees' places along the ground are looked over once.
    static void updateContainer(TreeGameState& state, EntityVectorV2& squirrels);
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    // Dropped by the player or let go by its captor: it falls from the point.
    void setPosition(TreeGameState& state, const vec2& point) override;
    void setHunter(TreeGameState& state, EntityType hunterType, uint64_t hunterId) override;
    bool canBeHunted(TreeGameState& state) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    // Lets a carried seed go as a handful of flying seeds of its species, paid as a click; nothing
    // without a seed. Hunters call it before they take the squirrel.
    void dropSeed(TreeGameState& state);
    // A hunter takes it: the seed flies and the seed it ran to is free for others.
    void taken(TreeGameState& state);
    // The ground path grew or shrank at arc length `from`: a squirrel on the ground keeps its place.
    void shiftPathOffset(float delta, float from);

    // The steps of the states (public for the tests that drive one state).
    void climbTree(TreeGameState& state);
    void leaveTree(TreeGameState& state, bool keepSearching);
    // A steep step of the ground lies between the squirrel (or its tree) and where a jump would land.
    bool isBlockedBySteepStep(TreeGameState& state);

  private:
    // One step, with the trees' places the pass looked over.
    void step(TreeGameState& state, SquirrelTrees& trees);
    void walkOnGround(TreeGameState& state, float run, SquirrelTrees& trees);
    void jump(TreeGameState& state);
    void walkOnFallenTrunk(TreeGameState& state);
    void takeSeed(TreeGameState& state, Tree& tree);
    // Unmarks the seed it was running to (when it still hangs there) and forgets it.
    void dropTargetSeed(TreeGameState& state);
};

const char* SquirrelStateToString(Squirrel::State value);
Squirrel::State SquirrelStateFromString(std::string_view name);

// Every squirrel of the world: drawn by the world view from the kind's cached meshes.
void DrawSquirrels(const DrawState& state, ImDrawList* drawList, const DrawPass& pass);
// Where in the squirrel mesh's rest pose a carried seed is held: the front of the snout.
vec2 SquirrelMouthRestPoint(const Mesh& mesh);

// After a world is read: tree, branch, trunk and captor references that name nothing living are
// dropped, and a squirrel whose tree or captor went falls from where it was.
void CheckSquirrelsAfterLoading(TreeGameState& state);
// The ground path grew or shrank at arc length `from`: every squirrel on the ground keeps its place.
void ShiftSquirrels(TreeGameState& state, float delta, float from);
// Whether a live squirrel still runs to that seed (a mark left by one that is gone does not count).
bool SeedTargetedByLivingSquirrel(TreeGameState& state, uint64_t seedId);

} // namespace Process
