#pragma once
// An ant of an ant hill (AntHill.h). Its trip is a chain of legs, each walked from one offset towards
// another along one path: down the mound to the ground beside it, along the ground to its tree, up the
// chain of branches that carries its target branch (stem first), out along that branch to a leafy
// spot, where it earns the player a point, and all the way back into the hill. The ant is removed when
// it is home, when its hill, tree or branch is gone, in a storm, when the winter grows colder than it
// bears, or when something eats it. Ants are drawn by hand; they cannot be clicked.
#include "model/Entity.h"
#include "parameters/PathCursor.h"
#include "parameters/PathEdge.h"

#include <cstdint>

namespace Process {

class Branch;
class EntityVectorV2;
class GameWorld;
class Path;
class Tree;
struct AntPass;
struct DrawPass;
struct TreeGameState;

class Ant : public Entity {
  public:
    // Which path the ant is on (`currentBranchParentIndex`): the ground path, else an entry of its
    // target branch's chain of parents, or (the chain's length) the target branch itself.
    static constexpr int32_t kOnGround = -1;

    // The members are laid out by how often a step reads them. The record fills three cache lines
    // (Ant.cpp checks its size); the entity's own members and `lastPos` fill the first, what every
    // ant's step reads and writes the second, so an ant on its mound or on the ground reads two lines a
    // step. An ant up a tree reads the start of the third as well.
    vec2 lastPos{0.0f, 0.0f}; // position before this step's move
    // ----- Read by every step
    vec2 forwardUnNormalized{0.0f, 0.0f}; // its last move: the way it faces
    KeptPathEdge pathEdge;                // the edge of the path its last read landed on; not saved
    float targetPathOffset = 0.0f;        // where the current leg ends
    float currentPathOffset = 0.0f;
    float maxWinterAmount = 0.1f; // it dies when the winter grows colder than this
    int32_t currentBranchParentIndex = kOnGround;
    EntityType targetTreeEntityType = EntityType::None;
    bool isOnAntHill = false;      // walking the mound, out of the hill or back in
    bool hasReachedTarget = false; // on the way home
    // Whether its step last found its hill, tree and target branch at its hints and could read its
    // place in its branch chain. The pass looks them up again only when something may have left the
    // hills, the trees or a tree's branches since (Ant.cpp); its place moves meanwhile by its own legs
    // alone, which keep it within the chain. Not saved: a record read, which may name others, clears it.
    bool referencesChecked = false;
    // ----- Read by a step up a tree, and when a leg ends
    // Where its tree and its hill stood in their containers when last found: tried first, and taken
    // only while they still hold the ids. Not saved.
    int32_t treeIndexHint = -1;
    // Where the path of the branch it walks (its chain's entry at its place, or its target branch) lies
    // in its tree's branch storage, in bytes from the storage's start. Worked out wherever its place
    // changes or it is looked up, and read only while `referencesChecked` holds; -1 off the tree (on its
    // mound too), so that it alone tells a step whether the ant walks up its tree. Not saved.
    int32_t walkedPathByte = -1;
    int32_t hillIndexHint = -1;
    float walkCycleOffset = 0.0f; // phase of its legs and antennae
    uint64_t hillId = 0;
    uint64_t targetTreeId = 0;
    uint64_t targetBranchId = 0; // an id of the tree's branch container
    vec2 spawnPoint{0.0f, 0.0f}; // where on the mound it came out and goes back in
    vec2 hillGroundPoint{0.0f, 0.0f};
    PathCursor pathCursor; // where its last read of the path it walks landed; not saved

    void update(TreeGameState& state) override;
    // The step's pass over every ant: what is the same for all of them (the ground) is found once.
    static void updateContainer(TreeGameState& state, EntityVectorV2& ants);
    void render(const DrawState& state, ImDrawList* drawList) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    // Where the ground has grown or been reshaped: its ground offsets from `from` on move by `delta`,
    // unless it walks on its mound or up a tree.
    void shiftGroundOffsets(float delta, float from);
    // The branch it walks on now, with its tree; null on the mound or the ground, or when its tree,
    // its target branch or its place in the chain can no longer be found.
    const Branch* walkedBranch(GameWorld& world, const Tree** tree = nullptr) const;

  private:
    // One step, with what the pass looked up for every ant, that looks its own hill, tree and branch up
    // first.
    void step(TreeGameState& state, const AntPass& pass);
    // The step of an ant whose hill, tree and branch stand where it found them (`referencesChecked` in
    // a pass that sees the world as its last did): the same step, with no lookup.
    void stepAsLastSeen(TreeGameState& state, const AntPass& pass);
    // Moves its offset one stride on along its leg; true when that finishes the leg.
    bool advance(float stride);
    // The leg that follows the finished one, for an ant of `stepAsLastSeen`; false, with the ant marked
    // for removal, when it has gone into its hill.
    bool finishLegAsLastSeen(TreeGameState& state, const AntPass& pass);
    // Its point on its leg at its offset, and the way it faces, after a move from `lastPos`; `tree` its
    // tree when it walks up it.
    void place(const AntPass& pass, const Tree* tree);
    // Finds its tree and target branch (and that its hill stands) through its hints, and turns it home
    // when its place in its chain cannot be read; false, with the ant marked for removal, when one of
    // them is gone.
    bool lookUp(TreeGameState& state, const AntPass& pass, Tree*& tree, const Branch*& target);
    // The leg that follows the one just finished; false when the ant has gone into its hill.
    bool startNextLeg(TreeGameState& state, const Tree& tree, const Branch& target);
    // Turns the ant home along the ground from the foot of its tree.
    void headHomeFromTree(TreeGameState& state, const Tree& tree);
};

// Every ant's ground offsets, where the ground has grown or been reshaped.
void ShiftAntGroundOffsets(TreeGameState& state, float delta, float from);
// The world view's drawing of the ants: those on their mounds with the hills, those up a tree on its
// branches, those between hill and tree on the ground.
void DrawAnts(const DrawState& state, ImDrawList* drawList, const DrawPass& pass);

} // namespace Process
