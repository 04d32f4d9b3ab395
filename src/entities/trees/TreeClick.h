#pragma once
// The tree tools' click on a tree (Tree::onClick, TreeClick.cpp) and the branch the branch creator
// grows where the player pressed.
#include "base/MathTypes.h"
#include "model/EntityType.h"

#include <cstdint>

namespace Process {

class Branch;
struct TreeGameState;

// What the branch creator's press asked for, kept until the tree's next pruning pass makes the branch.
struct NewBranch {
    EntityType species = EntityType::None;
    uint64_t treeId = 0;
    bool isRoot = false;
    uint64_t parentId = 0;
    float offset = 0.0f; // along the parent
    vec2 start{0.0f};    // the point on the parent nearest to the press
    vec2 towards{0.0f};  // the pressed point
    vec2 across{0.0f};   // the parent's direction at the offset, turned a quarter
};

// Fills the record the branch container has just appended for a created branch: a short first
// segment from the parent towards the press (turned to a child angle of the species), immune to
// breaking, growing like any other. False (the record is dropped) when the tree or the parent has gone.
bool InsertCreatedBranch(TreeGameState& state, const NewBranch& plan, Branch& added);

// Forgets the branch that the trees of a species found during a hit test (a new test starts afresh).
void ResetTreeClickHit();

} // namespace Process
