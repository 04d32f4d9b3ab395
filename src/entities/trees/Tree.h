#pragma once
// One tree of any of the twelve species. A tree lives in the container of its species and owns two
// branch containers: `treeBranches` (the stem at index 0, then every branch above ground) and
// `rootBranches` (the main root at index 0, then every root). Its behaviour is split by job over
// several source files: structure and set-up (Tree.cpp), branch geometry (TreeGeometry.cpp), light
// (TreeSunshine.cpp), path building (TreePathBuilding.cpp), hit and ray tests (TreeHitTests.cpp) and
// the index bookkeeping after deletions and insertions (TreeIndices.cpp).
#include "container/EntityRange.h"
#include "container/NeighborList.h"
#include "entities/trees/Branch.h"
#include "model/Entity.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Process {

class GameWorld;
class JsonTextWriter;
class Random;
struct GameParameters;
struct TreeGameState;
struct TreeParameters;

class Tree : public Entity {
  public:
    // Slots of the staggered full update.
    static constexpr int kUpdateBucketCount = 60;

    uint64_t treeId = 0;
    // Above 0 living, 0 or below dead; the tree is removed at −1.
    float health = 1.0f;
    bool cutByBeaver = false;

    // The records of one branch container that the steps between full updates still lengthen, listed
    // by the growth pass as it sets their growth steps (or, when it could not, by a walk over every
    // record); a record left out would come out of such a step as it went in. Good until the next full
    // update (which sets new growth steps) or until records come or go (the only time the subtree lists
    // the walk follows are rebuilt), which the container's extent (its records' bytes, so its size) and
    // next id tell without a look at the records. Not saved.
    struct GrowingRecords {
        std::vector<int32_t> indices;
        // -1 while not listed: no container's extent.
        std::ptrdiff_t extent = -1;
        uint64_t nextId = 0;

        static std::ptrdiff_t ExtentOf(const EntityVector<Branch>& branches) {
            const std::vector<Branch>& records = branches.entities();
            return reinterpret_cast<const char*>(records.data() + records.size()) -
                   reinterpret_cast<const char*>(records.data());
        }
        bool holdsFor(const EntityVector<Branch>& branches) const {
            return extent == ExtentOf(branches) && nextId == branches.nextEntityId();
        }
        void noteListed(const EntityVector<Branch>& branches) {
            extent = ExtentOf(branches);
            nextId = branches.nextEntityId();
        }
        void forgetListed() { extent = -1; }
    };
    // What every step asks of every tree to tell that it rests (see updateContainer), side by side and
    // just ahead of the branch container's own count and next id, so the question reads few lines.
    EntityType treeEntityType = EntityType::None;
    // Which of the 60 slots runs this tree's full update; −1 until its first update. Not saved.
    int32_t updateBucket = -1;
    GrowingRecords growingBranches;
    GrowingRecords growingRoots;
    EntityVector<Branch> treeBranches;
    EntityVector<Branch> rootBranches;
    int32_t autoSeedsReleasedThisYear = 0;
    float age = 0.0f;
    // Age at which old age sets in; only ever raised.
    float maxAge = 2.0f;
    float maxAgeAtMaxLength = 2.0f;
    bool autoBuildPath = true;
    float nextNeighborCheckT = 0.0f;
    float nextRecalculateBoundsT = 0.0f;
    int32_t groundwaterCount = 0;
    uint64_t parentTreeId = 0;
    NeighborList neighbors{NeighborList::Keeper::Tree};
    int32_t stumpInitialChildCount = 0;
    // Kept in saves; the per-step sunshine pass keeps its own cursor in the game state.
    int32_t calcSunshineBranchIndex = 0;

    // The shape of a branch container laid out densely for the full update's passes, which would
    // otherwise read every record's child list in a heap block of its own: the child lists side by side,
    // and for each place of the walk over the first record's subtree list, the parent the growth pass
    // finds there by the child lists. The child lists and the subtree lists change only as records come
    // or go (the container's size and next id tell) or with the whole container (read from a record, or
    // copied from another tree), whose first record then brings a path of another cache stamp. Good while
    // all three are as they were when laid out. Not saved.
    struct KeptShape {
        int32_t size = -1;
        uint64_t nextId = 0;
        uint64_t firstStamp = 0;
        std::vector<int32_t> parentAtVisit;
        std::vector<int32_t> childStart;
        std::vector<int32_t> children;

        bool holdsFor(const EntityVector<Branch>& branches) const {
            return size == branches.size() && nextId == branches.nextEntityId() && size > 0 &&
                   firstStamp != 0 && firstStamp == branches[0].targetPath.cacheStamp() &&
                   parentAtVisit.size() == branches[0].ancestorIndices.size();
        }
        // Laid out afresh from the records' lists.
        void lay(const EntityVector<Branch>& branches);
        // Laid out again unless it holds.
        void refresh(const EntityVector<Branch>& branches) {
            if (!holdsFor(branches)) lay(branches);
        }
        DenseChildLists childLists() const {
            return DenseChildLists{childStart.data(), children.data(), static_cast<std::size_t>(size)};
        }
    };
    KeptShape branchShape;
    KeptShape rootShape;
    // The branch records whose light the easing may still change (not settled, or burnt), listed by a
    // walk that eased every record. Good while the records are the same (as for the lists above) and
    // neither this tree's light measurements nor the forest-wide count of other light changes moved
    // since. Not saved.
    GrowingRecords easingBranches;
    uint64_t easingListedAtMeasurement = 0;
    uint64_t easingListedAtLightChange = 0;
    // How many times a branch of this tree had its light measured. Not saved.
    uint64_t lightMeasurements = 0;
    // What the last walk over this tree's network found, kept while a walk from here would find the
    // same members (see NetworkWalkMemo). A walk also hands it to the trees it met that would meet the
    // same network. Not saved.
    struct NetworkFound {
        int32_t groundwater = 0;
        int32_t trees = 0;
        bool mycelium = false;
    };
    NetworkWalkMemo networkWalk;
    NetworkFound networkFound;
    // The heading at the end of a root's path as the full update last read it, entry for entry with the
    // root records, with the stamp of the path's cache it was read from: a cache of the same stamp is the
    // same cache, so it gives the same heading. An entry of another stamp (a record moved, a path
    // rebuilt) is read again. Not saved.
    struct KeptHeading {
        uint64_t pathStamp = 0;
        vec2 heading{0.0f};
    };
    std::vector<KeptHeading> rootEndHeadings;
    // ----- What the casts of mycelium threads keep of the roots (TreeRays.cpp)
    // The roots' boxes side by side in the order of the walk over the main root's subtree list: entry p
    // holds the box of the record at place p of the walk (its high corner negated, so that a cast tests
    // it against its own box in one packed compare without flipping signs), its index and the place after
    // its subtree (as a byte offset from the first entry, so the step is one addition), so a cast passes
    // over a subtree whose box it misses without reading a record. Good while the records
    // are those it was laid out from (the container's storage, size and next id, the main root's path
    // cache and subtree list), the tree has told the grid of no box change since (`boxesTold`), and the
    // grid has not been built afresh since (a box changed without a tell makes it build). Not saved.
    struct KeptRootBoxes {
        struct Entry {
            vec2 boxMin{0.0f};
            vec2 negatedMax{0.0f};
            int32_t index = 0;
            int32_t nextOffset = 0; // bytes from the first entry to the one after the subtree
        };
        std::vector<Entry> entries;
        const Branch* records = nullptr;
        int32_t size = -1;
        uint64_t nextId = 0;
        uint64_t firstStamp = 0;
        std::size_t walkLength = 0;
        uint64_t told = 0;
        int64_t gridBuilds = -1;
        // Some place of the walk names no record: the casts walk the records themselves.
        bool walkRecords = false;

        // Whether it holds for the tree's roots as they are, with the grid built `builds` times. Inline:
        // a cast asks it of every tree it meets.
        bool holdsFor(const Tree& tree, int64_t builds) const {
            const EntityVector<Branch>& roots = tree.rootBranches;
            return size > 0 && size == roots.size() && records == roots.entities().data() &&
                   nextId == roots.nextEntityId() && told == tree.boxesTold && gridBuilds == builds &&
                   firstStamp != 0 && firstStamp == roots[0].targetPath.cacheStamp() &&
                   walkLength == roots[0].ancestorIndices.size();
        }
        // Laid out afresh from the tree's roots.
        void lay(const Tree& tree, int64_t builds);
        // Laid out afresh unless it holds.
        void refresh(const Tree& tree, int64_t builds) {
            if (!holdsFor(tree, builds)) lay(tree, builds);
        }
    };
    KeptRootBoxes keptRootBoxes;
    // How many times this tree told the grid its boxes may have changed (TreeGrid::noteTreeBoxes counts
    // them here, a tree's own count of the changes the kept root boxes above wait for). Not saved.
    mutable uint64_t boxesTold = 0;

    Tree() = default;

    // Prepares a freshly added tree: its life span, one short stem and six roots.
    void setup(Random& random, uint64_t id, vec2 point, TreeGameState& state, EntityType species,
               float offsetOnGround, bool buildPathAutomatically);
    // The same with the world's generator.
    void setup(GameWorld& world, uint64_t id, vec2 point, TreeGameState& state, EntityType species,
               float offsetOnGround, bool buildPathAutomatically);

    // Records the tree this one sprouted from; aspens also count their colony.
    void setParentTreeId(TreeGameState& state, uint64_t id);
    // The first tree of the chain of parents, through trees of this tree's species; 0 without a parent.
    static uint64_t rootParentTreeId(TreeGameState& state, const Tree& tree);
    bool isMostlyBurnt() const;
    // The most groundwater pockets that lengthen a tree's reach. Every pocket lets each branch and root
    // reach 0.4 of the species' longest again, and a tree's records grow about as the square of that:
    // counted without end, a network of some dozens of pockets (a wide free-play forest joined by
    // mycelia) would grow trees of hundreds of thousands of records, past what a save can be read back
    // with and past what a step can carry. Two dozen is more than any campaign network reaches; a spruce
    // at it stops growing at about 3,000 branches and 33,000 roots.
    static constexpr int32_t kMostGroundwaterPocketsCounted = 24;
    // How far groundwater lets branches reach beyond their usual length.
    float branchLengthFactor() const {
        return 1.0f + 0.4f * static_cast<float>(std::min(groundwaterCount, kMostGroundwaterPocketsCounted));
    }
    // The species' tuning values.
    // The species' values, through the game state or a drawing state.
    TreeParameters& parameters(GameParameters& values) const;
    template <class State> TreeParameters& parameters(State& state) const {
        return parameters(state.parameters);
    }

    Branch& stem() { return treeBranches[0]; }
    const Branch& stem() const { return treeBranches[0]; }
    Branch& mainRoot() { return rootBranches[0]; }
    const Branch& mainRoot() const { return rootBranches[0]; }
    // The container a record lives in.
    EntityVector<Branch>& containerOf(const Branch& branch) {
        return branch.isRoot ? rootBranches : treeBranches;
    }
    // The oak's long root that seeks groundwater: the third child of a main root with more than four.
    bool isTapRoot(const Branch& branch) const;

    // ----- Entity operations
    // A tree tool over the species' trees: every tree narrows the branch nearest to the point, the
    // tree at index 0 (called last by the hit test) shows the pointer on it and, unless testOnly, acts
    // (TreeClick.cpp).
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    // The step: what it does to the tree alone (stepOwnBranches), then the forest's sunshine step.
    void update(TreeGameState& state) override;
    // The step of every tree of one species' container, in order, as their update() calls would make
    // it, with where the species starts among all trees looked up once instead of once per tree.
    static void updateContainer(TreeGameState& state, EntityVectorV2& trees);
    // What a step does to this tree alone: the full update in its slot, else its branches' share of
    // growth and the easing of their light.
    void stepOwnBranches(TreeGameState& state);
    // The saved record (TreeJson.cpp). Reading refuses a record whose branch lists do not describe one
    // tree, with a logged error, and then leaves the tree as it was.
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
    // A copy that writes the same record, without what the record leaves out of the branches (their
    // leaves and the sampled points of their paths, the bulk of a copy): what a save snapshot keeps.
    Tree savedCopy(TreeGameState& state);
    // The record straight into a text (the same text as JSONRepresentation's).
    void writeSavedRecord(JsonTextWriter& out) const;

    // One step of the forest-wide sunshine pass: when this tree holds the state's cursor, one of its
    // branches is measured and the cursor moves on.
    void updateSunshineStep(TreeGameState& state);
    // The sunshine step of the tree that holds the cursor: measures the branch at the cursor and moves
    // the cursor on.
    void takeSunshineTurn(TreeGameState& state);
    // Position of this tree among all trees, species by species in type order, then by index.
    int forestIndex(TreeGameState& state) const;

    // ----- Hit, ray and distance tests
    // Number of branches (or roots) whose path the ray segment from origin + minDistance × direction
    // to origin + maxDistance × direction crosses; the first hit in subtree order fills the outputs.
    int32_t raycastBranches(vec2 origin, vec2 direction, float minDistance, float maxDistance,
                            bool onlyWithinGrownLength, bool useBranches, vec2* outHitPoint = nullptr,
                            uint64_t* outBranchId = nullptr, float* outOffset = nullptr) const;
    // Distance along the branches between two points of this tree's branches.
    float distance(uint64_t branchIdA, float offsetA, uint64_t branchIdB, float offsetB);
    // Distance from a point on an ancestor to a point on one of its descendants.
    float distanceFromParent(const Branch& ancestor, float ancestorOffset, const Branch& descendant,
                             float descendantOffset);

    // ----- Breaking and index bookkeeping (TreeBreaking.cpp, TreeIndices.cpp)
    // Cuts a branch of `treeBranches` at the start of its segment `breakAt`: the part beyond falls as
    // falling branches, one per branch, and a broken stem leaves a fallen trunk. Returns the trunk's
    // id when the stem fell with more than 300 of its length, else 0.
    uint64_t breakBranch(TreeGameState& state, Branch& branch, int32_t breakAt, bool byBeaver);
    // Marks a branch or root and everything below it for deletion.
    void deleteBranch(TreeGameState& state, Branch& branch);
    // Applies the container's marked deletions and queued insertions and restores every index list.
    // It also drops links to entities that have gone.
    void pruneAndUpdateInternalIndices(TreeGameState& state, EntityVector<Branch>& branches);
    // Whether that pass has anything to do for this tree: links to check, or records marked or queued.
    bool hasPendingIndexWork() const {
        return !neighbors.empty() || HasPendingChanges(treeBranches) || HasPendingChanges(rootBranches);
    }
    static bool HasPendingChanges(const EntityVector<Branch>& branches) {
        return !branches.pendingDeletionIds().empty() || branches.pendingInsertionCount() > 0;
    }
    // Removes records that the subtree lists no longer reach.
    void verifyBranchIntegrity(TreeGameState& state);

    // ----- Growth and health (TreeGrowth.cpp, TreeUpdate.cpp)
    // The full update, once per 60 steps: growth, then the rules of health and death.
    void updateInternal(TreeGameState& state);
    void growBranches(float time, Random& random, TreeGameState& state);
    // Walks the network from this tree into `networkFound`; `kindsGone` is NetworkKindsGone's count.
    void walkNetwork(EntityLinkResolver& links, uint64_t kindsGone);
    void autoBuildBranches(Random& random, TreeGameState& state, float winterAmount);
    // The length a branch grows towards; `parent` is null for the stem.
    float targetLength(const TreeParameters& species, const Branch& branch, const Branch* parent) const;
    void updateMaxAge(TreeGameState& state, float yearDuration);
    // Whether the stem is still shorter than half the species' longest branch.
    bool isShort(TreeGameState& state) const;

    // The next of the 60 update slots to hand out. Process-wide, so trees of every world share the
    // rotation; tests reset it.
    static int32_t nextUpdateBucket;
};

using TreeRange = BasicTreeRange<Tree>;

// Every tree of the twelve species, species by species in type order.
TreeRange AllTrees(GameWorld& world);
// The number of trees of all species.
int CountTrees(GameWorld& world);
// The tree of a species with that id, or null.
Tree* FindTree(GameWorld& world, EntityType species, uint64_t id);
// Whether a container is bound to the tree class (a test may bind a species value to another class).
bool HoldsTrees(const EntityVectorV2& container);
// After a world is read: every tree's boxes measured afresh and every branch's light measured.
void RefreshTreesAfterLoading(TreeGameState& state);

} // namespace Process
