#include "entities/trees/TreeRays.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "base/Assert.h"
#include "base/FloatBits.h"
#include "base/ProcessReset.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeWorldQueries.h"
#include "parameters/Geometry.h"
#include "parameters/Path.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Process {

namespace {

int32_t GroundHits(const Path* ground, const PreparedRay& ray) {
    if (ground == nullptr) return 0;
    vec2 hit(0.0f);
    return ground->raycastSegments(ray.path, hit) != -1.0f ? 1 : 0;
}

// Whether the starts of a ground's cache are all finite and never fall in x, kept by the cache's stamp
// (a stamp names the very same points). A cache without a stamp is not known to.
struct KeptRiseInX {
    uint64_t stamp = 0;
    bool rises = false;
};
thread_local KeptRiseInX keptRiseInX;
WILDMERE_PROCESS_RESET("the light batches' kept rise of the ground", [] { keptRiseInX = KeptRiseInX{}; });

bool StartsRiseInX(const Path& ground) {
    const uint64_t stamp = ground.cacheStamp();
    if (stamp == 0) return false;
    if (keptRiseInX.stamp == stamp) return keptRiseInX.rises;
    const std::vector<PathPoint>& starts = ground.segmentStarts();
    bool rises = true;
    for (std::size_t i = 0; i < starts.size() && rises; ++i) {
        const vec2 point = starts[i].position;
        rises = std::isfinite(point.x) && std::isfinite(point.y) &&
                (i == 0 || starts[i - 1].position.x <= point.x);
    }
    keptRiseInX = KeptRiseInX{stamp, rises};
    return rises;
}

// Whether no ray of a batch can meet the ground, as GroundHits would find for each: the rays run along
// `along` for at most `length`, each inside the box (lo, hi), and every chord of the ground (on its
// cache as it is) within that length of the box lies away from the box, beyond a margin far over the
// exact test's rounding, and crosses the rays' direction steeply. The exact test takes a hit only on a
// chord, within the length of the ray's origin, where the chord meets the ray's line inside the ray's
// window; for a steep crossing its rounding moves that point by far less than the margin, so none can
// be taken outside the box, and a chord out of the length's reach holds no point it could take, however
// its crossing rounds. Anything that is not a number leaves the rays to the exact test.
bool GroundBesideRays(const Path* ground, vec2 along, float length, vec2 lo, vec2 hi) {
    if (ground == nullptr) return true;
    const std::vector<PathPoint>& starts = ground->segmentStarts();
    // Without a chord the exact test finds nothing.
    if (starts.size() < 2) return true;
    if (!StartsRiseInX(*ground)) return false;
    const float size =
        std::max(std::max(std::fabs(lo.x), std::fabs(lo.y)), std::max(std::fabs(hi.x), std::fabs(hi.y)));
    if (!(size <= 1.0e7f) || !(length >= 0.0f && length <= 1.0e7f)) return false;
    // A chord farther in x than the length and this from the box holds no point a ray could take.
    const float margin = 1.0f + 1.0e-3f * (size + length);
    const float west = lo.x - (length + margin);
    const float east = hi.x + (length + margin);
    // The first start at or past the west end, and the one before it: their chord may reach in.
    auto first = std::lower_bound(starts.begin(), starts.end(), west,
                                  [](const PathPoint& start, float x) { return start.position.x < x; });
    if (first != starts.begin()) --first;
    for (auto it = first; it + 1 != starts.end() && !(it->position.x > east); ++it) {
        const vec2 a = it->position;
        const vec2 b = (it + 1)->position;
        const vec2 chordMin = glm::min(a, b);
        const vec2 chordMax = glm::max(a, b);
        // The margin grows with the chord's own coordinates, which the test's rounding scales with.
        const float far = std::max(std::max(std::fabs(chordMin.x), std::fabs(chordMin.y)),
                                   std::max(std::fabs(chordMax.x), std::fabs(chordMax.y)));
        if (!(far <= 1.0e7f)) return false;
        const float chordMargin = margin + 1.0e-3f * far;
        if (!BoxesMeet(chordMin, chordMax, lo - (length + chordMargin), hi + (length + chordMargin)))
            continue;
        if (BoxesMeet(chordMin, chordMax, lo - chordMargin, hi + chordMargin)) return false;
        // Steeper than a tenth across the rays (a chord of no length never counts a hit).
        const vec2 chord = b - a;
        if (!(std::fabs(along.x * chord.y - along.y * chord.x) >=
              0.1f * (std::fabs(chord.x) + std::fabs(chord.y))))
            return false;
    }
    return true;
}

// A subtree list always holds its own record; the step of at least one keeps a damaged list from
// stalling a walk.
std::size_t RaySubtreeStep(const Branch& branch) {
    return std::max<std::size_t>(1, branch.ancestorIndices.size());
}

// The nearest point within the ray's window where it meets the part of the branch grown so far (its
// planned path up to its length), and its distance along the path, on the path's cache as it is. The
// part not yet grown is no obstacle and is not looked at: a nearer crossing with it must not hide one
// with the grown part. False when the ray meets none.
bool CastGrownPart(const Branch& branch, const PathRay& ray, vec2& outHit, float& outOffset) {
    const std::vector<PathPoint>& starts = branch.targetPath.segmentStarts();
    const float grown = branch.length;
    const float minSquared = ray.minDistance * ray.minDistance;
    float best = ray.maxDistance * ray.maxDistance;
    bool found = false;
    // Chords whose ends both lie beside the ray's line, beyond its margin and the chord's own share of
    // rounding, hold no hit the exact test below would keep (see PathRay).
    float previousSide =
        ray.bounded && !starts.empty() ? glm::dot(ray.across, starts[0].position - ray.origin) : 0.0f;
    for (std::size_t i = 0; i + 1 < starts.size() && starts[i].distance < grown; ++i) {
        const PathPoint& a = starts[i];
        const PathPoint& b = starts[i + 1];
        if (ray.bounded) {
            const float side = glm::dot(ray.across, b.position - ray.origin);
            const vec2 extent = glm::abs(b.position - a.position);
            const float margin = ray.margin + 4.0e-6f * (extent.x + extent.y);
            const bool beside =
                (previousSide > margin && side > margin) || (previousSide < -margin && side < -margin);
            previousSide = side;
            if (beside) continue;
        }
        const float u = SegmentIntersection(ray.origin, ray.direction, a.position, b.position);
        if (!(u >= 0.0f)) continue;
        // A chord the grown length ends on is grown only up to there.
        const float along = a.distance + (b.distance - a.distance) * u;
        if (!(along < grown)) continue;
        const vec2 hit = a.position + (b.position - a.position) * u;
        const vec2 offset = hit - ray.origin;
        const float d2 = glm::dot(offset, offset);
        if (minSquared <= d2 && d2 <= best) {
            outHit = hit;
            outOffset = along;
            best = d2;
            found = true;
        }
    }
    return found;
}

// Whether the grown part of a branch meets the ray, given `offset`, the answer of a cast over its whole
// planned path (-1 for none): that answer stands when there is none or it lies on the grown part (no
// grown chord holds a nearer crossing); only one on the part not yet grown sends the cast over the
// grown chords alone, which then writes the hit and offset.
bool GrownPartMeetsRay(const Branch& branch, const PathRay& ray, vec2& hit, float& offset) {
    return offset != -1.0f && (offset < branch.length || CastGrownPart(branch, ray, hit, offset));
}

// The test of one branch a walk has reached: its path against the ray, within its grown length when
// asked.
bool BranchMeetsRay(const Branch& branch, const PreparedRay& ray, bool onlyWithinGrownLength, vec2& outHit,
                    float& outOffset) {
    branch.targetPath.updateSegmentsIfNeeded();
    outOffset = branch.targetPath.raycastSegments(ray.path, outHit);
    if (!onlyWithinGrownLength) return outOffset != -1.0f;
    return GrownPartMeetsRay(branch, ray.path, outHit, outOffset);
}

} // namespace

float RaycastGrownPart(const Branch& branch, const PathRay& ray, vec2& outHit) {
    float offset = branch.targetPath.raycastSegments(ray, outHit);
    return GrownPartMeetsRay(branch, ray, outHit, offset) ? offset : -1.0f;
}

void Tree::KeptRootBoxes::lay(const Tree& tree, int64_t builds) {
    const EntityVector<Branch>& roots = tree.rootBranches;
    entries.clear();
    walkRecords = false;
    records = roots.entities().data();
    size = roots.size();
    nextId = roots.nextEntityId();
    told = tree.boxesTold;
    gridBuilds = builds;
    if (size <= 0) {
        firstStamp = 0;
        walkLength = 0;
        return;
    }
    firstStamp = roots[0].targetPath.cacheStamp();
    const std::vector<int32_t>& walk = roots[0].ancestorIndices;
    walkLength = walk.size();
    // The byte offsets up to the end must fit their integers: a longer walk is left to the records.
    if (walk.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()) / sizeof(Entry)) {
        walkRecords = true;
        return;
    }
    entries.resize(walk.size());
    const auto end = static_cast<int32_t>(walk.size());
    for (int32_t place = 0; place < end; ++place) {
        const int32_t index = walk[static_cast<std::size_t>(place)];
        // A damaged list is left to the walk over the records, which stops at the place it finds.
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(size)) {
            entries.clear();
            walkRecords = true;
            return;
        }
        const Branch& root = roots.entities()[static_cast<std::size_t>(index)];
        // As the walk over the records steps on: past the subtree, by one at least; a step past the end
        // ends the walk either way.
        const std::size_t step = RaySubtreeStep(root);
        const int32_t next =
            step >= static_cast<std::size_t>(end - place) ? end : place + static_cast<int32_t>(step);
        entries[static_cast<std::size_t>(place)] =
            Entry{root.boundsMin, -root.boundsMax, index, next * static_cast<int32_t>(sizeof(Entry))};
    }
}

namespace {

// Whether the box lies inside the area; false for anything that is not a number.
bool BoxInside(vec2 boxMin, vec2 boxMax, vec2 areaMin, vec2 areaMax) {
    return boxMin.x >= areaMin.x && boxMin.y >= areaMin.y && boxMax.x <= areaMax.x && boxMax.y <= areaMax.y;
}

// Whether a subtree's box lies wholly to one side of the ray's line, beyond a margin that covers the
// rounding of the exact test twice over (the path test's own band check, applied to the whole
// subtree). The box holds every segment start of its branches up to the first one past the grown
// length, so every chord a counted hit can lie on: a box beside the line holds no hit that counts.
// Only for a bounded ray that counts hits within the grown length.
bool SubtreeBesideRay(const PathRay& ray, vec2 boxMin, vec2 boxMax) {
    const vec2 half = (boxMax - boxMin) * 0.5f;
    const vec2 offset = (boxMin + half) - ray.origin;
    const float margin = 2.0f * ray.margin + 8.0e-6f * (half.x + half.y);
    const float sideways = glm::dot(ray.across, offset);
    const float extent = std::fabs(ray.across.x) * half.x + std::fabs(ray.across.y) * half.y;
    return std::fabs(sideways) > extent + margin;
}

// Whether a subtree's box lies wholly to one side of the lines of every ray whose dot product with
// `across` (their unit normal) lies from `lowest` to `highest` and whose margins doubled are at most
// `widestMargin`: SubtreeBesideRay for them all at once, measured from the world's origin as the own
// extents are, with an allowance for the rounding of the box's coordinates on top.
bool SubtreeBesideRays(vec2 across, float lowest, float highest, float widestMargin, vec2 boxMin,
                       vec2 boxMax) {
    const vec2 half = (boxMax - boxMin) * 0.5f;
    const vec2 centre = boxMin + half;
    const float extent = std::fabs(across.x) * half.x + std::fabs(across.y) * half.y;
    const float margin = widestMargin + 8.0e-6f * (half.x + half.y) +
                         1.0e-6f * (std::fabs(centre.x) + std::fabs(centre.y) + half.x + half.y);
    const float side = glm::dot(across, centre);
    return side + (extent + margin) < lowest || side - (extent + margin) > highest;
}

// Where a branch lies across rays along `along` (`across` is their normal), judged by the ends of every
// chord a hit within its grown length can lie on. A hit's offset is its chord's start distance plus a
// share of the rise to the end distance, never below the start distance when the distances rise: a
// chord that rises from at or past the grown length holds no hit that counts; every other is taken.
// A branch with no such chord lies beside every ray; ends that are not finite lie beside none.
template <class Extent> Extent OwnExtentOf(const Branch& branch, vec2 across) {
    branch.targetPath.updateSegmentsIfNeeded();
    const std::vector<PathPoint>& starts = branch.targetPath.segmentStarts();
    float low = FLT_MAX;
    float high = -FLT_MAX;
    float magnitude = 0.0f;
    bool finite = true;
    const auto take = [&](vec2 point) {
        const float side = glm::dot(across, point);
        low = std::min(low, side);
        high = std::max(high, side);
        const float size = std::fabs(point.x) + std::fabs(point.y);
        finite = finite && size <= FLT_MAX;
        magnitude = std::max(magnitude, size);
    };
    bool endTaken = false;
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        const float from = starts[i].distance;
        if (from <= starts[i + 1].distance && from >= branch.length) {
            endTaken = false;
            continue;
        }
        if (!endTaken) take(starts[i].position);
        take(starts[i + 1].position);
        endTaken = true;
    }
    if (!finite) return Extent{true, -INFINITY, INFINITY, 0.0f};
    if (low > high) return Extent{true, INFINITY, -INFINITY, 0.0f};
    // The exact test measures each end from the ray's origin, this extent from the world's origin:
    // the allowance covers that rounding of the ends' coordinates and spread far over (the ray's own
    // margin covers its origin's).
    return Extent{true, low, high, 1.0e-6f * magnitude + 8.0e-6f * (high - low)};
}

const EntityVector<Branch>& ContainerOf(const Tree& tree, bool branchesNotRoots) {
    return branchesNotRoots ? tree.treeBranches : tree.rootBranches;
}

// What light batches worked out about one path's cached points for rays of one direction, kept from
// batch to batch: the light measures a branch a step, mostly of the tree measured the step before, so
// the next batch meets the same branches. Keyed by the path's cache stamp (equal nonzero stamps are the
// same points) and the rays' normal, bit for bit; the branch's own extent also by the grown length it
// was made for. Everything kept is what the batch would work out again from the same inputs.
struct KeptChords {
    uint64_t stamp = 0;
    vec2 across{0.0f};
    bool extentKept = false;
    float extentLength = 0.0f;
    float acrossMin = 0.0f;
    float acrossMax = 0.0f;
    float extentMargin = 0.0f;
    bool spansKept = false;
    // Whether the spans could be measured (every end finite), their allowance and the spans.
    bool spansMeasured = false;
    float spanAllowance = 0.0f;
    std::vector<vec2> spans;
};

// A slot per stamp's hash: a stamp that meets another's slot takes it over, and the other's facts are
// worked out again when next asked. Each thread keeps its own, so a world stepped on another thread
// never shares it.
class KeptChordTable {
  public:
    // The slot of this stamp and normal, or null; stamp 0 (no cache yet) is never kept.
    KeptChords* find(uint64_t stamp, vec2 across) {
        if (stamp == 0 || slots.empty()) return nullptr;
        KeptChords& slot = slotOf(stamp);
        return slot.stamp == stamp && SameFloatBits(slot.across, across) ? &slot : nullptr;
    }
    // The same slot, emptied for this stamp and normal when it held another's facts.
    KeptChords* claim(uint64_t stamp, vec2 across) {
        if (stamp == 0) return nullptr;
        if (slots.empty()) slots.resize(kSlots);
        KeptChords& slot = slotOf(stamp);
        if (slot.stamp != stamp || !SameFloatBits(slot.across, across)) {
            slot.stamp = stamp;
            slot.across = across;
            slot.extentKept = false;
            slot.spansKept = false;
        }
        return &slot;
    }
    void clear() { slots = {}; }

  private:
    static constexpr int kSlotBits = 11;
    static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
    KeptChords& slotOf(uint64_t stamp) {
        // Fibonacci hashing: consecutive stamps (a tree's paths rebuilt together) spread over the slots.
        return slots[static_cast<std::size_t>((stamp * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits))];
    }
    std::vector<KeptChords> slots;
};

thread_local KeptChordTable keptChords;
WILDMERE_PROCESS_RESET("the light batches' kept chord facts", [] { keptChords.clear(); });

} // namespace

PreparedRay::PreparedRay(vec2 origin, vec2 direction, float minDistance, float maxDistance)
    : path(origin, direction, minDistance, maxDistance), unbounded(maxDistance == FLT_MAX) {
    const vec2 near = origin + direction * minDistance;
    const vec2 far = origin + direction * maxDistance;
    boxMin = glm::min(near, far);
    boxMax = glm::max(near, far);
}

int32_t CountBranchHits(const EntityVector<Branch>& branches, const PreparedRay& ray,
                        bool onlyWithinGrownLength, int32_t enough, BranchRayHit* outFirst) {
    if (branches.empty() || enough <= 0) return 0;
    int32_t hits = 0;
    // A walk reads no more than the paths' caches, so the records and the subtree list stay where they
    // are: both are read by index against counts taken once.
    const std::vector<Branch>& records = branches.entities();
    const Branch* const recordAt = records.data();
    const std::size_t recordCount = records.size();
    const std::vector<int32_t>& orderList = records[0].ancestorIndices;
    const int32_t* const order = orderList.data();
    const std::size_t count = orderList.size();
    std::size_t position = 0;
    while (position < count) {
        const int32_t index = order[position];
        GAME_ASSERT(static_cast<std::size_t>(index) < recordCount);
        const Branch& r = recordAt[static_cast<std::size_t>(index)];
        if (!ray.unbounded && !BoxesMeet(r.boundsMin, r.boundsMax, ray.boxMin, ray.boxMax)) {
            position += RaySubtreeStep(r);
            continue;
        }
        ++position;
        vec2 hit(0.0f);
        float offset = 0.0f;
        if (!BranchMeetsRay(r, ray, onlyWithinGrownLength, hit, offset)) continue;
        if (hits == 0 && outFirst != nullptr)
            *outFirst = BranchRayHit{hit, index, offset, static_cast<int32_t>(position - 1)};
        if (++hits >= enough) break;
    }
    return hits;
}

bool TreeTakesPartInRay(const Tree& tree, const RayQuery& ray) {
    if (tree.treeEntityType == ray.excludedType &&
        (tree.treeId == ray.excludedId || tree.treeId == ray.secondExcludedId))
        return false;
    return ray.onlySpecies == EntityType::None || tree.treeEntityType == ray.onlySpecies;
}

namespace {

// One tree's share of CountRayHits, up to `enough`.
int32_t TreeRayHits(const Tree& tree, const RayQuery& ray, const PreparedRay& prepared, int32_t enough,
                    BranchRayHit* outFirst) {
    if (!TreeTakesPartInRay(tree, ray)) return 0;
    const EntityVector<Branch>& branches = ContainerOf(tree, ray.branchesNotRoots);
    if (branches.empty()) return 0;
    if (!prepared.unbounded &&
        !BoxesMeet(branches[0].boundsMin, branches[0].boundsMax, prepared.boxMin, prepared.boxMax))
        return 0;
    return CountBranchHits(branches, prepared, ray.onlyWithinGrownLength, enough, outFirst);
}

// Whether the tree stands in its species' container in the world: the grid lists every such tree
// whose box meets a ray's (and no other, such as a picture's specimen).
bool StandsInWorld(TreeGameState& state, const Tree& tree) {
    if (!isTreeType(tree.treeEntityType)) return false;
    EntityVectorV2& trees = state.world.untypedContainer(tree.treeEntityType);
    if (trees.empty() || !trees.holdsClass<Tree>()) return false;
    const auto address = reinterpret_cast<std::uintptr_t>(&tree);
    const auto first = reinterpret_cast<std::uintptr_t>(trees.begin<Tree>());
    const auto end = reinterpret_cast<std::uintptr_t>(trees.end<Tree>());
    return address >= first && address < end && (address - first) % sizeof(Tree) == 0;
}

// The index of a tree in its species' container, or -1 for a tree that stands elsewhere.
int32_t IndexInContainer(TreeGameState& state, const Tree& tree) {
    if (!StandsInWorld(state, tree)) return -1;
    const auto address = reinterpret_cast<std::uintptr_t>(&tree);
    const auto first =
        reinterpret_cast<std::uintptr_t>(state.world.untypedContainer(tree.treeEntityType).begin<Tree>());
    return static_cast<int32_t>((address - first) / sizeof(Tree));
}

// CountRayHits on a prepared ray; the first branch met (in the order walked) goes to outBlocker.
int32_t CountPreparedRayHits(TreeGameState& state, const RayQuery& ray, const PreparedRay& prepared,
                             vec2* outFirstHit, RayBlocker* outBlocker) {
    // Most trees of a forest stand far from any one ray: the grid lists the trees near the segment's
    // box, in the order of a walk over every tree, and the box of a tree's first record (which holds
    // the whole container) passes over the rest before the branch walk would find the same with its
    // first test.
    const int32_t enough = ray.enoughHits;
    if (enough <= 0) return 0;
    int32_t hits = 0;
    BranchRayHit first;
    const auto noteBlocker = [&state, outBlocker, &first, &hits](const Tree& tree, int32_t treeHits) {
        if (outBlocker != nullptr && hits == 0 && treeHits > 0)
            *outBlocker = RayBlocker{tree.treeId, tree.treeEntityType, IndexInContainer(state, tree),
                                     first.place, first.index};
    };
    // Without a first hit to report the count is a sum capped at enough, the same in any order: a
    // growing branch's look-ahead mostly meets its own tree, and then the grid is never asked.
    const Tree* walkedFirst = nullptr;
    if (ray.likelyInTheWay != nullptr && outFirstHit == nullptr &&
        StandsInWorld(state, *ray.likelyInTheWay)) {
        walkedFirst = ray.likelyInTheWay;
        const int32_t treeHits =
            TreeRayHits(*walkedFirst, ray, prepared, enough, outBlocker != nullptr ? &first : nullptr);
        noteBlocker(*walkedFirst, treeHits);
        hits = treeHits;
        if (hits >= enough) return enough;
    }
    const std::vector<Tree*>& candidates =
        prepared.unbounded ? state.treeGrid.allTrees(state)
                           : state.treeGrid.treesAlong(state, prepared.boxMin.x, prepared.boxMax.x);
    for (const Tree* tree : candidates) {
        if (tree == walkedFirst) continue;
        const int32_t treeHits = TreeRayHits(*tree, ray, prepared, enough - hits, &first);
        if (treeHits > 0 && hits == 0 && outFirstHit != nullptr) *outFirstHit = first.point;
        noteBlocker(*tree, treeHits);
        hits += treeHits;
        if (hits >= enough) return enough;
    }
    return std::min(enough, hits + GroundHits(GroundPathOf(state), prepared));
}

// Whether the walk CountRayHits makes over the blocker's tree would test the blocker's branch and find
// the ray meeting it: the tree stands in the world (so the count walks it, first as the likely tree or
// as one the grid lists, since its first record's box meets the ray's) and takes part, the walk from
// the first place would land on the blocker's place (no box of a subtree holding it misses the ray's)
// and the branch there, still the blocker's, meets the ray. The branch's own test comes first: it
// settles most of the misses before the walk is followed.
bool BlockerMeetsRay(TreeGameState& state, const RayQuery& ray, const PreparedRay& prepared,
                     const RayBlocker& blocker) {
    if (!isTreeType(blocker.species) || prepared.unbounded) return false;
    EntityVectorV2& trees = state.world.untypedContainer(blocker.species);
    if (blocker.treeIndex < 0 || !trees.holdsClass<Tree>() || blocker.treeIndex >= trees.size()) return false;
    const Tree& tree = trees.begin<Tree>()[blocker.treeIndex];
    if (tree.treeId != blocker.treeId || tree.treeEntityType != blocker.species ||
        !TreeTakesPartInRay(tree, ray))
        return false;
    const EntityVector<Branch>& branches = ContainerOf(tree, ray.branchesNotRoots);
    if (branches.empty()) return false;
    const std::vector<Branch>& records = branches.entities();
    const std::size_t recordCount = records.size();
    const std::vector<int32_t>& order = records[0].ancestorIndices;
    const auto place = static_cast<std::size_t>(blocker.place);
    if (blocker.place < 0 || place >= order.size() || order[place] != blocker.index ||
        static_cast<std::size_t>(blocker.index) >= recordCount)
        return false;
    const Branch& branch = records[static_cast<std::size_t>(blocker.index)];
    if (!BoxesMeet(branch.boundsMin, branch.boundsMax, prepared.boxMin, prepared.boxMax)) return false;
    vec2 hit(0.0f);
    float offset = 0.0f;
    if (!BranchMeetsRay(branch, prepared, ray.onlyWithinGrownLength, hit, offset)) return false;
    const Branch& whole = records[0];
    if (!BoxesMeet(whole.boundsMin, whole.boundsMax, prepared.boxMin, prepared.boxMax)) return false;
    // CountBranchHits' steps, without its path tests (a hit there would only stop the count sooner),
    // taken down the subtrees that hold the place: the walk steps over a subtree that ends at or before
    // the place whether it goes in or not (each record's list is its subtree's pre-order, the tree's
    // lists made together), so only the boxes of the records whose subtree holds the place decide.
    std::size_t position = 0;
    while (position < place) {
        const auto index = static_cast<std::size_t>(order[position]);
        // A list naming no record is left to the count itself.
        if (index >= recordCount) return false;
        const Branch& r = records[index];
        const std::size_t step = RaySubtreeStep(r);
        if (position + step <= place)
            position += step;
        else if (BoxesMeet(r.boundsMin, r.boundsMax, prepared.boxMin, prepared.boxMax))
            ++position;
        else
            return false;
    }
    return position == place;
}

} // namespace

int32_t CountRayHits(TreeGameState& state, const RayQuery& ray, vec2* outFirstHit) {
    const PreparedRay prepared(ray.origin, ray.direction, ray.minDistance, ray.maxDistance);
    return CountPreparedRayHits(state, ray, prepared, outFirstHit, nullptr);
}

int32_t CountRayHitsAfter(TreeGameState& state, const RayQuery& ray, RayBlocker& blocker) {
    const PreparedRay prepared(ray.origin, ray.direction, ray.minDistance, ray.maxDistance);
    if (ray.enoughHits == 1 && BlockerMeetsRay(state, ray, prepared, blocker)) return 1;
    blocker = RayBlocker{};
    return CountPreparedRayHits(state, ray, prepared, nullptr, &blocker);
}

RayObstacles::RayObstacles(TreeGameState& state, const RayQuery& filter, vec2 boxMin, vec2 boxMax)
    : RayObstacles(state.treeGrid.treesAlong(state, boxMin.x, boxMax.x), GroundPathOf(state), filter, boxMin,
                   boxMax) {
    keepsChords = true;
}

namespace {

// The room of one kind of a batch's lists, left by the thread's last batch. Only the room is kept: a
// batch takes the list emptied.
template <class T> std::vector<T>& SpareList() {
    thread_local std::vector<T> spare;
    return spare;
}

template <class T> void TakeSpareList(std::vector<T>& list) {
    list = std::move(SpareList<T>());
    list.clear();
}

// A batch made while another lives (none of the game's) leaves the larger room.
template <class T> void LeaveSpareList(std::vector<T>& list) {
    std::vector<T>& spare = SpareList<T>();
    if (list.capacity() > spare.capacity()) spare = std::move(list);
}

} // namespace

RayObstacles::RayObstacles(const std::vector<Tree*>& candidates, const Path* groundPath,
                           const RayQuery& filter, vec2 boxMin, vec2 boxMax)
    : ground(groundPath), areaMin(boxMin), areaMax(boxMax), branchesNotRoots(filter.branchesNotRoots) {
    TakeSpareList(trees);
    TakeSpareList(entries);
    TakeSpareList(ownExtents);
    TakeSpareList(chordSpans);
    for (const Tree* tree : candidates) {
        if (!TreeTakesPartInRay(*tree, filter)) continue;
        const EntityVector<Branch>& branches = ContainerOf(*tree, branchesNotRoots);
        if (branches.empty()) continue;
        // The first record's box holds the whole container (the ray test itself starts with it).
        const Branch& first = branches[0];
        if (!BoxesMeet(first.boundsMin, first.boundsMax, areaMin, areaMax)) continue;
        TreeEntries& entry = trees.emplace_back();
        entry.tree = tree;
        entry.branches = &branches;
        gather(entry);
    }
}

RayObstacles::~RayObstacles() {
    LeaveSpareList(trees);
    LeaveSpareList(entries);
    LeaveSpareList(ownExtents);
    LeaveSpareList(chordSpans);
}

void RayObstacles::gather(TreeEntries& tree) {
    // The walk a ray would make if its box were the whole area. A subtree whose box misses the area
    // misses every ray of the batch, so each ray passes over it too; the rest are kept in walk order.
    // Where a kept subtree ends, a ray that misses its box goes on: that must be a place this walk
    // passed as well (or the end), so that from there the ray goes the same way to the next kept entry.
    // The walk notes at every place it passes how many entries it had kept by then (the entry a ray
    // goes on with from there), so each subtree's end is looked up rather than searched for.
    thread_local std::vector<int32_t> keptBefore;
    thread_local std::vector<std::size_t> ends;
    // The kept entries whose subtrees hold the place the walk stands on, innermost last.
    thread_local std::vector<int32_t> open;
    const EntityVector<Branch>& branches = *tree.branches;
    const std::vector<int32_t>& order = branches[0].ancestorIndices;
    const std::size_t count = order.size();
    // Gathering reads the records only: their count, taken once, bounds the indices.
    const Branch* const recordAt = branches.entities().data();
    const auto recordCount = static_cast<int32_t>(branches.entities().size());
    keptBefore.assign(count + 1, -1);
    ends.clear();
    open.clear();
    tree.first = static_cast<int32_t>(entries.size());
    tree.boxesNest = true;
    std::size_t position = 0;
    int32_t kept = 0;
    const auto walkRecordsInstead = [this, &tree] {
        tree.walkRecords = true;
        entries.resize(static_cast<std::size_t>(tree.first));
        tree.end = tree.first;
    };
    while (position < count) {
        keptBefore[position] = kept;
        const int32_t index = order[position];
        // A list naming no record is left to the rays' own walk, which reads only what a ray reaches.
        if (index < 0 || index >= recordCount) return walkRecordsInstead();
        const Branch& r = recordAt[index];
        const std::size_t step = RaySubtreeStep(r);
        if (!BoxesMeet(r.boundsMin, r.boundsMax, areaMin, areaMax)) {
            position += step;
            continue;
        }
        while (!open.empty() && ends[static_cast<std::size_t>(open.back())] <= position)
            open.pop_back();
        if (!open.empty()) {
            // Inside the outer box (false for anything not a number), so a ray's box that meets this
            // one meets the outer one too, by the same comparisons.
            const Entry& outer = entries[static_cast<std::size_t>(tree.first + open.back())];
            tree.boxesNest =
                tree.boxesNest && BoxInside(r.boundsMin, r.boundsMax, outer.boxMin, outer.boxMax);
        }
        open.push_back(kept);
        // A kept entry's rays read its record's path (its head, and the line of its stamp) at their
        // first test of the record: asked for now, those lines come in while the batch is made.
        __builtin_prefetch(&r.targetPath);
        __builtin_prefetch(&r.keptLeafLength);
        entries.push_back(Entry{r.boundsMin, r.boundsMax, index, 0});
        ends.push_back(position + step);
        ++kept;
        ++position;
    }
    keptBefore[count] = kept;
    tree.end = static_cast<int32_t>(entries.size());
    for (int32_t k = 0; k < kept; ++k) {
        const std::size_t end = std::min(ends[static_cast<std::size_t>(k)], count);
        // An end the walk stepped over: the ray would go on from a place of its own.
        if (keptBefore[end] < 0) return walkRecordsInstead();
        entries[static_cast<std::size_t>(tree.first + k)].next = tree.first + keptBefore[end];
    }
}

int32_t RayObstacles::countEntries(const TreeEntries& tree, const PreparedRay& ray,
                                   bool onlyWithinGrownLength, int32_t enough) const {
    // The entries name records that stood in the container when it was gathered, and counting moves none.
    const Branch* const recordAt = tree.branches->entities().data();
    const std::size_t recordCount = tree.branches->entities().size();
    int32_t hits = 0;
    int32_t at = tree.first;
    // A ray towards the sun is long and slanted: its box takes in many subtrees its line passes far from.
    const bool besideTest = onlyWithinGrownLength && ray.path.bounded;
    if (besideTest && (ownExtents.size() != entries.size() || ownExtentsAlong != ray.path.along))
        forgetOwnExtents(ray.path.along);
    OwnExtent* const extents = besideTest ? ownExtents.data() : nullptr;
    const float across = glm::dot(ray.path.across, ray.path.origin);
    while (at < tree.end) {
        const Entry& entry = entries[static_cast<std::size_t>(at)];
        if (!BoxesMeet(entry.boxMin, entry.boxMax, ray.boxMin, ray.boxMax) ||
            (besideTest && SubtreeBesideRay(ray.path, entry.boxMin, entry.boxMax))) {
            at = entry.next;
            continue;
        }
        const int32_t own = at++;
        GAME_ASSERT(static_cast<std::size_t>(entry.index) < recordCount);
        const Branch& branch = recordAt[entry.index];
        vec2 hit(0.0f);
        float offset = 0.0f;
        // Most subtrees a ray's line crosses hold it only in their other branches.
        if (extents != nullptr) {
            OwnExtent& extent = extents[static_cast<std::size_t>(own)];
            if (!extent.known) makeOwnExtent(extent, branch, ray.path.across);
            const float margin = 2.0f * ray.path.margin + extent.margin;
            if (across < extent.acrossMin - margin || across > extent.acrossMax + margin) continue;
            // A branch's line crosses the ray's at one or two of its chords: the spans find them.
            const Path& path = branch.targetPath;
            if (!extent.spansTried) measureChordSpans(extent, path, ray.path.across);
            if (extent.firstSpan >= 0 && path.readsCacheStamped(extent.spanStamp)) {
                offset = path.raycastSegmentsBySpans(ray.path, chordSpans.data() + extent.firstSpan,
                                                     extent.spanAllowance, hit);
                if (GrownPartMeetsRay(branch, ray.path, hit, offset) && ++hits >= enough) break;
                continue;
            }
        }
        if (!BranchMeetsRay(branch, ray, onlyWithinGrownLength, hit, offset)) continue;
        if (++hits >= enough) break;
    }
    return hits;
}

void RayObstacles::forgetOwnExtents(vec2 along) const {
    ownExtents.assign(entries.size(), OwnExtent{});
    chordSpans.clear();
    ownExtentsAlong = along;
}

void RayObstacles::makeOwnExtent(OwnExtent& extent, const Branch& branch, vec2 across) const {
    branch.targetPath.updateSegmentsIfNeeded();
    const uint64_t stamp = branch.targetPath.cacheStamp();
    if (const KeptChords* kept = keepsChords ? keptChords.find(stamp, across) : nullptr;
        kept != nullptr && kept->extentKept && SameFloatBits(kept->extentLength, branch.length)) {
        // The whole record, as a miss below makes it: the spans are not tried yet.
        extent = OwnExtent{true, kept->acrossMin, kept->acrossMax, kept->extentMargin};
        return;
    }
    extent = OwnExtentOf<OwnExtent>(branch, across);
    if (KeptChords* kept = keepsChords ? keptChords.claim(stamp, across) : nullptr) {
        kept->extentKept = true;
        kept->extentLength = branch.length;
        kept->acrossMin = extent.acrossMin;
        kept->acrossMax = extent.acrossMax;
        kept->extentMargin = extent.margin;
    }
}

void RayObstacles::measureChordSpans(OwnExtent& extent, const Path& path, vec2 across) const {
    extent.spansTried = true;
    const auto first = static_cast<int32_t>(chordSpans.size());
    // The spans are of the cache as it is (the stamp the batch checks before it uses them).
    const uint64_t stamp = path.cacheStamp();
    if (const KeptChords* kept = keepsChords ? keptChords.find(stamp, across) : nullptr;
        kept != nullptr && kept->spansKept) {
        if (!kept->spansMeasured) return;
        chordSpans.insert(chordSpans.end(), kept->spans.begin(), kept->spans.end());
        extent.spanAllowance = kept->spanAllowance;
        extent.firstSpan = first;
        extent.spanStamp = stamp;
        return;
    }
    const bool measured = path.measureChordSpans(across, chordSpans, extent.spanAllowance);
    if (measured) {
        extent.firstSpan = first;
        extent.spanStamp = stamp;
    }
    if (KeptChords* kept = keepsChords ? keptChords.claim(stamp, across) : nullptr) {
        kept->spansKept = true;
        kept->spansMeasured = measured;
        kept->spanAllowance = extent.spanAllowance;
        kept->spans.assign(chordSpans.begin() + first, chordSpans.end());
    }
}

void RayObstacles::countEach(const RayQuery& ray, std::span<const vec2> origins, int32_t* outCounts) const {
    const int32_t enough = ray.enoughHits;
    if (enough <= 0) {
        std::fill_n(outCounts, origins.size(), 0);
        return;
    }
    // Kept by the thread from batch to batch, so that no batch allocates once they have grown.
    thread_local std::vector<SharedRay> shared;
    thread_local std::vector<PreparedRay> prepared;
    shared.clear();
    prepared.clear();
    RayQuery single = ray;
    vec2 raysMin(FLT_MAX);
    vec2 raysMax(-FLT_MAX);
    float widestMargin = 0.0f;
    for (std::size_t i = 0; i < origins.size(); ++i) {
        outCounts[i] = 0;
        const PreparedRay own(origins[i], ray.direction, ray.minDistance, ray.maxDistance);
        // As count() takes a ray to the batch's entries, and then to the beside tests.
        const bool together = !own.unbounded && ray.branchesNotRoots == branchesNotRoots &&
                              BoxInside(own.boxMin, own.boxMax, areaMin, areaMax) &&
                              ray.onlyWithinGrownLength && own.path.bounded;
        if (!together) {
            single.origin = origins[i];
            outCounts[i] = count(single);
            continue;
        }
        shared.push_back(SharedRay{glm::dot(own.path.across, own.path.origin), static_cast<int32_t>(i),
                                   static_cast<int32_t>(prepared.size())});
        prepared.push_back(own);
        raysMin = glm::min(raysMin, own.boxMin);
        raysMax = glm::max(raysMax, own.boxMax);
        widestMargin = std::max(widestMargin, 2.0f * own.path.margin);
    }
    if (shared.empty()) return;
    // Every ray of one direction has the same unit direction and normal, bit for bit.
    const vec2 along = prepared.front().path.along;
    if (ownExtents.size() != entries.size() || ownExtentsAlong != along) forgetOwnExtents(along);
    // Bounded rays have finite origins and directions, so every place across is a number.
    std::sort(shared.begin(), shared.end(), [](const SharedRay& a, const SharedRay& b) {
        return a.across < b.across || (a.across == b.across && a.origin < b.origin);
    });
    const RaysTogether rays{shared, prepared.data(), raysMin, raysMax, widestMargin, enough};
    for (const TreeEntries& tree : trees) {
        if (!tree.walkRecords && tree.boxesNest) {
            countTreeTogether(tree, rays, outCounts);
            continue;
        }
        for (const SharedRay& each : shared) {
            int32_t& hits = outCounts[each.origin];
            if (hits >= enough) continue;
            const PreparedRay& own = prepared[static_cast<std::size_t>(each.prepared)];
            hits += tree.walkRecords ? CountBranchHits(*tree.branches, own, true, enough - hits, nullptr)
                                     : countEntries(tree, own, true, enough - hits);
        }
    }
    // Most batches run well clear of the ground: one look at the ground near them answers every ray.
    if (GroundBesideRays(ground, along, ray.maxDistance, raysMin, raysMax)) return;
    for (const SharedRay& each : shared) {
        int32_t& hits = outCounts[each.origin];
        if (hits < enough)
            hits = std::min(enough,
                            hits + GroundHits(ground, prepared[static_cast<std::size_t>(each.prepared)]));
    }
}

void RayObstacles::countTreeTogether(const TreeEntries& tree, const RaysTogether& rays,
                                     int32_t* counts) const {
    // The entries name records that stood in the container when it was gathered, and counting moves none.
    const Branch* const recordAt = tree.branches->entities().data();
    const std::size_t recordCount = tree.branches->entities().size();
    const std::span<const SharedRay> shared = rays.shared;
    const vec2 across = rays.prepared[0].path.across;
    const float lowest = shared.front().across;
    const float highest = shared.back().across;
    const float widestMargin = rays.widestMargin;
    const int32_t enough = rays.enough;
    OwnExtent* const extents = ownExtents.data();
    int32_t at = tree.first;
    while (at < tree.end) {
        const Entry& entry = entries[static_cast<std::size_t>(at)];
        // A subtree whose box misses every ray's box, or lies beside every ray's line, holds no branch a
        // ray counts (the boxes inside it lie inside its own).
        if (!BoxesMeet(entry.boxMin, entry.boxMax, rays.boxMin, rays.boxMax) ||
            SubtreeBesideRays(across, lowest, highest, widestMargin, entry.boxMin, entry.boxMax)) {
            at = entry.next;
            continue;
        }
        OwnExtent& extent = extents[static_cast<std::size_t>(at)];
        ++at;
        GAME_ASSERT(static_cast<std::size_t>(entry.index) < recordCount);
        const Branch& branch = recordAt[entry.index];
        if (!extent.known) makeOwnExtent(extent, branch, across);
        // The rays whose own test below may pass: each ray's margin is at most the widest plus the
        // extent's, and rounding keeps the order of the sums, so these bounds hold every such ray (all
        // of them when a bound is not a number).
        const float reach = widestMargin + extent.margin;
        const float from = extent.acrossMin - reach;
        const float to = extent.acrossMax + reach;
        for (auto each = std::partition_point(shared.begin(), shared.end(),
                                              [from](const SharedRay& ray) { return ray.across < from; });
             each != shared.end() && !(each->across > to); ++each) {
            int32_t& hits = counts[each->origin];
            if (hits >= enough) continue;
            const PreparedRay& ray = rays.prepared[each->prepared];
            // The tests countEntries makes of a ray that reaches this entry, in its order.
            const float margin = 2.0f * ray.path.margin + extent.margin;
            const float side = each->across;
            if (side < extent.acrossMin - margin || side > extent.acrossMax + margin) continue;
            if (!BoxesMeet(entry.boxMin, entry.boxMax, ray.boxMin, ray.boxMax)) continue;
            const Path& path = branch.targetPath;
            if (!extent.spansTried) measureChordSpans(extent, path, across);
            vec2 hit(0.0f);
            float offset = 0.0f;
            if (extent.firstSpan >= 0 && path.readsCacheStamped(extent.spanStamp)) {
                offset = path.raycastSegmentsBySpans(ray.path, chordSpans.data() + extent.firstSpan,
                                                     extent.spanAllowance, hit);
                if (GrownPartMeetsRay(branch, ray.path, hit, offset)) ++hits;
                continue;
            }
            if (BranchMeetsRay(branch, ray, true, hit, offset)) ++hits;
        }
    }
}

int32_t RayObstacles::count(const RayQuery& ray) const {
    const int32_t enough = ray.enoughHits;
    if (enough <= 0) return 0;
    const PreparedRay prepared(ray.origin, ray.direction, ray.minDistance, ray.maxDistance);
    const bool withinArea = !prepared.unbounded && ray.branchesNotRoots == branchesNotRoots &&
                            BoxInside(prepared.boxMin, prepared.boxMax, areaMin, areaMax);
    int32_t hits = 0;
    for (const TreeEntries& tree : trees) {
        const int32_t left = enough - hits;
        hits += withinArea && !tree.walkRecords
                    ? countEntries(tree, prepared, ray.onlyWithinGrownLength, left)
                    : CountBranchHits(ContainerOf(*tree.tree, ray.branchesNotRoots), prepared,
                                      ray.onlyWithinGrownLength, left, nullptr);
        if (hits >= enough) return enough;
    }
    return std::min(enough, hits + GroundHits(ground, prepared));
}

} // namespace Process
