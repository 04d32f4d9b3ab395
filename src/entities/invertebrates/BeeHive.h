#pragma once
// The bee hive: what the player buys. It hangs under a branch that runs more across than up, 200 to 400
// above its tree's foot (or on the stem when the tree has none), is built up over a couple of seconds
// and then sends out a bee (Bee.h) every few seconds outside winter; a click sends one more (two with
// the evolution) for a point. When its tree or branch goes, water rises to it, or it is over two years
// old in deep winter, its bees are called in and it hangs itself anew under the same id, on another
// branch of any usable tree; with no tree left it goes.
#include "model/Entity.h"

#include <cstdint>

namespace Process {

class Branch;
class GameWorld;
class Tree;
struct DrawPass;
struct TreeGameState;

class BeeHive : public Entity {
  public:
    static constexpr const char* kMeshFile = "bee_hive.json";
    // The shipped hive mesh is modelled about twice the size the hive's 66 × 60 box holds.
    static constexpr float kMeshScale = 0.5f;
    // The box a click hits and the hive is culled by: 33 to either side, 60 down from where it hangs.
    static constexpr float kHalfWidth = 33.0f;
    static constexpr float kHeight = 60.0f;
    // A branch carries a hive when longer than this, running more across than up, and starting between
    // the two heights above the tree's foot.
    static constexpr float kMinBranchLength = 160.0f;
    static constexpr float kMinBranchHeight = 200.0f;
    static constexpr float kMaxBranchHeight = 400.0f;

    float noiseOffset = 0.0f; // saved and restored
    uint64_t treeId = 0;
    EntityType treeEntityType = EntityType::None;
    uint64_t branchId = 0;         // an id of the tree's branch container
    float branchOffset = 0.0f;     // where along the branch's path it hangs
    bool isFlipped = false;        // mirrored in x
    float lastBeeSpawnT = 0.0f;    // world time of the last bee it sent on its own
    float nextBeeSpawnWaitTime = 0.0f;
    float buildProgress = 0.0f; // 0 to 1; scales its mesh
    float age = 0.0f;           // world seconds since it was (re)placed

    // The kind's spawn: a hive on the usable tree nearest the view when bought, on a random one
    // otherwise. False, with nothing added, when no tree in the kind's range stands out of water.
    static bool Spawn(TreeGameState& state, bool fromAnimalList, const vec2& point, float value);
    // Chooses a tree and a branch and hangs a new hive there (`existing` null), or resets `existing`
    // as new under its id and hangs it there. False, with nothing changed, when no tree is usable.
    static bool PlaceHive(TreeGameState& state, bool inView, BeeHive* existing);
    // Adds one bee at the hive with the id.
    static void SpawnBee(TreeGameState& state, uint64_t hiveId);

    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    void update(TreeGameState& state) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    // The branch it hangs from, with its tree; null when either is gone.
    const Branch* hangingBranch(GameWorld& world, const Tree** tree = nullptr) const;
};

// The world view's drawing of every hive from the kind's cached mesh.
void DrawBeeHives(const DrawState& state, ImDrawList* drawList, const DrawPass& pass);

} // namespace Process
