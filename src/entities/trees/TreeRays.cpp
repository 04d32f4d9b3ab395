#include "entities/trees/TreeRays.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeWorldQueries.h"
#include "parameters/Path.h"

#include <cfloat>

namespace Process {

namespace {

int32_t GroundHits(const Path* ground, const RayQuery& ray) {
    if (ground == nullptr) return 0;
    vec2 hit(0.0f);
    return ground->raycastSegments(ray.origin, ray.direction, ray.minDistance, ray.maxDistance, hit) != -1.0f
               ? 1
               : 0;
}

int32_t TreeHits(const Tree& tree, const RayQuery& ray, vec2* outHit) {
    return tree.raycastBranches(ray.origin, ray.direction, ray.minDistance, ray.maxDistance,
                                ray.onlyWithinGrownLength, ray.branchesNotRoots, outHit);
}

} // namespace

bool TreeTakesPartInRay(const Tree& tree, const RayQuery& ray) {
    if (tree.treeEntityType == ray.excludedType &&
        (tree.treeId == ray.excludedId || tree.treeId == ray.secondExcludedId))
        return false;
    return ray.onlySpecies == EntityType::None || tree.treeEntityType == ray.onlySpecies;
}

int32_t CountRayHits(TreeGameState& state, const RayQuery& ray, vec2* outFirstHit) {
    // Most trees of a forest stand far from any one ray: the grid lists the trees near the segment's
    // box, in the order of a walk over every tree, and the box of a tree's first record (which holds
    // the whole container) passes over the rest before the branch walk would find the same with its
    // first test.
    const bool unbounded = ray.maxDistance == FLT_MAX;
    const vec2 near = ray.origin + ray.direction * ray.minDistance;
    const vec2 far = ray.origin + ray.direction * ray.maxDistance;
    const vec2 boxMin = glm::min(near, far);
    const vec2 boxMax = glm::max(near, far);
    const std::vector<Tree*>& candidates =
        unbounded ? state.treeGrid.allTrees(state) : state.treeGrid.treesAlong(state, boxMin.x, boxMax.x);
    int32_t hits = 0;
    for (const Tree* tree : candidates) {
        if (!TreeTakesPartInRay(*tree, ray)) continue;
        const EntityVector<Branch>& branches = ray.branchesNotRoots ? tree->treeBranches : tree->rootBranches;
        if (branches.empty()) continue;
        if (!unbounded && !BoxesMeet(branches[0].boundsMin, branches[0].boundsMax, boxMin, boxMax)) continue;
        vec2 hit(0.0f);
        const int32_t treeHits = TreeHits(*tree, ray, &hit);
        if (treeHits > 0 && hits == 0 && outFirstHit != nullptr) *outFirstHit = hit;
        hits += treeHits;
    }
    return hits + GroundHits(GroundPathOf(state), ray);
}

RayObstacles::RayObstacles(TreeGameState& state, const RayQuery& filter, vec2 areaMin, vec2 areaMax)
    : ground(GroundPathOf(state)) {
    for (const Tree* tree : state.treeGrid.treesAlong(state, areaMin.x, areaMax.x)) {
        if (!TreeTakesPartInRay(*tree, filter)) continue;
        const EntityVector<Branch>& branches =
            filter.branchesNotRoots ? tree->treeBranches : tree->rootBranches;
        if (branches.empty()) continue;
        // The first record's box holds the whole container (the ray test itself starts with it).
        const Branch& first = branches[0];
        if (BoxesMeet(first.boundsMin, first.boundsMax, areaMin, areaMax)) trees.push_back(tree);
    }
}

int32_t RayObstacles::count(const RayQuery& ray) const {
    int32_t hits = 0;
    for (const Tree* tree : trees)
        hits += TreeHits(*tree, ray, nullptr);
    return hits + GroundHits(ground, ray);
}

} // namespace Process
