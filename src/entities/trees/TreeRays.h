#pragma once
// Rays through the forest: how many branches (or roots) of all trees, and the ground line, a ray
// segment meets. Light measures shade with them; path building refuses to grow into an obstacle.
#include "base/MathTypes.h"
#include "model/EntityType.h"

#include <cstdint>
#include <vector>

namespace Process {

class Path;
class Tree;
struct TreeGameState;

struct RayQuery {
    vec2 origin{0.0f, 0.0f};
    vec2 direction{0.0f, -1.0f};
    // The segment tested runs from origin + minDistance × direction to origin + maxDistance × direction.
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    // Only the grown part of each branch counts.
    bool onlyWithinGrownLength = false;
    // Tree branches, or else roots.
    bool branchesNotRoots = true;
    // A tree of excludedType whose id is excludedId or secondExcludedId is left out.
    EntityType excludedType = EntityType::None;
    uint64_t excludedId = 0;
    uint64_t secondExcludedId = 0;
    // None: every species counts; otherwise only that species.
    EntityType onlySpecies = EntityType::None;
};

// Branch hits of every tree that takes part, plus one when the segment crosses the ground line. The
// first branch hit found, in species and index order, is written to outFirstHit.
int32_t CountRayHits(TreeGameState& state, const RayQuery& ray, vec2* outFirstHit = nullptr);

// The same count for a batch of rays that all stay inside one area: the trees whose box meets the
// area are gathered once, so each ray of the batch touches only them.
class RayObstacles {
  public:
    // `filter` gives the exclusions, the species and branches-or-roots of every ray of the batch.
    RayObstacles(TreeGameState& state, const RayQuery& filter, vec2 areaMin, vec2 areaMax);
    int32_t count(const RayQuery& ray) const;
    std::size_t treeCount() const { return trees.size(); }

  private:
    std::vector<const Tree*> trees;
    const Path* ground = nullptr;
};

// Whether a tree takes part in rays with this query's exclusions and species.
bool TreeTakesPartInRay(const Tree& tree, const RayQuery& ray);
// Inclusive overlap of two boxes. Inline: a ray asks it of every subtree it walks past.
inline bool BoxesMeet(vec2 aMin, vec2 aMax, vec2 bMin, vec2 bMax) {
    return aMin.x <= bMax.x && bMin.x <= aMax.x && aMin.y <= bMax.y && bMin.y <= aMax.y;
}

} // namespace Process
