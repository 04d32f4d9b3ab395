#pragma once
// One branch or root of a tree. A tree keeps its branches by value in an EntityVector<Branch>
// (stem at index 0) and its roots in a second one (main root at index 0); records name each other by
// index inside their own container, never by address, because every insertion or removal may move
// them. Three index lists describe the shape: `parentIndices` (the ancestors, stem first),
// `childIndices` (the direct children in the order they were attached) and `ancestorIndices` (the
// record itself followed by its whole subtree in pre-order, so a walk skips a subtree by adding the
// length of that entry's own list).
#include "base/MathTypes.h"
#include "container/EntityVector.h"
#include "parameters/Path.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace Process {

class Random;
class Tree;
struct TreeBranchParameters;
struct TreeGameState;
struct TreeLeafParameters;
struct TreeParameters;
struct WindParameters;

// The measured and eased light on the two sides of one path segment, and what fire and browsing did
// to it.
struct BranchSegmentData {
    vec2 smoothSunshine{0.0f, 0.0f};
    vec2 sunshine{0.0f, 0.0f};
    float burntAmount = 0.0f;
    float eatenAmount = 0.0f;

    bool operator==(const BranchSegmentData&) const = default;
};

// A container's child lists side by side (Tree::KeptShape lays them out): the children of record i are
// children[start[i]] up to children[start[i + 1]], in the order of the record's own list. A pass over
// every record reads this short dense list instead of one heap block per record.
struct DenseChildLists {
    const int32_t* start = nullptr;
    const int32_t* children = nullptr;
    // The records laid out: start holds one entry more.
    std::size_t records = 0;
};

// A leaf drawn on a branch. Only the placement fields belong to the simulation; the rest is drawing
// state that the renderer rewrites whenever it draws the leaf. Never saved.
struct TreeLeaf {
    float branchOffset = 0.0f;
    float size = 0.0f;
    float maxSizeFactor = 0.0f;
    float colorMixFactor = 0.5f;
    float maxWinterAmount = 0.5f;
    vec2 position{0.0f, 0.0f};
    vec2 out{1.0f, 0.0f};
    vec2 forward{1.0f, 0.0f};
    vec2 right{1.0f, 0.0f};
    float minHealth = 0.0f;
    float sunshine = 1.0f;
    float cosAngle = 0.0f;
    float sinAngle = 0.0f;
    float lastRenderT = 0.0f;
    int32_t visibilityFlags = 0;

    bool operator==(const TreeLeaf&) const = default;
};

// Aligned to a cache line. The fields every step touches share the first line; those the full update
// reads for every record (growth, path building, the subtree sums, the bounds pass) fill the next two,
// with the head of the path (its staleness test and cache stamp) right after them and the kept sums
// after the path, so a record costs the full update five lines instead of one for nearly every field
// it reads.
class alignas(64) Branch {
  public:
    // ----- Read and written every step: kept together at the front.
    // How far the branch has grown along its target path.
    float length = 0.0f;
    // Length to add over the next growth cycle. Not saved.
    float growthStep = 0.0f;
    // Follows `length` with a lag; leaves beyond it are drawn still growing. Not saved.
    float trailingLength = 0.0f;
    // Segment at which the branch was cut; 0 while whole.
    int32_t breakIndex = 0;
    bool hasBurnt = false;
    // The light easing has stopped changing this branch's segment entries: a pass left every one as it
    // was and none is part-burnt, so the next pass would too. Whatever measures or rewrites the light
    // clears it; a branch that has burnt is eased every time (fire may light more of it). Not saved.
    bool lightSettled = false;
    bool autoBuildPath = false;
    bool autoBuildBlocked = false;
    bool isRoot = false;
    bool isImmuneToBreaking = false;
    std::vector<BranchSegmentData> perSegmentData;
    // A box around this branch and everything below it; hit and ray tests skip whole subtrees by it.
    vec2 boundsMin{0.0f, 0.0f};
    vec2 boundsMax{0.0f, 0.0f};

    // ----- Read by the full update for every record.
    // Where along the parent's path this branch starts.
    float parentOffset = 0.0f;
    float widthToLength = 0.0f;
    float lengthBeforeBreaking = 0.0f;
    int32_t aliveLeafCount = 0;
    int32_t totalChildBranchCount = 0;
    int32_t totalBurntBranchCount = 0;
    // 0 until the first path-building call draws it.
    float nextChildBranchOffset = 0.0f;
    float lastBlockCheckT = 0.0f;
    int32_t index = -1;
    float lastNeighborCheckOffset = 0.0f;
    // Until the seeds are counted up to this step, none of them can be old enough for the tree to let
    // it go, so the tree's pass only asks whether they still exist. 0: look at every one. Not saved.
    uint64_t seedsYoungUntil = 0;
    std::vector<uint64_t> seedIds;
    std::vector<int32_t> childIndices;
    std::vector<int32_t> parentIndices;
    float lastChildBranchOffset = 0.0f;
    // Share of the wind sway at the base: 0 still, 1 full.
    float rootNoiseProgress = 0.0f;
    // Starts a cache line (its length and staleness test are read first).
    Path targetPath;
    // The length of this record's leafy part (the segments past the leaf zone in enough light and not
    // burnt) as the growth pass last summed it, with what the sum read besides the light: the path's
    // cached points (by their stamp), the start of the leaf zone, the count of light entries and the
    // forest-wide count of light changes. A measurement, or an easing that moves an entry, drops it
    // (`forgetLeafLength`); a reset and a branch set burning count a light change
    // (CountTreeLightChange), as the trees' lists of branches to ease need, and the count drops every
    // kept length. Kept right after the path. Not saved.
    struct KeptLeafLength {
        uint64_t pathStamp = 0;
        uint64_t lightChanges = 0;
        // As wide as a list's size, so any count is kept (it takes the room the padding had).
        uint64_t entries = 0;
        float leafZone = 0.0f;
        float length = 0.0f;
    };
    KeptLeafLength keptLeafLength;
    void forgetLeafLength() { keptLeafLength.pathStamp = 0; }

    // ----- The rest.
    // The box of this record's own path (its children left out) as the bounds pass last worked it out,
    // with what that box depends on: the path's cached points (by their stamp), the pad and the grown
    // length, which decides the last point taken. While all three are the same the pass takes the box
    // again instead of going over the points. Not saved.
    struct OwnBox {
        vec2 lo{0.0f};
        vec2 hi{0.0f};
        uint64_t pathStamp = 0;
        float pad = 0.0f;
        float length = 0.0f;
    };
    OwnBox ownBox;
    std::vector<int32_t> ancestorIndices;
    std::vector<TreeLeaf> leaves;
    // Where each seed of `seedIds` stood in the seeds' container when last found, entry for entry with
    // it while the two lists are in step (see SeedHintsInStep); a cache, checked against the id at that
    // index before use, so an entry gone stale costs a search and nothing else. Not saved.
    std::vector<int32_t> seedIndexHints;
    // At least the farthest offset of a seed asleep on this branch (see Seed.h); -infinity after its
    // seeds were woken. A growth step below 0 wakes them only when it may shorten the branch to there.
    // Not saved.
    float seedsAsleepReach = -std::numeric_limits<float>::infinity();
    bool lastChildWasFlipped = false;
    bool hasBeenEatenOn = false;

    Branch() = default;
    Branch(const Branch&) = default;
    Branch& operator=(const Branch&) = default;
    // Moving hands every list over and leaves the source's lists empty.
    Branch(Branch&& other) noexcept = default;
    Branch& operator=(Branch&& other) noexcept = default;

    // ----- Geometry
    // The length widths are measured from: the length before the first break once broken.
    float widthReferenceLength() const { return breakIndex != 0 ? lengthBeforeBreaking : length; }
    // Linear taper, 0 at the tip and negative beyond it.
    float widthAtOffset(float offset) const { return (widthReferenceLength() - offset) * widthToLength; }
    float offsetForWidth(float width) const { return widthReferenceLength() - width / widthToLength; }
    // Whether `other` is one of this branch's ancestors; its position in `parentIndices` when it is.
    bool findAncestorIndex(const Branch& other, int& outPosition) const;
    // The point as the current wind sways it: nothing at the base of a branch with no root sway, the
    // full sway at the tip.
    // `worldTime` and `noiseOffset` are the world's time and the wind noise's second-sample offset.
    vec2 windDisplaced(const WindParameters& wind, float worldTime, float noiseOffset, vec2 point,
                       float offset) const;
    // The same with the wind of the game state or a drawing state.
    template <class State> vec2 windDisplaced(const State& state, vec2 point, float offset) const {
        return windDisplaced(state.parameters.game.currentWind, state.world.t, state.windNoiseOffset, point,
                             offset);
    }
    // Share of the full sway at an offset along the branch.
    float windShareAtOffset(float offset) const;

    // ----- Light
    // Measures the sunshine of both sides of every segment by rays towards the sun. Roots have none.
    void calcSunshine(Tree& tree, TreeGameState& state);
    // After reading a branch: one unmeasured entry per segment and every leaf fully grown.
    void resetPerSegmentData();

    // ----- Growth of the shape
    // Extends the target path one segment ahead of the growth and queues a child at random spacing.
    void autoBuild(Random& random, TreeGameState& state, Tree& tree);
    // What the checks below read of the tree and its species, the same for all its records while a
    // tree's pass builds their paths (building a path changes none of it).
    struct PathBuildingLimits {
        // The tree lives and is younger than the age at which it stops reaching out.
        bool treeMayExtend = false;
        // The length no branch grows beyond: the species' longest, stretched by groundwater.
        float longest = 0.0f;
        float maxSegmentLength = 0.0f;
    };
    static PathBuildingLimits PathBuildingLimitsOf(const Tree& tree, const TreeBranchParameters& p);
    // Whether autoBuild would change anything at world time `now`: a first child spacing still to
    // draw, an extension due, or a child due. Without any of them it leaves the branch, the random
    // generator and the world as they were, so a tree's pass passes the branch over.
    bool hasPathBuildingWork(const Tree& tree, const TreeBranchParameters& p, float now) const {
        return hasPathBuildingWork(tree, PathBuildingLimitsOf(tree, p), now);
    }
    [[gnu::always_inline]] bool hasPathBuildingWork(const Tree& tree, const PathBuildingLimits& limits,
                                                    float now) const {
        return nextChildBranchOffset == 0.0f || childDue() || pathExtensionDue(tree, limits, now);
    }
    // The path may grow a segment now: it is not blocked or waited long enough, the growth is near
    // its end and the branch still below its longest.
    bool pathExtensionDue(const Tree& tree, const TreeBranchParameters& p, float now) const {
        return pathExtensionDue(tree, PathBuildingLimitsOf(tree, p), now);
    }
    // The list of parents is asked last (and only of a burnt branch, or one whose path would grow but
    // for it): it lies on a line of the record that no other pass of a tree's full update reads. The
    // path's length, asked before it, brings the path's cache up to date as any read of it would.
    [[gnu::always_inline]] bool pathExtensionDue(const Tree& tree, const PathBuildingLimits& limits,
                                                 float now) const {
        const bool mayExtend = autoBuildPath && breakIndex == 0 && limits.treeMayExtend &&
                               (!autoBuildBlocked || now - lastBlockCheckT > kBlockRetryTime) &&
                               (!hasBurnt || parentIndices.empty());
        if (!mayExtend || !(length < limits.longest)) return false;
        if (!(targetPath.getLength() - limits.maxSegmentLength < length)) return false;
        // The stem waits for its roots when the longest of them is short of a quarter of its length.
        return isRoot || !parentIndices.empty() || !stemWaitsForRoots(tree);
    }
    // A stem longer than the root competition length whose longest first-level root is short of a
    // quarter of its length.
    bool stemWaitsForRoots(const Tree& tree) const;
    // A refused extension is tried again after this much world time.
    static constexpr float kBlockRetryTime = 10.0f;
    // The growth has passed the spacing drawn for the next child.
    bool childDue() const { return autoBuildPath && length > nextChildBranchOffset; }
    // Angle of a new child against this branch's direction, in radians.
    float randomChildAngle(const TreeParameters& parameters, Random& random) const;
    TreeLeaf& addLeaf(Random& random, const TreeLeafParameters& parameters, float offset);

    // ----- Index lists and bounds over the branch's container
    void rebuildAncestorIndices(EntityVector<Branch>& branches);
    void recalculateSubtreeBounds(EntityVector<Branch>& branches);
    // The same with the container's child lists read from a dense copy of them.
    void recalculateSubtreeBounds(EntityVector<Branch>& branches, const DenseChildLists& children);
    // Half the side of the box kept around every point of the branch's path.
    float boundsPad() const;
    // Widens the bounds of this record and every ancestor so that they hold the box (lo, hi).
    void growBoundsWithAncestors(EntityVector<Branch>& branches, vec2 lo, vec2 hi);
};

// Turns a vector by an angle (radians) in world coordinates.
vec2 Rotated(vec2 v, float angle);

} // namespace Process
