#pragma once
// The pine marten: a small walking predator that hunts in the trees. On the ground it walks to and fro
// on its own copy of the marten mesh, turning at its kind's habitat edges and at steep steps, and eats
// the eggs that lie there. When it passes a tree that holds a squirrel or a chaffinch's occupied nest
// (within its kind's yearly allowance of hunts, or at once when clicked) it climbs: up the stem and
// along the branches toward its prey, catches it and drops back to the ground. A bird of prey may carry
// it off; the walking hunters take it like any prey.
//
// The tree, its branches and the prey are named by (type, id) and looked up every step; whatever is
// gone makes the marten drop from the tree, it never waits.
#include "animation/Mesh.h"
#include "animation/MustelidWalkAnimators.h"
#include "model/Entity.h"

#include <cstdint>
#include <string_view>

namespace Process {

class Tree;
struct TreeGameState;

class Marten : public Entity {
  public:
    enum class State : int32_t {
        WalkingOnGround = 0,
        Jumping = 1,
        ClimbingTree = 2,
        Captured = 3,
    };

    static constexpr const char* kMeshFile = "marten.json";
    static constexpr float kScale = 0.17f;
    static constexpr float kWalkSpeed = 110.0f;

    State state = State::WalkingOnGround;
    Mesh mesh;
    MartenWalkAnimator animator;
    float scale = 1.0f;
    float lastDirectionSwitchT = 0.0f;
    // Kept with the record; nothing in its behaviour reads them.
    float lastHuntT = 0.0f;
    bool hasAte = false;
    float digStartPositionX = 0.0f;
    float lastDirtTime = 0.0f;
    float lastChewT = 0.0f;
    // The tree it climbs, the branch it is on and the prey it climbs for.
    EntityType treeEntityType = EntityType::None;
    uint64_t targetTreeId = 0;
    uint64_t currentBranchId = 0;
    EntityType targetEntityType = EntityType::None; // Squirrel or ChaffinchNest
    uint64_t targetEntityId = 0;
    float velocityY = 0.0f;         // falling; positive is down
    float currentPathOffset = 0.0f; // arc length on the branch it climbs
    float initialPathOffset = 0.0f; // where it came onto that branch
    float lastTreeSearchT = 0.0f;
    float lastEggHuntT = 0.0f;
    bool wasOnSteepSegment = false;
    EntityType captorEntityType = EntityType::None;
    uint64_t captorEntityId = 0;

    // Near the view when bought in the panel (`nearCamera`), else where another marten can walk to.
    // The point and the offset are not used.
    static bool Spawn(TreeGameState& state, bool nearCamera, const vec2& point, float groundOffset);
    static vec2 spawnRange(TreeGameState& state, int excluded);

    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    // Dropped by the player or let go by its captor: it falls from the point.
    void setPosition(TreeGameState& state, const vec2& point) override;
    void setHunter(TreeGameState& state, EntityType hunterType, uint64_t hunterId) override;
    bool canBeHunted(TreeGameState& state) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    // Looks for prey on the tree and, when there is some, starts the climb at the foot of the stem.
    void tryClimbTree(TreeGameState& state, EntityType species, uint64_t treeId, Tree& tree);
    void updateClimbing(TreeGameState& state);
    // Takes the current prey and is paid for it; nothing when it is gone or someone took it first.
    void catchTarget(TreeGameState& state);
    // A captor that turns while it holds the marten turns it too (facing `facing`, +1 east).
    void turnWhileCarried(float facing);

  private:
    void walkOnGround(TreeGameState& state);
    void fall(TreeGameState& state);
    void searchTrees(TreeGameState& state, float reach, bool automatic);
    void eatEggs(TreeGameState& state);
    void leaveTree();
};

const char* MartenStateToString(Marten::State value);
Marten::State MartenStateFromString(std::string_view name);

// After a world is read: tree, prey and captor references that name nothing living are dropped; a
// marten whose tree or captor went falls from where it was.
void CheckMartensAfterLoading(TreeGameState& state);

} // namespace Process
