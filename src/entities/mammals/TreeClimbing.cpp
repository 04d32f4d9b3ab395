/*
 * Works out a climb one branch at a time and keeps no route between calls: the next step is read
 * from the target's list of parent indices, which runs from the stem to its direct parent.
 */
#include "entities/mammals/TreeClimbing.h"

#include "entities/trees/Tree.h"

namespace Process {

ClimbLeg NextClimbLeg(const Tree& tree, uint64_t currentId, const Branch& current, uint64_t targetId,
                      const Branch& target, float targetOffset) {
    ClimbLeg leg;
    if (currentId == targetId) {
        leg.onTarget = true;
        leg.goal = targetOffset;
        return leg;
    }
    int k = -1;
    if (!target.findAncestorIndex(current, k)) return leg;
    const bool last = k + 1 >= static_cast<int>(target.parentIndices.size());
    // With parents {0, 3, 7} and the climber on 3, k is 1 and the next branch is 7. On 7, k is 2,
    // the list is used up and the target itself comes next.
    const int32_t nextIndex = last ? target.index : target.parentIndices[static_cast<std::size_t>(k + 1)];
    if (nextIndex < 0 || nextIndex >= tree.treeBranches.size()) return leg;
    leg.goal = tree.treeBranches[nextIndex].parentOffset;
    leg.nextBranchId = tree.treeBranches.idOfEntityAtIndex(nextIndex);
    return leg;
}

bool StepDownToParent(const Tree& tree, const Branch& current, uint64_t& branchId, float& pathOffset) {
    if (current.parentIndices.empty()) return false;
    const int32_t parent = current.parentIndices.back();
    if (parent < 0 || parent >= tree.treeBranches.size()) return false;
    branchId = tree.treeBranches.idOfEntityAtIndex(parent);
    pathOffset = current.parentOffset;
    return true;
}

} // namespace Process
