// Branches plan their own shape: the target path is extended one segment ahead of the growth, and
// children sprout at random spacing. Both look ahead with a ray first and keep out of other
// branches, water, stones and the wrong side of the ground line.
#include "GameWorld.h"
#include "TreeGameState.h"
#include "base/Angles.h"
#include "base/Assert.h"
#include "base/ProcessReset.h"
#include "entities/trees/Seed.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeRays.h"
#include "entities/trees/TreeWorldQueries.h"
#include "parameters/Random.h"
#include "parameters/TreeParameters.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <type_traits>

namespace Process {

namespace {

// A stem longer than this waits for its roots when they lag far behind.
constexpr float kRootCompetitionLength = 200.0f;
constexpr float kTapRootGroundwaterReach = 1350.0f;
// Look-ahead rays start this far out, clear of the branch they start from.
constexpr float kFreshPathRayStart = 10.0f;
constexpr float kPathRayStart = 0.01f;
constexpr float kChildRayStart = 10.0f;
// A new child's box before the bounds pass measures it.
constexpr float kNewChildBoundsMargin = 50.0f;

// Branches grow above the ground line, roots below it. Where the ground has no line near the point,
// only roots may go on.
bool OnOwnSideOfGround(TreeGameState& state, vec2 point, bool isRoot) {
    const Path* ground = GroundPathOf(state);
    if (ground == nullptr || ground->getKeyFrames().size() < 2) return true;
    vec2 closest = point;
    vec2 normal(Path::kNoNormal);
    float distance = 0.0f;
    ground->findClosestPointNearX(point, closest, normal, distance, false);
    const bool aboveGround = point.y < closest.y;
    return isRoot ? !aboveGround : aboveGround;
}

float LongestFirstLevelRoot(const Tree& tree) {
    float longest = 0.0f;
    if (tree.rootBranches.empty()) return longest;
    for (const int32_t child : tree.mainRoot().childIndices)
        longest = std::max(longest, tree.rootBranches[child].length);
    return longest;
}

// The branch that last stopped each record's extension, by the record's tree and id (records move
// with every change of their container or their tree's), in a table made at its first use: a refused
// extension is tried again from the same end every few seconds, mostly against the same branch
// (CountRayHitsAfter), and in a grown forest a good share of its tens of thousands of records wait so.
// An entry is only a hint, checked before it is taken, so a stale one or two records sharing a slot or
// a key cost a full count and nothing else. Each thread keeps its own, made only by a thread that
// builds paths.
//
// The table starts at 65,536 slots of 32 bytes (2 MB, of which only the pages a waiting record lands
// on are ever touched) and doubles, its hints carried over, up to 16 MB while more than one look-up in
// eight (counted over windows of 16,384) finds its slot taken by another record: a forest with the
// largest trees has some 60,000 records waiting at once, and at the first size most of them lost their
// hint to another between tries (three tries in four were counted in full). A forest of ordinary trees
// keeps the first size.
class KeptBlockers {
  public:
    RayBlocker& of(const Tree& tree, bool root, uint64_t branchId) {
        if (++lookups >= kWindow) reconsiderSize();
        if (!slots) slots = NewTable(slotBits);
        if (!slots) return spare = RayBlocker{};
        // Never 0, the key of an empty slot.
        const uint64_t key = ((tree.treeId * 0x9E3779B97F4A7C15ull) ^ (branchId * 0xC2B2AE3D27D4EB4Full) ^
                              (static_cast<uint64_t>(ToInt(tree.treeEntityType)) << 1) ^ (root ? 1 : 0)) |
                             (uint64_t{1} << 63);
        Slot& slot = slots[SlotOf(key, slotBits)];
        if (slot.key != key) {
            if (slot.key != 0) ++takenOver;
            slot = Slot{key, RayBlocker{}};
        }
        return slot.blocker;
    }
    void clear() {
        slots.reset();
        slotBits = kFewestSlotBits;
        lookups = 0;
        takenOver = 0;
    }

  private:
    static constexpr int kFewestSlotBits = 16;
    static constexpr int kMostSlotBits = 19;
    static constexpr int64_t kWindow = 16384;
    // An empty slot is all zero bytes (its blocker is never read), so the table comes zeroed from the
    // allocator instead of being written slot by slot: most of it is never touched.
    struct Slot {
        uint64_t key = 0;
        RayBlocker blocker;
    };
    static_assert(sizeof(Slot) == 32 && std::is_aggregate_v<Slot> && std::is_aggregate_v<RayBlocker>);
    struct Free {
        void operator()(Slot* table) const { std::free(table); }
    };
    using Table = std::unique_ptr<Slot[], Free>;
    static std::size_t SlotOf(uint64_t key, int bits) {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));
    }
    static Table NewTable(int bits) {
        return Table(static_cast<Slot*>(std::calloc(std::size_t{1} << bits, sizeof(Slot))));
    }
    void reconsiderSize() {
        if (slots && 8 * takenOver > lookups && slotBits < kMostSlotBits) grow();
        lookups = 0;
        takenOver = 0;
    }
    // The hints go over into the table twice the size, so none is lost by the growth.
    void grow() {
        Table larger = NewTable(slotBits + 1);
        if (!larger) return;
        for (std::size_t i = 0, n = std::size_t{1} << slotBits; i < n; ++i)
            if (slots[i].key != 0) larger[SlotOf(slots[i].key, slotBits + 1)] = slots[i];
        slots = std::move(larger);
        ++slotBits;
    }
    Table slots;
    int slotBits = kFewestSlotBits;
    // Look-ups in this window, and those that found their slot holding another record's hint.
    int64_t lookups = 0;
    int64_t takenOver = 0;
    // What a thread that cannot have the table writes to and reads back empty.
    RayBlocker spare;
};

thread_local KeptBlockers keptBlockers;
WILDMERE_PROCESS_RESET("the path building's kept blockers", [] { keptBlockers.clear(); });

void SmoothAndRefresh(Branch& branch, float smoothness) {
    Path::smoothLastKeyFrames(branch.targetPath.editKeyFrames(), smoothness);
    branch.targetPath.updateSegmentsIfNeeded();
}

// Fills a record the container has just appended for a queued child. False (the record is dropped)
// when the tree or the parent has gone in the meantime.
bool InsertChild(TreeGameState& state, EntityType species, uint64_t treeId, bool isRoot, uint64_t parentId,
                 vec2 start, vec2 end, Branch& child) {
    Tree* tree = FindTree(state.world, species, treeId);
    if (tree == nullptr) return false;
    EntityVector<Branch>& branches = isRoot ? tree->rootBranches : tree->treeBranches;
    Branch* parent = branches.findEntity(parentId);
    if (parent == nullptr || parent == &child) return false;

    child.parentOffset = parent->length;
    child.index = branches.size() - 1;
    child.targetPath.editKeyFrames() = {KeyFrame{start, vec2(0.0f), vec2(0.0f)},
                                        KeyFrame{end, vec2(0.0f), vec2(0.0f)}};
    child.parentIndices = parent->parentIndices;
    child.parentIndices.push_back(parent->index);
    child.autoBuildPath = parent->autoBuildPath;
    child.isRoot = parent->isRoot;
    child.ancestorIndices = {child.index};
    parent->childIndices.push_back(child.index);

    SmoothAndRefresh(child, tree->parameters(state).branch.smoothness);
    child.calcSunshine(*tree, state);
    const vec2 margin(kNewChildBoundsMargin);
    child.boundsMin = start - margin;
    child.boundsMax = start + margin;
    // The ancestors' boxes hold the new child at once, so hit and ray tests find it before the next
    // bounds pass.
    child.growBoundsWithAncestors(branches, start - margin, start + margin);
    state.treeGrid.noteTreeBoxes(state, *tree);
    return true;
}

} // namespace

Branch::PathBuildingLimits Branch::PathBuildingLimitsOf(const Tree& tree, const TreeBranchParameters& p) {
    PathBuildingLimits limits;
    limits.treeMayExtend = tree.health > 0.0f && tree.age < tree.maxAge;
    limits.longest = tree.branchLengthFactor() * p.maxLength;
    limits.maxSegmentLength = p.maxSegmentLength;
    return limits;
}

bool Branch::stemWaitsForRoots(const Tree& tree) const {
    return length > kRootCompetitionLength && LongestFirstLevelRoot(tree) < 0.25f * length;
}

void Branch::autoBuild(Random& random, TreeGameState& state, Tree& tree) {
    const TreeParameters& parameters = tree.parameters(state);
    const TreeBranchParameters& p = parameters.branch;
    const float segmentLength = p.maxSegmentLength;
    if (nextChildBranchOffset == 0.0f) nextChildBranchOffset = random.uniformIn(p.childSpacingSpan);

    const bool tapRoot = tree.isTapRoot(*this);
    EntityVector<Branch>& branches = tree.containerOf(*this);
    const bool hasParent = !parentIndices.empty();
    const bool isStem = !hasParent && !isRoot;
    const float now = state.world.t;

    if (pathExtensionDue(tree, p, now)) {
        const float pathLength = targetPath.getLength();
        auto refuse = [this, now] {
            autoBuildBlocked = true;
            lastBlockCheckT = now;
        };
        const vec2 end = targetPath.getKeyFrames().back().value;
        const float turn = (hasParent ? p.maxSegmentRotation : p.maxStemSegmentRotation) * kPi;
        vec2 direction = Rotated(targetPath.directionAtDistance(pathLength), random.uniform(-turn, turn));
        if (tapRoot) {
            if (const auto water =
                    NearestUnreachedGroundwater(state, end, kTapRootGroundwaterReach, targetPath))
                direction = 0.7f * direction + 0.3f * glm::normalize(*water - end);
        }

        RayQuery ray;
        ray.origin = end;
        ray.direction = direction;
        ray.minDistance = targetPath.getKeyFrames().size() < 3 ? kFreshPathRayStart : kPathRayStart;
        ray.maxDistance = segmentLength;
        ray.onlyWithinGrownLength = isStem;
        ray.branchesNotRoots = !isRoot;
        if (isRoot && parentIndices.size() < 2) {
            // A first-level root may run under its own tree and under the tree it sprouted from.
            ray.excludedType = tree.treeEntityType;
            ray.excludedId = tree.treeId;
            ray.secondExcludedId = tree.parentTreeId;
        } else if (isStem) {
            ray.excludedType = tree.treeEntityType;
            ray.excludedId = tree.treeId;
        }
        // Beeches only make room for beeches: they grow up through the crowns of other species.
        if (tree.treeEntityType == EntityType::Beech) ray.onlySpecies = EntityType::Beech;
        // Any hit refuses, so the count may stop at the first; most come from the tree's own wood, and
        // a refused extension tried again mostly meets what stopped it before.
        ray.enoughHits = 1;
        ray.likelyInTheWay = &tree;
        const int32_t hits =
            CountRayHitsAfter(state, ray, keptBlockers.of(tree, isRoot, branches.idOfEntityAtIndex(index)));

        const vec2 next = end + direction * segmentLength;
        if (hits > 0 || (!isRoot && state.isInsideWaterBody(next))) {
            refuse();
            return;
        }
        const bool inStone = IsInsideStone(state, next, isRoot);
        if (!OnOwnSideOfGround(state, next, isRoot) || inStone) {
            refuse();
            return;
        }
        targetPath.editKeyFrames().push_back(KeyFrame{next, vec2(0.0f), vec2(0.0f)});
        SmoothAndRefresh(*this, p.smoothness);
        WakeHangingSeeds(state.world, *this);
        calcSunshine(tree, state);
        const vec2 pad(boundsPad());
        growBoundsWithAncestors(branches, next - pad, next + pad);
        state.treeGrid.noteTreeBoxes(state, tree);
    }

    if (!childDue()) return;
    lastChildBranchOffset = length;
    nextChildBranchOffset = length + random.uniformIn(p.childSpacingSpan);
    const vec2 start = targetPath.pointAtDistance(length);
    float angle = randomChildAngle(parameters, random);
    if (random.unit() < p.childFlipChance) {
        if (!lastChildWasFlipped) angle = -angle;
        lastChildWasFlipped = !lastChildWasFlipped;
    }
    const vec2 direction = Rotated(targetPath.directionAtDistance(targetPath.getLength()), angle);

    RayQuery ray;
    ray.origin = start;
    ray.direction = direction;
    ray.minDistance = kChildRayStart;
    ray.maxDistance = segmentLength;
    ray.branchesNotRoots = !isRoot;
    ray.enoughHits = 1;
    ray.likelyInTheWay = &tree;
    const int32_t hits = CountRayHits(state, ray);
    const vec2 end = start + direction * segmentLength;
    if (hits >= 1 || IsInsideStone(state, end, std::nullopt) || tapRoot) return;
    if (!OnOwnSideOfGround(state, end, isRoot)) return;

    TreeGameState* game = &state;
    const EntityType species = tree.treeEntityType;
    const uint64_t treeId = tree.treeId;
    const bool root = isRoot;
    const uint64_t parentId = branches.idOfEntityAtIndex(index);
    branches.queueInsertion([game, species, treeId, root, parentId, start, end](Branch& child) {
        return InsertChild(*game, species, treeId, root, parentId, start, end, child);
    });
}

} // namespace Process
