#pragma once
// Trees by where they stand along x. Rays and sunshine ask about a short stretch of the world, yet a
// forest holds hundreds of trees: the grid cuts the forest's width into buckets, each listing the trees
// whose box reaches into it, so a question visits only the trees near it.
//
// Each tree is entered with an x-range that holds its boxes (stem and main root) and a little more.
// The range may be wider than the box, never narrower: a tree whose box grows tells the grid
// (`noteTreeBoxes`); a box changed without telling it (counted in TreeBoxChanges.h) makes it build
// afresh, and so do trees added, removed or moved in their containers, a load (`invalidate`), and ten
// seconds of world time (so ranges shrink again). So every tree whose box meets a stretch is among
// the trees it lists; the caller still tests each tree's own box.
#include "base/MathTypes.h"
#include "model/EntityType.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Process {

class EntityVectorV2;
class GameWorld;
class Tree;
struct TreeGameState;

class TreeGrid {
  public:
    // The width of a bucket in world units: a few buckets per tree crown, so a short ray asks one or
    // two buckets.
    static constexpr float kBucketWidth = 128.0f;
    // The most buckets a forest is cut into; a wider world shares them.
    static constexpr int32_t kMaxBuckets = 4096;
    static constexpr int kSpecies = ToInt(EntityType::MountainBirch) - ToInt(EntityType::Birch) + 1;

    // The trees whose entered range meets [minX, maxX], species by species in type order and then by
    // index, as a walk over every tree visits them. A range that is not one (NaN, or min above max)
    // lists every tree. The list lives until the next question.
    const std::vector<Tree*>& treesAlong(TreeGameState& state, float minX, float maxX);
    // Every tree, in the same order.
    const std::vector<Tree*>& allTrees(TreeGameState& state);
    // A tree's boxes may have grown: its range takes them in at once. Called right after the change,
    // so the box changes counted until then are taken as this tree's.
    void noteTreeBoxes(TreeGameState& state, const Tree& tree);
    // Builds afresh at the next question (after a load, or when the caller knows better).
    void invalidate() { built = false; }

    // For tests: every answer is checked against a walk over every tree (a failed check is fatal).
    bool checkEveryAnswer = false;
    // For tests and benchmarks: how often the grid was built.
    int64_t buildCount() const { return builds; }

  private:
    struct Species {
        EntityVectorV2* container = nullptr;
        const std::byte* storage = nullptr;
        int32_t size = 0;
        uint64_t nextId = 0;
        int32_t first = 0;
    };

    // Whether the grid lists the trees as they lie in their containers (boxes aside), built lately.
    bool isCurrent(TreeGameState& state) const;
    // That, and every box change counted so far taken in.
    bool isUpToDate(TreeGameState& state) const;
    void build(TreeGameState& state);
    int32_t bucketOf(float x) const;
    void enter(int32_t order, int32_t firstBucket, int32_t lastBucket);

    bool built = false;
    const GameWorld* builtFor = nullptr;
    uint64_t builtAtFrame = 0;
    // The world's list of containers as the grid was built (where it lay and how long it was).
    const EntityVectorV2* builtContainers = nullptr;
    std::size_t builtContainerCount = 0;
    uint64_t boxChangesTakenIn = 0;
    // The counts of storage changes and container resets when isCurrent last compared the species with
    // their containers and found them as built. While both counts stand still no container anywhere has
    // changed, so the grid still lists the trees as they lie and the comparison is not made again. A
    // build clears it.
    mutable bool foundCurrent = false;
    mutable uint64_t foundAtStorageChanges = 0;
    mutable uint64_t foundAtResets = 0;
    std::array<Species, kSpecies> species{};
    std::vector<Tree*> trees;
    // The range each tree (by its position in `trees`) was entered with; empty (min > max) for a tree
    // without boxes.
    std::vector<vec2> ranges;
    // Per bucket, the positions of the trees entered there, rising.
    std::vector<std::vector<int32_t>> buckets;
    float originX = 0.0f;
    float bucketWidth = kBucketWidth;
    int32_t bucketCount = 1;
    std::vector<Tree*> answer;
    std::vector<int32_t> gathered;
    int64_t builds = 0;
};

} // namespace Process
