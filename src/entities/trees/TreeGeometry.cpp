// The shape of one branch: its ancestry, wind sway, leaves, child angles, and the index lists and
// boxes of its subtree.
#include "base/Angles.h"
#include "base/Assert.h"
#include "base/FloatBits.h"
#include "entities/trees/Branch.h"
#include "entities/trees/BranchStepping.h"
#include "entities/trees/RecordIndices.h"
#include "entities/trees/SubtreeBounds.h"
#include "entities/trees/TreeBoxChanges.h"
#include "parameters/GameParameters.h"
#include "parameters/Noise.h"
#include "parameters/NoiseLanes.h"
#include "parameters/Random.h"
#include "parameters/TreeParameters.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <span>

namespace Process {

namespace {

// The smallest box side a branch gets, so thin young branches stay easy to hit.
constexpr float kMinimumBoundsWidth = 50.0f;

bool BoundsAreEmpty(const Branch& branch) {
    return branch.boundsMin == branch.boundsMax;
}

float DrawDegrees(Random& random, float low, float high) {
    return random.uniform(low, high) * kDegreesToRadians;
}

} // namespace

vec2 Rotated(vec2 v, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return vec2(v.x * c - v.y * s, v.x * s + v.y * c);
}

bool Branch::findAncestorIndex(const Branch& other, int& outPosition) const {
    for (std::size_t i = 0; i < parentIndices.size(); ++i) {
        if (parentIndices[i] == other.index) {
            outPosition = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

float Branch::windShareAtOffset(float offset) const {
    const float r = rootNoiseProgress;
    // A branch that has not grown yet is all base.
    const float along = length > 0.0f ? offset / length : 0.0f;
    return std::clamp(along * (1.0f - r) + r, std::min(r, 1.0f), std::max(r, 1.0f));
}

vec2 Branch::windDisplaced(const WindParameters& wind, float worldTime, float noiseOffset, vec2 point,
                           float offset) const {
    const float drift = wind.noiseSpeed * worldTime + wind.noiseFrequency * point.x;
    const float height = wind.noiseFrequency * point.y;
    const NoisePair n = SimplexNoise2DPair(drift, height, drift + noiseOffset, height);
    const float k = windShareAtOffset(offset);
    return vec2(point.x + n.a * wind.noiseIntensity.x * k, point.y + n.b * wind.noiseIntensity.y * k);
}

void Branch::resetPerSegmentData() {
    targetPath.updateSegmentsIfNeeded();
    perSegmentData.resize(targetPath.getSegments().size());
    for (BranchSegmentData& entry : perSegmentData) {
        entry.smoothSunshine = vec2(-1.0f, -1.0f);
        entry.sunshine = vec2(1.0f, 1.0f);
    }
    trailingLength = length;
    lightSettled = false;
    // The count also drops every kept leaf length, this record's among them.
    CountTreeLightChange();
}

float Branch::randomChildAngle(const TreeParameters& parameters, Random& random) const {
    const TreeBranchParameters& p = parameters.branch;
    const float angle = DrawDegrees(random, p.childMinAngle, p.childMaxAngle);
    const std::size_t depth = parentIndices.size();
    if (p.childMinAngleDepth0 != -1.0f && depth == 0)
        return DrawDegrees(random, p.childMinAngleDepth0, p.childMaxAngleDepth0);
    if (p.childMinAngleDepth1 != -1.0f && depth == 1)
        return DrawDegrees(random, p.childMinAngleDepth1, p.childMaxAngleDepth1);
    if (p.childMinAngleDepth2 != -1.0f && depth == 2)
        return DrawDegrees(random, p.childMinAngleDepth2, p.childMaxAngleDepth2);
    return angle;
}

TreeLeaf& Branch::addLeaf(Random& random, const TreeLeafParameters& parameters, float offset) {
    TreeLeaf& leaf = leaves.emplace_back();
    leaf.branchOffset = offset;
    leaf.colorMixFactor = random.uniform(0.0f, 1.0f);
    leaf.maxWinterAmount = random.uniform(0.1f, 0.9f);
    leaf.minHealth = random.uniform(0.01f, 0.99f);
    leaf.position = targetPath.pointAtDistance(offset);
    leaf.right = targetPath.directionAtDistance(offset);
    leaf.out = vec2(-leaf.right.y, leaf.right.x);
    leaf.maxSizeFactor = random.uniform(0.7f, 1.0f);
    // Leaves alternate sides along the branch.
    const bool odd = leaves.size() % 2 == 1;
    if (odd) {
        leaf.out = -leaf.out;
        leaf.right = -leaf.right;
    }
    leaf.forward = leaf.out;
    float turn = DrawDegrees(random, -parameters.angleSpan.x, -parameters.angleSpan.y);
    if (odd) turn = -turn;
    leaf.forward = Rotated(leaf.forward, turn);
    leaf.right = Rotated(leaf.right, turn);
    return leaf;
}

void Branch::rebuildAncestorIndices(EntityVector<Branch>& branches) {
    const int count = branches.size();
    GAME_ASSERT(index >= 0 && index < count && &branches[index] == this);

    // The subtree in pre-order, children in attachment order. Every record appears once; a record
    // reached twice means the child lists have a loop, which only a broken repair could make. The
    // working lists are kept from call to call, so a tree's clean-up pass allocates nothing for them.
    thread_local std::vector<int32_t> order;
    thread_local std::vector<int32_t> pending;
    thread_local std::vector<char> seen;
    thread_local std::vector<int32_t> subtreeSize;
    order.clear();
    pending.assign(1, index);
    seen.assign(static_cast<std::size_t>(count), 0);
    while (!pending.empty()) {
        const int32_t i = pending.back();
        pending.pop_back();
        GAME_ASSERT(i >= 0 && i < count);
        GAME_ASSERT(!seen[static_cast<std::size_t>(i)]);
        seen[static_cast<std::size_t>(i)] = 1;
        order.push_back(i);
        const std::vector<int32_t>& children = branches[i].childIndices;
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(*it);
    }

    // Walking the pre-order backwards meets children before their parents.
    subtreeSize.assign(static_cast<std::size_t>(count), 0);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        int32_t total = 1;
        for (const int32_t child : branches[*it].childIndices)
            total += subtreeSize[static_cast<std::size_t>(child)];
        subtreeSize[static_cast<std::size_t>(*it)] = total;
    }
    for (std::size_t p = 0; p < order.size(); ++p) {
        const int32_t i = order[p];
        const auto first = order.begin() + static_cast<std::ptrdiff_t>(p);
        branches[i].ancestorIndices.assign(first, first + subtreeSize[static_cast<std::size_t>(i)]);
    }
}

namespace {

// The bits in which two boxes differ (none when they are the same), to be gathered over a pass without
// a branch per record.
[[gnu::always_inline]] inline uint64_t BoxChangeBits(vec2 wasMin, vec2 wasMax, vec2 lo, vec2 hi) {
    return (std::bit_cast<uint64_t>(wasMin) ^ std::bit_cast<uint64_t>(lo)) |
           (std::bit_cast<uint64_t>(wasMax) ^ std::bit_cast<uint64_t>(hi));
}

// The bounds pass over `top`'s subtree, children before parents; `childrenOf(record, index)` gives a
// record's child list, from the record or from a dense copy of the lists (`kChildrenChecked`: one whose
// every index was checked against the count before the pass). A pass from a first record counts a
// change of the tree's box: always, or (`kCountMoves`) only when some record's box moved, which it
// then returns.
template <bool kChildrenChecked, bool kCountMoves, class ChildrenOf>
bool RecalculateSubtreeBounds(Branch& top, EntityVector<Branch>& branches, ChildrenOf childrenOf) {
    if (!kCountMoves && top.parentIndices.empty()) CountTreeBoxChange();
    uint64_t changed = 0;
    // Only boxes change below, so the list may be walked in place, and the records read by index
    // against a count taken once: the subtree list's indices are all checked before the walk.
    Branch* const recordAt = branches.entities().data();
    const std::size_t recordCount = branches.entities().size();
    GAME_ASSERT(IndicesBelow(top.ancestorIndices, recordCount));
    const auto record = [recordAt](int32_t i) -> Branch& { return recordAt[static_cast<std::size_t>(i)]; };
    const auto childRecord = [recordAt, recordCount](int32_t i) -> const Branch& {
        if constexpr (!kChildrenChecked) GAME_ASSERT(static_cast<std::size_t>(i) < recordCount);
        return recordAt[static_cast<std::size_t>(i)];
    };
    // The pass runs a cycle of full updates after the last, when the records have long left the nearer
    // caches: the lines it reads of a record a few places on are asked for ahead (the head and second
    // line, the path's head, and the kept box beside the path's stamp, which ends on the line after).
    constexpr std::ptrdiff_t kFetchAhead = 4;
    const auto end = top.ancestorIndices.rend();
    for (auto it = top.ancestorIndices.rbegin(); it != end; ++it) {
        if (end - it > kFetchAhead) {
            const Branch& ahead = record(it[kFetchAhead]);
            const char* const at = reinterpret_cast<const char*>(&ahead);
            __builtin_prefetch(at);
            __builtin_prefetch(at + 64);
            __builtin_prefetch(&ahead.targetPath);
            __builtin_prefetch(&ahead.ownBox);
            __builtin_prefetch(&ahead.ownBox.length);
        }
        Branch& x = record(*it);
        const float pad = x.boundsPad();
        const float length = x.length;
        x.targetPath.updateSegmentsIfNeeded();
        // The box grows in locals and is stored once: a store into the record inside the loops could
        // be a store into the starts or the children read there, so the compiler would write and read
        // it back at every point.
        vec2 lo(FLT_MAX, FLT_MAX);
        vec2 hi(-FLT_MAX, -FLT_MAX);
        const uint64_t stamp = x.targetPath.cacheStamp();
        Branch::OwnBox& own = x.ownBox;
        // Equal bits: the walk below would take the same points with the same pad, in the same order.
        if (stamp != 0 && own.pathStamp == stamp && SameFloatBits(own.pad, pad) &&
            SameFloatBits(own.length, length)) {
            lo = own.lo;
            hi = own.hi;
        } else {
            // The segments' starts side by side: one dense read instead of a block per segment.
            for (const PathPoint& start : x.targetPath.segmentStarts()) {
                lo = glm::min(lo, start.position - pad);
                hi = glm::max(hi, start.position + pad);
                if (start.distance >= length) break;
            }
            own = Branch::OwnBox{lo, hi, stamp, pad, length};
        }
        for (const int32_t child : childrenOf(x, *it)) {
            const Branch& c = childRecord(child);
            lo = glm::min(lo, c.boundsMin);
            hi = glm::max(hi, c.boundsMax);
        }
        if constexpr (kCountMoves) changed |= BoxChangeBits(x.boundsMin, x.boundsMax, lo, hi);
        x.boundsMin = lo;
        x.boundsMax = hi;
    }
    const bool moved = changed != 0;
    if (kCountMoves && moved && top.parentIndices.empty()) CountTreeBoxChange();
    return moved;
}

} // namespace

void Branch::recalculateSubtreeBounds(EntityVector<Branch>& branches) {
    RecalculateSubtreeBounds<false, false>(
        *this, branches,
        [](const Branch& x, int32_t) -> const std::vector<int32_t>& { return x.childIndices; });
}

namespace {

// The pass by the dense lists, every child of which is checked at once, so the pass reads them unchecked.
template <bool kCountMoves>
bool RecalculateByDenseLists(Branch& top, EntityVector<Branch>& branches, const DenseChildLists& lists) {
    GAME_ASSERT(lists.records == static_cast<std::size_t>(branches.size()));
    const std::size_t listed = lists.records == 0 ? 0 : static_cast<std::size_t>(lists.start[lists.records]);
    GAME_ASSERT(IndicesBelow(std::span<const int32_t>(lists.children, listed), lists.records));
    return RecalculateSubtreeBounds<true, kCountMoves>(top, branches, [&lists](const Branch&, int32_t i) {
        const int32_t* const start = lists.start + i;
        return std::span<const int32_t>(lists.children + start[0], lists.children + start[1]);
    });
}

} // namespace

void Branch::recalculateSubtreeBounds(EntityVector<Branch>& branches, const DenseChildLists& lists) {
    RecalculateByDenseLists<false>(*this, branches, lists);
}

bool RecalculateSubtreeBoundsTellingMoves(Branch& top, EntityVector<Branch>& branches,
                                          const DenseChildLists& lists) {
    return RecalculateByDenseLists<true>(top, branches, lists);
}

float Branch::boundsPad() const {
    return std::max(widthAtOffset(0.0f), kMinimumBoundsWidth) * 0.5f;
}

void Branch::growBoundsWithAncestors(EntityVector<Branch>& branches, vec2 lo, vec2 hi) {
    auto grow = [lo, hi](Branch& b) {
        if (BoundsAreEmpty(b)) {
            b.boundsMin = lo;
            b.boundsMax = hi;
        } else {
            b.boundsMin = glm::min(b.boundsMin, lo);
            b.boundsMax = glm::max(b.boundsMax, hi);
        }
    };
    CountTreeBoxChange();
    grow(*this);
    for (const int32_t i : parentIndices)
        grow(branches[i]);
}

} // namespace Process
