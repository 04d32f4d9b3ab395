#include "entities/trees/TreeGrid.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "base/Assert.h"
#include "container/ContainerResets.h"
#include "container/EntityStorageChanges.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeBoxChanges.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Process {

namespace {

// Entered ranges reach this far beyond a tree's boxes: slack against rounding where a box is moved.
constexpr float kRangeMargin = 1.0f;
// Ranges only grow between builds; a build now and then lets a tree that lost wood shrink its range.
constexpr uint64_t kStepsBetweenBuilds = 600;
// A range wider than this (an empty box's sentinels, a damaged box) is left out of the grid's extent;
// such a tree is still entered, in every bucket its range reaches.
constexpr float kOrdinaryWidth = 1.0e7f;

// An unbound container (a world that was never set up) has no element size to count by.
int32_t SizeOf(const EntityVectorV2& container) {
    return container.empty() ? 0 : container.size();
}

EntityType SpeciesAt(int s) {
    return ToEntityType(ToInt(EntityType::Birch) + s);
}

// The x-range of a container's whole-tree box as the box tests see it: its two ends in either order (a
// box test against ends in the wrong order can still pass). An end that is not a number bounds
// nothing: a test written as "the box lies outside" never finds such a box outside (a browser's walk
// goes on into the subtrees, whose own boxes may be sound), so the range is then the whole line.
void TakeInRange(const EntityVector<Branch>& branches, vec2& range) {
    if (branches.empty()) return;
    const float a = branches[0].boundsMin.x;
    const float b = branches[0].boundsMax.x;
    if (std::isnan(a) || std::isnan(b)) {
        range = vec2(-INFINITY, INFINITY);
        return;
    }
    range.x = std::min(range.x, std::min(a, b));
    range.y = std::max(range.y, std::max(a, b));
}

// The range that holds both boxes of a tree (min > max when it has none; the whole line when a box
// has an end that is not a number).
vec2 BoxRange(const Tree& tree) {
    vec2 range(INFINITY, -INFINITY);
    TakeInRange(tree.treeBranches, range);
    TakeInRange(tree.rootBranches, range);
    return range;
}

vec2 EnteredRange(const Tree& tree) {
    const vec2 range = BoxRange(tree);
    return range.x <= range.y ? vec2(range.x - kRangeMargin, range.y + kRangeMargin) : range;
}

bool RangesMeet(vec2 range, float minX, float maxX) {
    return range.x <= maxX && minX <= range.y;
}

// Trees of every world count here (a picture's specimen too); the grid only compares, so the count
// needs no reset between tests.
std::atomic<uint64_t> treeBoxChanges{0};

} // namespace

uint64_t TreeBoxChangeCount() {
    return treeBoxChanges.load(std::memory_order_relaxed);
}

void CountTreeBoxChange() {
    treeBoxChanges.fetch_add(1, std::memory_order_relaxed);
}

bool TreeGrid::isCurrent(TreeGameState& state) const {
    // A step count that went back (a load) reads as long ago.
    if (!built || builtFor != &state.world || state.world.frameNumber - builtAtFrame >= kStepsBetweenBuilds)
        return false;
    // While the world's list of containers has not moved, each species' container is the one the
    // grid was built from (the same place in the same list): only its contents need comparing.
    if (state.world.entities.data() != builtContainers || state.world.entities.size() != builtContainerCount)
        return false;
    // Most questions come while no container anywhere has changed since the last comparison.
    const uint64_t storageChanges = EntityStorageChangeCount();
    const uint64_t resets = ContainerResetCount();
    if (foundCurrent && foundAtStorageChanges == storageChanges && foundAtResets == resets) return true;
    for (const Species& known : species) {
        EntityVectorV2& container = *known.container;
        if (known.storage != container.rawBegin() || known.nextId != container.nextEntityId() ||
            known.size != SizeOf(container))
            return false;
    }
    foundCurrent = true;
    foundAtStorageChanges = storageChanges;
    foundAtResets = resets;
    return true;
}

void TreeGrid::build(TreeGameState& state) {
    built = true;
    foundCurrent = false;
    builtFor = &state.world;
    builtAtFrame = state.world.frameNumber;
    builtContainers = state.world.entities.data();
    builtContainerCount = state.world.entities.size();
    boxChangesTakenIn = TreeBoxChangeCount();
    ++builds;
    trees.clear();
    ranges.clear();
    for (int s = 0; s < kSpecies; ++s) {
        EntityVectorV2& container = state.world.untypedContainer(SpeciesAt(s));
        Species& entry = species[static_cast<std::size_t>(s)];
        entry.container = &container;
        entry.storage = container.rawBegin();
        entry.nextId = container.nextEntityId();
        entry.size = SizeOf(container);
        entry.first = static_cast<int32_t>(trees.size());
        if (!HoldsTrees(container) || entry.size == 0) continue;
        for (Tree *tree = container.begin<Tree>(), *end = container.end<Tree>(); tree != end; ++tree) {
            trees.push_back(tree);
            ranges.push_back(EnteredRange(*tree));
        }
    }

    float lowest = INFINITY;
    float highest = -INFINITY;
    for (const vec2 range : ranges) {
        if (!(range.x <= range.y) || !std::isfinite(range.x) || !std::isfinite(range.y) ||
            range.y - range.x > kOrdinaryWidth)
            continue;
        lowest = std::min(lowest, range.x);
        highest = std::max(highest, range.y);
    }
    originX = lowest <= highest ? lowest : 0.0f;
    const float width = lowest <= highest ? highest - lowest : 0.0f;
    bucketWidth = std::max(kBucketWidth, width / static_cast<float>(kMaxBuckets));
    bucketCount = std::clamp(static_cast<int32_t>(width / bucketWidth) + 1, 1, kMaxBuckets);

    for (std::vector<int32_t>& bucket : buckets)
        bucket.clear();
    buckets.resize(static_cast<std::size_t>(bucketCount));
    for (std::size_t position = 0; position < ranges.size(); ++position) {
        const vec2 range = ranges[position];
        if (!(range.x <= range.y)) continue;
        const int32_t last = bucketOf(range.y);
        for (int32_t b = bucketOf(range.x); b <= last; ++b)
            buckets[static_cast<std::size_t>(b)].push_back(static_cast<int32_t>(position));
    }
}

bool TreeGrid::isUpToDate(TreeGameState& state) const {
    return isCurrent(state) && boxChangesTakenIn == TreeBoxChangeCount();
}

int32_t TreeGrid::bucketOf(float x) const {
    // Never falls as x rises, so two ranges that meet share a bucket, however far out they lie.
    const float f = (x - originX) / bucketWidth;
    if (!(f > 0.0f)) return 0;
    if (f >= static_cast<float>(bucketCount - 1)) return bucketCount - 1;
    return static_cast<int32_t>(f);
}

void TreeGrid::enter(int32_t position, int32_t firstBucket, int32_t lastBucket) {
    for (int32_t b = firstBucket; b <= lastBucket; ++b) {
        std::vector<int32_t>& bucket = buckets[static_cast<std::size_t>(b)];
        const auto at = std::lower_bound(bucket.begin(), bucket.end(), position);
        if (at == bucket.end() || *at != position) bucket.insert(at, position);
    }
}

void TreeGrid::noteTreeBoxes(TreeGameState& state, const Tree& tree) {
    // The tree counts the tell whatever the grid makes of it: what it keeps of its boxes waits for it.
    ++tree.boxesTold;
    // A grid out of date is built afresh at the next question anyway. The box changes counted so far
    // are this tree's own (the callers tell the grid right after changing a box), so once the tree's
    // range holds its boxes the grid has taken them in.
    if (!isCurrent(state) || !isTreeType(tree.treeEntityType)) return;
    const Species& known =
        species[static_cast<std::size_t>(ToInt(tree.treeEntityType) - ToInt(EntityType::Birch))];
    if (!HoldsTrees(*known.container) || known.size == 0) return;
    // A tree outside the world's containers (a picture's specimen) is none of the grid's business.
    const auto address = reinterpret_cast<std::uintptr_t>(&tree);
    const auto first = reinterpret_cast<std::uintptr_t>(known.container->begin<Tree>());
    if (address < first || (address - first) % sizeof(Tree) != 0) return;
    const std::uintptr_t index = (address - first) / sizeof(Tree);
    if (index >= static_cast<std::uintptr_t>(known.size)) return;
    const std::size_t position = static_cast<std::size_t>(known.first) + static_cast<std::size_t>(index);
    GAME_ASSERT(trees[position] == &tree);

    const vec2 now = EnteredRange(tree);
    const vec2 was = ranges[position];
    if (!(now.x <= now.y)) {
        // No box: no ray meets the tree.
    } else if (!(was.x <= was.y)) {
        ranges[position] = now;
        enter(static_cast<int32_t>(position), bucketOf(now.x), bucketOf(now.y));
    } else {
        const vec2 grown(std::min(was.x, now.x), std::max(was.y, now.y));
        if (grown != was) {
            ranges[position] = grown;
            enter(static_cast<int32_t>(position), bucketOf(grown.x), bucketOf(was.x));
            enter(static_cast<int32_t>(position), bucketOf(was.y), bucketOf(grown.y));
        }
    }
    boxChangesTakenIn = TreeBoxChangeCount();
}

const std::vector<Tree*>& TreeGrid::allTrees(TreeGameState& state) {
    if (!isUpToDate(state)) build(state);
    answer = trees;
    return answer;
}

const std::vector<Tree*>& TreeGrid::treesAlong(TreeGameState& state, float minX, float maxX) {
    if (!isUpToDate(state)) build(state);
    // Not a range: the callers' own box tests decide over every tree.
    if (!(minX <= maxX)) return allTrees(state);

    const int32_t firstBucket = bucketOf(minX);
    const int32_t lastBucket = bucketOf(maxX);
    answer.clear();
    const auto take = [this, minX, maxX](int32_t position) {
        if (RangesMeet(ranges[static_cast<std::size_t>(position)], minX, maxX))
            answer.push_back(trees[static_cast<std::size_t>(position)]);
    };
    if (lastBucket - firstBucket <= 1) {
        // Most stretches lie in one bucket or two, whose lists, each rising, merge into the walk's order
        // as they are read. A tree's buckets run without a gap from its range's first to its last, so
        // one listed in both reaches over the border between them: it is met in both lists at once and
        // taken once.
        const std::vector<int32_t>& westList = buckets[static_cast<std::size_t>(firstBucket)];
        const int32_t* west = westList.data();
        const int32_t* const westEnd = west + westList.size();
        const int32_t* east = westEnd;
        const int32_t* eastEnd = westEnd;
        if (lastBucket != firstBucket) {
            const std::vector<int32_t>& eastList = buckets[static_cast<std::size_t>(lastBucket)];
            east = eastList.data();
            eastEnd = east + eastList.size();
        }
        while (west != westEnd && east != eastEnd) {
            if (*west < *east) {
                take(*west++);
            } else if (*east < *west) {
                take(*east++);
            } else {
                take(*west++);
                ++east;
            }
        }
        for (; west != westEnd; ++west)
            take(*west);
        for (; east != eastEnd; ++east)
            take(*east);
    } else {
        // A tree is entered in every bucket from its range's first to its last, so one whose range meets
        // the stretch is in the stretch's first bucket or has its own first bucket inside the stretch: it
        // is taken there alone, and the positions sorted into the walk's order.
        gathered.clear();
        for (int32_t b = firstBucket; b <= lastBucket; ++b) {
            for (const int32_t position : buckets[static_cast<std::size_t>(b)]) {
                const vec2 range = ranges[static_cast<std::size_t>(position)];
                if (RangesMeet(range, minX, maxX) && (b == firstBucket || bucketOf(range.x) == b))
                    gathered.push_back(position);
            }
        }
        std::sort(gathered.begin(), gathered.end());
        for (const int32_t position : gathered)
            answer.push_back(trees[static_cast<std::size_t>(position)]);
    }

    if (checkEveryAnswer) {
        // Every tree of the world whose boxes reach into the stretch must be listed, in walk order, and
        // nothing else nor anything twice.
        std::size_t listed = 0;
        std::size_t found = 0;
        for (int s = 0; s < kSpecies; ++s) {
            EntityVectorV2& container = state.world.untypedContainer(SpeciesAt(s));
            if (!HoldsTrees(container)) continue;
            for (int i = 0; i < SizeOf(container); ++i) {
                Tree& tree = container.at<Tree>(i);
                const auto at = std::find(answer.begin(), answer.end(), &tree);
                if (RangesMeet(BoxRange(tree), minX, maxX)) GAME_ASSERT(at != answer.end());
                if (at == answer.end()) continue;
                GAME_ASSERT(static_cast<std::size_t>(at - answer.begin()) >= listed);
                listed = static_cast<std::size_t>(at - answer.begin());
                ++found;
            }
        }
        GAME_ASSERT(found == answer.size());
    }
    return answer;
}

} // namespace Process
