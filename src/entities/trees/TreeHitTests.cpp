// Points and rays against a tree's branches, and distances along them.
#include "entities/trees/TreeHitTests.h"

#include "base/Assert.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeRays.h"

#include <algorithm>
#include <limits>

namespace Process {

namespace {

// This is a cheap reject, not a circle test. With a margin of 29, a point 28 past a corner on both
// axes passes although it is about 39.6 away, so callers must still measure the real distance.
bool InsideWidenedBounds(const Branch& branch, vec2 point, float margin) {
    return point.x >= branch.boundsMin.x - margin && point.x <= branch.boundsMax.x + margin &&
           point.y >= branch.boundsMin.y - margin && point.y <= branch.boundsMax.y + margin;
}

// A subtree list always holds its own record; the step of at least one keeps a damaged list from
// stalling a walk.
std::size_t SubtreeStep(const Branch& branch) {
    return std::max<std::size_t>(1, branch.ancestorIndices.size());
}

} // namespace

bool FindBranchAtPoint(BranchHit& best, vec2 point, Tree& tree, EntityVector<Branch>& branches,
                       bool preferShallow) {
    if (branches.empty()) return false;
    Branch& first = branches[0];
    // Only branches in the first branch's list are visited, so its box has to cover them all for
    // this early exit to hold.
    if (!InsideWidenedBounds(first, point, kBranchHitRadius)) return false;

    constexpr float kRadiusSquared = kBranchHitRadius * kBranchHitRadius;
    // Acts as "none yet" and must exceed every real ancestor count, or the first candidate would
    // be refused.
    std::size_t shallowest = 9999;
    bool accepted = false;
    // Despite its name, the list is walked as a subtree in parent-first order, where each branch's
    // descendants directly follow it. If the branch at position 1 has a list of three records and
    // its box misses, the walk jumps to position 4.
    const std::vector<int32_t>& order = first.ancestorIndices;
    std::size_t position = 0;
    while (position < order.size()) {
        Branch& r = branches[order[position]];
        if (!InsideWidenedBounds(r, point, kBranchHitRadius)) {
            position += SubtreeStep(r);
            continue;
        }
        vec2 closest = point;
        vec2 side(0.0f);
        float offset = 0.0f;
        r.targetPath.findClosestPoint(point, closest, side, offset, true);
        // The path can run past the grown length, so a closest point out there is pulled back to
        // the current tip. Distance and side are then taken afresh from the tip.
        if (offset > r.length) {
            // Only the grown part of a branch can be hit.
            const vec2 found = side;
            const vec2 along = r.targetPath.directionAtDistance(r.length);
            closest = r.targetPath.pointAtDistance(r.length);
            offset = r.length;
            side = vec2(-along.y, along.x);
            // The perpendicular has two directions; this keeps the one facing the side first
            // found. With along (0, 1) it starts as (-1, 0), and a found side of (1, 0) flips it.
            if (glm::dot(side, found) < 0.0f) side = -side;
        }
        const vec2 d = point - closest;
        const float distanceSquared = glm::dot(d, d);
        // Nearest mode compares with what the caller's hit already holds, so one hit can be
        // carried across several trees. Both modes keep the earlier branch on a tie. A distance of
        // exactly 29 passes in shallow mode but not against a fresh hit in nearest mode.
        const bool takes = preferShallow
                               ? distanceSquared <= kRadiusSquared && r.parentIndices.size() < shallowest
                               : distanceSquared < best.distanceSquared;
        if (takes) {
            shallowest = r.parentIndices.size();
            best.tree = &tree;
            best.branch = &r;
            best.closestPoint = closest;
            best.side = side;
            best.offset = offset;
            best.distanceSquared = distanceSquared;
            best.isRoot = r.isRoot;
            accepted = true;
        }
        ++position;
    }
    return accepted;
}

int32_t Tree::raycastBranches(vec2 origin, vec2 direction, float minDistance, float maxDistance,
                              bool onlyWithinGrownLength, bool useBranches, vec2* outHitPoint,
                              uint64_t* outBranchId, float* outOffset) const {
    const EntityVector<Branch>& branches = useBranches ? treeBranches : rootBranches;
    BranchRayHit first;
    const int32_t hits = CountBranchHits(branches, PreparedRay(origin, direction, minDistance, maxDistance),
                                         onlyWithinGrownLength, std::numeric_limits<int32_t>::max(), &first);
    // On a miss the out parameters keep the caller's values, so the returned count must be checked
    // before reading them.
    if (hits > 0) {
        if (outHitPoint != nullptr) *outHitPoint = first.point;
        if (outBranchId != nullptr) *outBranchId = branches.idOfEntityAtIndex(first.index);
        if (outOffset != nullptr) *outOffset = first.offset;
    }
    return hits;
}

// Walks from the descendant up its parent chain, nearest parent first, adding the stretch
// travelled on each branch. The ancestor must be in that chain; a branch is not its own ancestor
// here. From offset 10 on a twig joined at 30 to a limb that joins the trunk at 50, to offset 20
// on the trunk, gives 10 + 30 + 30 = 70.
float Tree::distanceFromParent(const Branch& ancestor, float ancestorOffset, const Branch& descendant,
                               float descendantOffset) {
    float travelled = descendantOffset;
    const Branch* child = &descendant;
    for (auto it = descendant.parentIndices.rbegin(); it != descendant.parentIndices.rend(); ++it) {
        // The wanted point may lie on either side of the join, hence the absolute difference.
        if (*it == ancestor.index) return travelled + std::abs(ancestorOffset - child->parentOffset);
        travelled += child->parentOffset;
        child = &treeBranches[*it];
    }
    GAME_ASSERT(false);
    return travelled;
}

float Tree::distance(uint64_t branchIdA, float offsetA, uint64_t branchIdB, float offsetB) {
    const Branch& a = treeBranches.entityWithId(branchIdA);
    const Branch& b = treeBranches.entityWithId(branchIdB);
    if (&a == &b) return std::abs(offsetA - offsetB);
    int position = 0;
    // When one branch descends from the other, the path never leaves that single chain and needs
    // no common ancestor.
    if (b.findAncestorIndex(a, position)) return distanceFromParent(a, offsetA, b, offsetB);
    if (a.findAncestorIndex(b, position)) return distanceFromParent(b, offsetB, a, offsetA);

    // Going up from the nearest parent makes the first shared branch the deepest one, which gives
    // the shortest route.
    for (auto it = a.parentIndices.rbegin(); it != a.parentIndices.rend(); ++it) {
        const Branch& common = treeBranches[*it];
        int positionInA = 0;
        int positionInB = 0;
        if (!a.findAncestorIndex(common, positionInA) || !b.findAncestorIndex(common, positionInB)) continue;
        // Where each chain leaves the common ancestor.
        auto leaveOffset = [this](const Branch& from, int commonPosition) {
            const std::size_t next = static_cast<std::size_t>(commonPosition) + 1;
            // If the common branch is the direct parent, nothing follows it in the chain, and the
            // branch itself is the one that leaves.
            const Branch& child =
                next < from.parentIndices.size() ? treeBranches[from.parentIndices[next]] : from;
            return child.parentOffset;
        };
        const float leaveA = leaveOffset(a, positionInA);
        const float leaveB = leaveOffset(b, positionInB);
        // Each chain is measured down to its own join, so the last term inside both calls is zero
        // and the gap between the joins is added once. Joins at 40 and 65 add 25.
        return distanceFromParent(common, leaveA, a, offsetA) + std::abs(leaveA - leaveB) +
               distanceFromParent(common, leaveB, b, offsetB);
    }
    GAME_ASSERT(false);
    return 0.0f;
}

} // namespace Process
