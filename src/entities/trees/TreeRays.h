#pragma once
// Rays through the forest: how many branches (or roots) of all trees, and the ground line, a ray
// segment meets. Light measures shade with them; path building refuses to grow into an obstacle.
#include "base/MathTypes.h"
#include "model/EntityType.h"
#include "parameters/Path.h"

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace Process {

class Branch;
class Tree;
struct TreeGameState;
template <class T> class EntityVector;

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
    // The count may stop here: a caller that only asks whether anything is in the way, or that caps
    // the count itself, gets the smaller of the true count and this, with far less walked.
    int32_t enoughHits = std::numeric_limits<int32_t>::max();
    // A tree to walk before any other, the one most likely in the way (a growing branch's own tree):
    // a count that reaches enoughHits there need not look for the trees along the ray at all. Taken
    // only where the order of the walk changes nothing, when no first hit is asked for, and only for a
    // tree that stands in the world's containers, as every tree the walk would find does.
    const Tree* likelyInTheWay = nullptr;
};

// A ray segment as every tree's walk takes it: the chord filter of the path casts and the segment's
// box, which the walk compares with each subtree's box. Prepared once, however many trees it meets.
struct PreparedRay {
    PreparedRay(vec2 origin, vec2 direction, float minDistance, float maxDistance);

    PathRay path;
    // The largest float as maxDistance: no box, every branch is tested.
    bool unbounded = false;
    vec2 boxMin{0.0f};
    vec2 boxMax{0.0f};
};

// Where a tree walk first met a branch: the point, the branch's index in its container, the distance
// along its path, and the place in the walk over the first record's subtree list.
struct BranchRayHit {
    vec2 point{0.0f};
    int32_t index = -1;
    float offset = 0.0f;
    int32_t place = -1;
};

// The branch that stopped a ray: its tree (species, id and index in the species' container: trees and
// their records move, ids do not), its place in the walk over the tree's subtree list and its index
// there. No species: nothing, or only the ground, stopped it. A hint: it is checked against the world
// as it is before anything is taken from it.
struct RayBlocker {
    uint64_t treeId = 0;
    EntityType species = EntityType::None;
    int32_t treeIndex = -1;
    int32_t place = -1;
    int32_t index = -1;
};

// The branches (or roots) of one container the ray meets, walking them in subtree order and passing
// over every subtree whose box misses the ray's box; with onlyWithinGrownLength a hit beyond a branch's
// grown length does not count. Stops at `enough` hits. The first hit goes to outFirst.
int32_t CountBranchHits(const EntityVector<Branch>& branches, const PreparedRay& ray,
                        bool onlyWithinGrownLength, int32_t enough, BranchRayHit* outFirst);

// The nearest crossing of the ray with the grown part of one branch (its planned path up to its
// length), on the path's cache as it is: the distance along the path, or -1 for none. A crossing with
// the part not yet grown, however much nearer, is no obstacle and hides none with the grown part. The
// point goes to outHit, which holds nothing meaningful when there is none.
float RaycastGrownPart(const Branch& branch, const PathRay& ray, vec2& outHit);

// Branch hits of every tree that takes part, plus one when the segment crosses the ground line. The
// first branch hit found, in species and index order, is written to outFirstHit.
int32_t CountRayHits(TreeGameState& state, const RayQuery& ray, vec2* outFirstHit = nullptr);

// CountRayHits for a ray that a branch stopped before, such as a refused extension tried again from the
// same end in another direction, mostly against the same branch. With enoughHits 1, that branch
// (`blocker`) is tested first where the count's walk over its tree would test it: when the ray meets it
// there, the count is 1 whatever else lies in the way, and nothing else is read. Otherwise the count
// is made in full. Either way the branch that stopped this ray is left in `blocker` for the next.
int32_t CountRayHitsAfter(TreeGameState& state, const RayQuery& ray, RayBlocker& blocker);

// The same count for a batch of rays that all stay inside one area. The trees whose box meets the
// area are gathered once, and of each tree the subtrees whose boxes meet it, with their boxes side by
// side: a ray of the batch walks that short dense list instead of the branch records, and reads a
// record only where it tests the path. A ray that leaves the area (or has no end) walks the whole
// trees instead, so every count is what CountRayHits gives.
class RayObstacles {
  public:
    // `filter` gives the exclusions, the species and branches-or-roots of every ray of the batch.
    RayObstacles(TreeGameState& state, const RayQuery& filter, vec2 areaMin, vec2 areaMax);
    // The same from `candidates`, a list that holds at least every tree whose box meets the area, in
    // any order (the counts are sums), and the ground's path (null for none), without asking the world:
    // threads that measure side by side while it stands still only read it.
    RayObstacles(const std::vector<Tree*>& candidates, const Path* ground, const RayQuery& filter,
                 vec2 areaMin, vec2 areaMax);
    // A batch's lists start from the room the thread's last batch left, and leave theirs for the next:
    // the light makes a batch every step.
    ~RayObstacles();
    RayObstacles(RayObstacles&&) noexcept = default;
    RayObstacles(const RayObstacles&) = delete;
    RayObstacles& operator=(const RayObstacles&) = delete;
    RayObstacles& operator=(RayObstacles&&) = delete;
    // The count up to ray.enoughHits, as CountRayHits gives it.
    int32_t count(const RayQuery& ray) const;
    // The counts of the rays that differ from `ray` in their origins alone, one for each of `origins`
    // into `outCounts`, each what count() gives it. The rays that count within the grown length and stay
    // in the area are taken together: the batch's subtrees are walked once for them all, and each branch
    // is tested only with the rays whose lines pass within its own extent, found among the rays sorted
    // across their direction.
    void countEach(const RayQuery& ray, std::span<const vec2> origins, int32_t* outCounts) const;
    std::size_t treeCount() const { return trees.size(); }
    // For tests: how many subtree entries the batch keeps, over all its trees.
    std::size_t entryCount() const { return entries.size(); }

  private:
    // A subtree that meets the area: its box, its record's index, and the entry the walk goes on
    // with when the ray misses the box (the first past the subtree).
    struct Entry {
        vec2 boxMin{0.0f};
        vec2 boxMax{0.0f};
        int32_t index = 0;
        int32_t next = 0;
    };
    struct TreeEntries {
        const Tree* tree = nullptr;
        const EntityVector<Branch>* branches = nullptr;
        int32_t first = 0;
        int32_t end = 0;
        // The subtree lists do not nest as a walk needs (a tree between two passes of its index
        // upkeep): every ray walks this tree's records as CountRayHits does.
        bool walkRecords = false;
        // Every kept entry's box lies inside the box of the kept entry whose subtree holds it, so a ray
        // whose box meets an entry's has met every box the walk passed on the way there: the rays taken
        // together may skip the walk and test each entry's own box alone. Otherwise each walks on its own.
        bool boxesNest = false;
    };
    // A ray of those countEach takes together: where its line lies across the rays' direction (the
    // dot product of its origin with their normal, as the own extents are measured), its place among
    // the origins and its prepared form's among those taken together.
    struct SharedRay {
        float across = 0.0f;
        int32_t origin = 0;
        int32_t prepared = 0;
    };
    // The rays countEach takes together, sorted across, with the box around all of theirs, the widest
    // of their margins doubled and the count they may stop at.
    struct RaysTogether {
        std::span<const SharedRay> shared;
        const PreparedRay* prepared = nullptr;
        vec2 boxMin{0.0f};
        vec2 boxMax{0.0f};
        float widestMargin = 0.0f;
        int32_t enough = 0;
    };

    // Where an entry's own branch lies across the rays of one direction: the extremes of the ends of
    // every chord a counted hit can lie on, so a ray whose line passes beside them all cannot count
    // the branch. Made for an entry when a ray of that direction first reaches it; a ray of another
    // direction makes them all again.
    struct OwnExtent {
        bool known = false;
        float acrossMin = 0.0f;
        float acrossMax = 0.0f;
        // The rounding allowance of the ends' coordinates and spread.
        float margin = 0.0f;
        // Where each of the branch's chords lies across the rays (measured when a ray first crosses
        // the extent), in chordSpans from firstSpan on (-1: none, every ray that gets this far tests
        // the whole path), with their allowance and the stamp of the path cache they were measured
        // from: a ray tests only the chords its line may cross.
        bool spansTried = false;
        int32_t firstSpan = -1;
        float spanAllowance = 0.0f;
        uint64_t spanStamp = 0;
    };

    void gather(TreeEntries& tree);
    // countEach's pass over the entries of one tree whose boxes nest, adding each ray's hits to its
    // origin's entry of `counts`.
    void countTreeTogether(const TreeEntries& tree, const RaysTogether& rays, int32_t* counts) const;
    int32_t countEntries(const TreeEntries& tree, const PreparedRay& ray, bool onlyWithinGrownLength,
                         int32_t enough) const;
    // Every entry's own extent unknown, to be made for rays along `along`.
    void forgetOwnExtents(vec2 along) const;
    // An entry's own extent for rays whose normal is `across`, from what earlier batches kept for the
    // same cached points, normal and grown length, or worked out (and kept).
    void makeOwnExtent(OwnExtent& extent, const Branch& branch, vec2 across) const;
    // The spans of an entry's chords, for rays whose normal is `across`: made when a ray first crosses
    // its own extent (or copied from what an earlier batch kept for the same cached points and normal).
    void measureChordSpans(OwnExtent& extent, const Path& path, vec2 across) const;

    std::vector<TreeEntries> trees;
    std::vector<Entry> entries;
    // Kept while rays are counted: a batch belongs to one caller (threads each make their own).
    mutable std::vector<OwnExtent> ownExtents;
    mutable std::vector<vec2> chordSpans;
    mutable vec2 ownExtentsAlong{0.0f};
    const Path* ground = nullptr;
    vec2 areaMin{0.0f};
    vec2 areaMax{0.0f};
    bool branchesNotRoots = true;
    // Whether the batch takes and leaves facts about its branches' chords in what the batches of this
    // thread keep: the world's own batches do; those of threads measuring side by side (each thread's
    // share depends on their timing) work everything out, so that what the world's batches find kept
    // never depends on it.
    bool keepsChords = false;
};

// Whether a tree takes part in rays with this query's exclusions and species.
bool TreeTakesPartInRay(const Tree& tree, const RayQuery& ray);
// Inclusive overlap of two boxes. Inline: a ray asks it of every subtree it walks past.
inline bool BoxesMeet(vec2 aMin, vec2 aMax, vec2 bMin, vec2 bMax) {
    return aMin.x <= bMax.x && bMin.x <= aMax.x && aMin.y <= bMax.y && bMin.y <= aMax.y;
}

} // namespace Process
