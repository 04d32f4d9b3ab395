/*
 * Finds the root at a digger's mouth and eats it with its whole subtree. RootWithinBite gives an
 * index that EatRootSubtree takes. Both lean on ancestorIndices, which lists a root together with
 * those growing from it.
 */
#include "entities/mammals/RootChewing.h"

#include "entities/trees/Tree.h"

#include <algorithm>
#include <vector>

namespace Process {

int32_t RootWithinBite(const Tree& tree, vec2 p) {
    const EntityVector<Branch>& roots = tree.rootBranches;
    if (roots.size() == 0) return -1;
    const std::vector<int32_t>& order = roots[0].ancestorIndices;
    for (std::size_t i = 0; i < order.size();) {
        const int32_t bi = order[i];
        if (bi < 0 || bi >= roots.size()) return -1; // a list that does not fit the roots is not followed
        const Branch& b = roots[bi];
        if (p.x < b.boundsMin.x || p.y < b.boundsMin.y || p.x > b.boundsMax.x || p.y > b.boundsMax.y) {
            // Jumps the whole subtree: at place 3, a root listing 4 goes on to 7. The minimum of 1
            // keeps an empty list from looping forever.
            i += std::max<std::size_t>(b.ancestorIndices.size(), 1);
            continue;
        }
        vec2 closest(0.0f);
        float along = 0.0f;
        b.targetPath.closestPointAndDistance(p, closest, along);
        const vec2 gap = p - closest;
        // The main root has no parents and is passed over. A gap of (3, 4) gives 25, which is
        // already out of bite.
        if (b.parentIndices.empty() || !(along < b.length) ||
            !(gap.x * gap.x + gap.y * gap.y < kRootBiteDistanceSquared)) {
            ++i;
            continue;
        }
        return bi;
    }
    return -1;
}

int32_t EatRootSubtree(Tree& tree, int32_t index) {
    EntityVector<Branch>& roots = tree.rootBranches;
    if (index < 0 || index >= roots.size()) return 0;
    const Branch& root = roots[index];
    const std::vector<int32_t> eaten = root.ancestorIndices;
    // A single parent means the root grows straight from the main one.
    if (root.parentIndices.size() == 1) tree.health -= kRootFromMainRootHealthCost;
    for (const int32_t i : eaten)
        if (i >= 0 && i < roots.size()) roots.markEntityForDeletion(i);
    return std::min(static_cast<int32_t>(eaten.size()), kRootBranchesPaidAtMost);
}

} // namespace Process
