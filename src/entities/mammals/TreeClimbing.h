#pragma once
// The way through a tree's branches that every climbing animal takes (the squirrel to a seed, the marten
// to its prey): along the current branch to where the next branch toward the target leaves it, onto that
// branch at its foot, and so on; from a branch off the way, first down to its foot and onto its parent.
// A climber keeps (branch id, arc length) and asks again each step, so a branch that breaks off or a
// target that moves is met at once.
#include <cstdint>

namespace Process {

class Branch;
class Tree;

struct ClimbLeg {
    float goal = 0.0f;         // the arc length on the current branch to head for
    uint64_t nextBranchId = 0; // on the way: the branch to step onto, at its foot, once at `goal`
    bool onTarget = false;     // the current branch is the target's: `goal` is the target's offset
};

// Where on `current` (id `currentId`) a climber heads for the spot at `targetOffset` on `target` (id
// `targetId`), both branches of `tree`'s above-ground container. Off the way the goal is 0, the branch's
// foot, and there is no next branch.
ClimbLeg NextClimbLeg(const Tree& tree, uint64_t currentId, const Branch& current, uint64_t targetId,
                      const Branch& target, float targetOffset);

// The step down from the foot of a branch off the way: its parent's id and the arc length on the parent
// where the branch grows. False (nothing changed) for the stem, which has no parent, or a parent the
// tree's lists no longer hold.
bool StepDownToParent(const Tree& tree, const Branch& current, uint64_t& branchId, float& pathOffset);

// Whether a climber moving by `sign` (+1 up the branch, -1 down) has reached or passed `goal`.
inline bool ClimbArrived(float sign, float pathOffset, float goal) {
    return (sign > 0.0f && pathOffset >= goal) || (sign < 0.0f && goal >= pathOffset);
}

} // namespace Process
