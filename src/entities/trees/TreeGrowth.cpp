// Growth, the first half of a tree's full update: how far each branch and root may grow over the next
// 60 steps, ageing and the health lost to it, bounds, the network of roots, groundwater and aspen
// sprouts, new seeds and the statistics of the subtrees. Then every branch plans its shape.
#include "GameWorld.h"
#include "TreeGameState.h"
#include "base/Assert.h"
#include "base/FloatBits.h"
#include "container/EntityVectorAccess.h"
#include "entities/fungi/Mycelium.h"
#include "entities/terrain/Groundwater.h"
#include "entities/trees/BranchStepping.h"
#include "entities/trees/FlyingSeed.h"
#include "entities/trees/RecordIndices.h"
#include "entities/trees/Seed.h"
#include "entities/trees/SubtreeBounds.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeNetwork.h"
#include "entities/trees/TreeWorldQueries.h"
#include "model/Achievement.h"
#include "parameters/Random.h"
#include "parameters/RandomChances.h"
#include "parameters/TreeParameters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace Process {

namespace {

constexpr float kTapRootLength = 1350.0f;
// Roots look for contacts after every this much growth.
constexpr float kContactCheckStep = 10.0f;
// An aspen root tip this near the surface sends up a sprout...
constexpr float kSproutDepth = 30.0f;
// ...unless it is this near the tree or another sprout.
constexpr float kSproutDistanceFromTree = 100.0f;
constexpr float kSproutSpacing = 50.0f;
constexpr float kSproutSize = 20.0f;

void RegisterOnce(TreeGameState& state, int achievement) {
    if (!state.world.hasAchievement(achievement)) state.world.registerAchievement(state, achievement, false);
}

float Distance(vec2 a, vec2 b) {
    return glm::length(a - b);
}

bool SproutNear(TreeGameState& state, vec2 point) {
    for (const FlyingSeed& seed : state.world.entityVector<FlyingSeed>(EntityType::FlyingSeed))
        if (Distance(seed.position, point) < kSproutSpacing) return true;
    return false;
}

constexpr uint64_t kSeedsNeverDue = std::numeric_limits<uint64_t>::max();

// The first count (a step number, as handed to the seed's count-up) at which a seed of this age,
// counted up to `countedTo`, might be older than the limit: at most one step's age is added per
// step, and nine tenths of the room left is far more than the rounding of the additions can take.
uint64_t SeedYoungUntil(uint64_t countedTo, float age, float limit, float stepLength) {
    const double room =
        0.9 * (static_cast<double>(limit) - static_cast<double>(age)) / static_cast<double>(stepLength);
    // Not a number, no room, or a step of no length: every pass asks again.
    if (!(room >= 1.0) || !(stepLength > 0.0f)) return countedTo;
    return countedTo + static_cast<uint64_t>(std::min(room, 1.0e6));
}

// A record's parent found from the child lists during a walk in subtree order, which reaches every
// parent before its children: the same record as the last of the child's ancestors (a tree's lists
// always agree on it, and a read tree is refused when they do not), without a read of that list,
// which lives in a heap block of its own. -1: not reached from a parent (the first record).
void NoteAsParent(std::vector<int32_t>& parentOf, const int32_t* children, const int32_t* end,
                  int32_t index) {
    int32_t* const slots = parentOf.data();
    const std::size_t count = parentOf.size();
    // A negative index turns into one far past the count.
    for (; children != end; ++children)
        if (static_cast<std::size_t>(*children) < count) slots[static_cast<std::size_t>(*children)] = index;
}

// A container's records by index for a pass that neither adds nor removes a record (every pass of the
// growth and of the path building), read by the list it is made for, whose every index is checked
// against the count once, before the pass: the reads themselves go unchecked. The kept shape's parents
// and children, which the passes also read by, were checked so when it was laid out, and it holds only
// for a container of the count it was laid out for.
class RecordsAt {
  public:
    RecordsAt(EntityVector<Branch>& records, std::span<const int32_t> order)
        : _data(records.entities().data()) {
        GAME_ASSERT(IndicesBelow(order, records.entities().size()));
    }
    Branch& operator[](int32_t i) const { return _data[static_cast<std::size_t>(i)]; }

  private:
    Branch* _data;
};

// How many places ahead of a walk over a container's records their lines are asked for. A full update
// reads a tree's records a cycle of 60 steps after it last did, when the rest of the step has long
// pushed them out of the nearer caches: the walks mostly wait for memory, and the processor does not
// fetch ahead over records of many lines by itself.
constexpr std::size_t kFetchRecordsAhead = 4;

// Asks for the lines of a record the growth and roots walks read: the head (lengths, growth step,
// flags), the second line (offsets, taper, counts, the seed list's ends) and the path's head (what its
// staleness test and its length read); for a branch also the line of the kept leaf length, which the
// subtree sums read later, walking the records the other way, and the reach of its sleeping seeds.
[[gnu::always_inline]] inline void FetchGrowthLines(const Branch& b, bool leafLength) {
    const char* const at = reinterpret_cast<const char*>(&b);
    __builtin_prefetch(at);
    __builtin_prefetch(at + 64);
    __builtin_prefetch(&b.targetPath);
    if (leafLength) {
        __builtin_prefetch(&b.keptLeafLength);
        // What a branch whose growth step turns out below 0 reads to tell whether its seeds must wake.
        __builtin_prefetch(&b.seedsAsleepReach);
    }
}

// How many places ahead of the growth walk the seed lists of a branch that carries seeds are asked for:
// near enough that the record's lines, asked for kFetchRecordsAhead places ahead, have mostly come, so
// that the lists' places can be read from it. The lists are blocks of their own on the heap, each read
// once a full update: without the early ask, the first read of each waits for memory.
constexpr std::size_t kFetchSeedListsAhead = 2;
static_assert(kFetchSeedListsAhead < kFetchRecordsAhead);

[[gnu::always_inline]] inline void FetchSeedLists(const Branch& b) {
    if (b.seedIds.empty()) return;
    __builtin_prefetch(b.seedIds.data());
    __builtin_prefetch(b.seedIndexHints.data());
}

// The floor of a count of whole leaves, as an int: for a quotient of no sign the conversion's own
// truncation is the floor, without the longer rounding sequence.
int32_t WholeLeaves(float quotient) {
    return quotient >= 0.0f ? static_cast<int32_t>(quotient) : static_cast<int32_t>(std::floor(quotient));
}

// The length of a branch's leafy part (SumLeafLength), kept in the record while nothing it reads has
// changed (see Branch::KeptLeafLength); the path's cache must be current.
float LeafLength(Branch& b, float leafZone, uint64_t lightChanges) {
    Branch::KeptLeafLength& kept = b.keptLeafLength;
    const uint64_t stamp = b.targetPath.cacheStamp();
    if (stamp != 0 && kept.pathStamp == stamp && kept.lightChanges == lightChanges &&
        SameFloatBits(kept.leafZone, leafZone) && kept.entries == b.perSegmentData.size())
        return kept.length;
    const float leafLength = SumLeafLength(b, leafZone);
    kept = Branch::KeptLeafLength{stamp, lightChanges, b.perSegmentData.size(), leafZone, leafLength};
    return leafLength;
}

// The heading at the end of a root's path (`pathLength` is its length, just read, so the cache is
// current), kept in the tree's entry for that record while the cache keeps its stamp.
vec2 EndHeading(std::vector<Tree::KeptHeading>& kept, const Branch& root, int32_t index, float pathLength) {
    Tree::KeptHeading& entry = kept[static_cast<std::size_t>(index)];
    const uint64_t stamp = root.targetPath.cacheStamp();
    if (stamp != 0 && entry.pathStamp == stamp) return entry.heading;
    entry.heading = root.targetPath.directionAtDistance(pathLength);
    entry.pathStamp = stamp;
    return entry.heading;
}

} // namespace

void Tree::KeptShape::lay(const EntityVector<Branch>& branches) {
    const std::vector<Branch>& records = branches.entities();
    const std::size_t count = records.size();
    size = static_cast<int32_t>(count);
    nextId = branches.nextEntityId();
    firstStamp = count > 0 ? records[0].targetPath.cacheStamp() : 0;
    childStart.resize(count + 1);
    children.clear();
    // Every record but the first is the child of one other in a whole tree.
    children.reserve(count);
    childStart[0] = 0;
    for (std::size_t i = 0; i < count; ++i) {
        for (const int32_t child : records[i].childIndices)
            children.push_back(child);
        childStart[i + 1] = static_cast<int32_t>(children.size());
    }
    GAME_ASSERT(IndicesBelow(children, count));
    parentAtVisit.clear();
    if (count == 0) return;
    // The walk the growth pass makes, in subtree order, noting each record as the parent of its
    // children before it looks its own parent up.
    thread_local std::vector<int32_t> parentOf;
    parentOf.assign(count, -1);
    const int32_t* const listed = children.data();
    for (const int32_t i : records[0].ancestorIndices) {
        GAME_ASSERT(static_cast<std::size_t>(i) < count);
        const auto at = static_cast<std::size_t>(i);
        NoteAsParent(parentOf, listed + childStart[at], listed + childStart[at + 1], i);
        parentAtVisit.push_back(parentOf[at]);
    }
}

bool Tree::isShort(TreeGameState& state) const {
    return stem().length <= 0.5f * parameters(state).branch.maxLength;
}

namespace {

// What the target lengths read of the tree and its species, read once for a whole pass: the pass
// writes branch records between its reads, which the compiler cannot tell from writes to these.
struct TargetFactors {
    TargetFactors(const Tree& tree, const TreeParameters& species)
        : ratio(species.branch.maxParentLengthRatio), bias(species.branch.maxLengthHeightBias),
          unbiased((1.0f - bias) * ratio), lengthPerLeaf(species.lengthPerLeaf),
          lengthFactor(tree.branchLengthFactor()) {}
    float ratio;
    float bias;
    float unbiased;
    float lengthPerLeaf;
    float lengthFactor;
};

// Tree::targetLength, which the growth pass asks of every branch: inline there.
[[gnu::always_inline]] inline float TargetLength(const TargetFactors& factors, const Branch& branch,
                                                 const Branch* parent) {
    const float pathLength = branch.targetPath.getLength();
    if (parent != nullptr) {
        const float l = parent->breakIndex > 0 ? parent->lengthBeforeBreaking : parent->length;
        // A parent with nothing grown leaves its children nothing to grow towards.
        if (!(l > 0.0f)) return 0.0f;
        const float o = branch.parentOffset;
        return std::min((o / l * factors.ratio * factors.bias + factors.unbiased) * (l - o), pathLength);
    }
    const float leaves = static_cast<float>(std::max(branch.aliveLeafCount, 10));
    const float target = leaves * factors.lengthPerLeaf * factors.lengthFactor;
    return std::max(std::min(target, pathLength), branch.length);
}

} // namespace

float Tree::targetLength(const TreeParameters& species, const Branch& branch, const Branch* parent) const {
    return TargetLength(TargetFactors(*this, species), branch, parent);
}

void Tree::walkNetwork(EntityLinkResolver& links, uint64_t kindsGone) {
    thread_local NetworkWalkFacts facts;
    const std::vector<EntityNeighbor> members = ConnectedNetwork(links, treeEntityType, treeId, &facts);
    NetworkFound found;
    for (const EntityNeighbor& member : members) {
        if (member.entityType == EntityType::Groundwater) ++found.groundwater;
        if (isTreeType(member.entityType)) ++found.trees;
        if (member.entityType == EntityType::Mycelium) found.mycelium = true;
    }
    networkFound = found;
    networkWalk.note(kindsGone, facts);
    if (!facts.onlyListKeepers) return;
    // The figures count members whatever their order, so every tree a walk from which would meet
    // the same members finds the same figures until something changes.
    for (std::size_t k = 1; k < members.size(); ++k) {
        if (!isTreeType(members[k].entityType) || facts.sameFromHere[k] == 0) continue;
        Entity* other = links.findEntity(members[k].entityType, members[k].entityId);
        if (other == nullptr) continue;
        Tree& tree = static_cast<Tree&>(*other);
        tree.networkWalk = networkWalk;
        tree.networkFound = found;
    }
}

void Tree::updateMaxAge(TreeGameState& state, float yearDuration) {
    const float base = isShort(state) ? yearDuration : branchLengthFactor() * maxAgeAtMaxLength;
    maxAge = std::max(maxAge, base);
    if (state.world.settings.treesNeverDieOfOldAge) maxAge = std::max(maxAge, 99999.0f * yearDuration);
}

void Tree::growBranches(float time, Random& random, TreeGameState& state) {
    // The pass draws up the lists of records to step anew.
    CountTreeRestChange();
    const TreeParameters& species = parameters(state);
    const float year = state.parameters.game.yearDuration;
    const float now = state.world.t;
    const float step = species.branch.growthSpeed * time;
    WorldLinks links(state);

    neighbors.prune(links);
    age += time;

    const bool old = age > maxAge + 0.2f * year;
    if ((old || isMostlyBurnt()) && health > 0.0f) {
        // Spread over the tree's size: a big tree fades over many updates.
        health -= 60.0f * (old ? 0.1f : 0.5f) / static_cast<float>(std::max(stem().totalChildBranchCount, 1));
        if (old && health <= 0.0f && !isShort(state)) RegisterOnce(state, ACH_TREE_DIE_OF_OLD_AGE);
    }

    verifyBranchIntegrity(state);
    // Nothing below adds or removes a record or edits a child list.
    branchShape.refresh(treeBranches);
    rootShape.refresh(rootBranches);

    if (nextRecalculateBoundsT < now) {
        nextRecalculateBoundsT = now + random.range(1.0f, 2.0f);
        // Most passes find every box as the last left it (a tree at rest between its full updates):
        // then the grid and what the tree keeps of its roots' boxes need not hear of them.
        const bool branchesMoved =
            RecalculateSubtreeBoundsTellingMoves(stem(), treeBranches, branchShape.childLists());
        const bool rootsMoved =
            RecalculateSubtreeBoundsTellingMoves(mainRoot(), rootBranches, rootShape.childLists());
        boundsMin = glm::min(stem().boundsMin, mainRoot().boundsMin);
        boundsMax = glm::max(stem().boundsMax, mainRoot().boundsMax);
        if (branchesMoved || rootsMoved) state.treeGrid.noteTreeBoxes(state, *this);
    }

    if (now - nextNeighborCheckT > 0.0f) {
        nextNeighborCheckT = now + random.range(1.0f, 2.0f);
        const uint64_t gone = NetworkKindsGone(state.world);
        if (!networkWalk.holds(gone)) walkNetwork(links, gone);
        groundwaterCount = networkFound.groundwater;
        const int trees = networkFound.trees;
        if (trees > 1 && networkFound.mycelium) {
            int32_t& connected = state.world.entityStats[treeEntityType]
                                     .entries[BPHistoryType::NumberOf]
                                     .entries[Activity::ConnectedTree]
                                     .value;
            connected = std::max(connected, trees);
        }
        if (trees >= 3) RegisterOnce(state, ACH_CONNECTED_TREES_3);
        if (trees >= 10) RegisterOnce(state, ACH_CONNECTED_TREES_10);
        if (trees >= 20) RegisterOnce(state, ACH_CONNECTED_TREES_20);
    }

    updateMaxAge(state, year);

    // Branches: how far each grows next, its taper, and the seeds it still carries.
    const float seedAgeLimit = treeEntityType == EntityType::Willow ? 2.0f * year : year;
    const uint64_t countedTo = state.world.frameNumber + 1;
    const float dt = state.stepLength;
    EntityVectorV2& seeds = state.world.container<Seed>(EntityType::Seed);
    // The seeds as SeedByHint finds one whose hint still holds its id, read directly: the pass below
    // adds no seed (it only marks the ones that go), so the seeds stay where they are.
    Seed* const seedAt = seeds.holdsClass<Seed>() ? seeds.begin<Seed>() : nullptr;
    const auto seedByHint = [&seeds, seedAt](uint64_t id, int32_t& hint) -> Seed* {
        if (seedAt != nullptr && id != 0 && seeds.idAtIndexOrZero(hint) == id) return seedAt + hint;
        return SeedByHint(seeds, id, hint);
    };
    // The steps until the next full update lengthen only the records this pass lists: those a step's
    // share of their new growth step would move now (see BranchShareMayMove), as the first step's walk
    // would find them. Listed while the subtree list names every record once, as the clean-up pass
    // leaves it; otherwise that walk draws the lists up. Nothing after this pass in the full update sets
    // a growth step.
    const BranchStepAmounts amounts = StepAmountsOf(*this, state);
    const bool listBranches = stem().ancestorIndices.size() == static_cast<std::size_t>(treeBranches.size());
    growingBranches.indices.clear();
    const std::vector<int32_t>& branchOrder = stem().ancestorIndices;
    const RecordsAt branchAt(treeBranches, branchOrder);
    const int32_t* const branchParentAt = branchShape.parentAtVisit.data();
    const TargetFactors factors(*this, species);
    // The taper of a record with a parent, and of the first record (the stem's own, where the species
    // has one); the same for roots.
    const float childWidthToLength = species.branch.widthToLength;
    const float firstWidthToLength =
        species.branch.stemWidthToLength != -1.0f ? species.branch.stemWidthToLength : childWidthToLength;
    for (std::size_t k = 0; k < branchOrder.size(); ++k) {
        if (k + kFetchRecordsAhead < branchOrder.size())
            FetchGrowthLines(branchAt[branchOrder[k + kFetchRecordsAhead]], true);
        if (k + kFetchSeedListsAhead < branchOrder.size())
            FetchSeedLists(branchAt[branchOrder[k + kFetchSeedListsAhead]]);
        const int32_t i = branchOrder[k];
        Branch& b = branchAt[i];
        const int32_t up = branchParentAt[k];
        const Branch* parent = up >= 0 ? &branchAt[up] : nullptr;
        // A branch its parent no longer reaches (the parent shrank below where it sprouted) has nothing
        // to grow towards: it withdraws to nothing over the cycle and rests there until the parent grows
        // past it again. Kept instead, its last cycle's step carried a shrinking branch on below nothing
        // without end, while a loaded world (no growth step is saved) stopped it where it stood.
        if (!b.hasBurnt && b.breakIndex == 0)
            b.growthStep = parent != nullptr && b.parentOffset > parent->length
                               ? -b.length
                               : std::min(step, TargetLength(factors, b, parent) - b.length);
        // A branch with no seed asleep (a reach of -infinity) has none to wake, however far it shrinks.
        if (b.growthStep < 0.0f && b.seedsAsleepReach > -std::numeric_limits<float>::infinity())
            WakeSeedsOfShrinkingBranch(state.world, b);
        b.widthToLength = parent == nullptr ? firstWidthToLength : childWidthToLength;
        if (listBranches && BranchShareMayMove(b, amounts)) growingBranches.indices.push_back(i);
        // Each seed is found through the index kept beside its id; the list keeps the seeds that stay,
        // in their order.
        std::vector<uint64_t>& ids = b.seedIds;
        if (ids.empty()) {
            // Most branches carry none: what the walks below leave then, without them. The hints are
            // left as they are: the walks below shrink them with the ids, and a hint is only ever taken
            // after a check of the id at its index (nor is their line of the record read here).
            if (!(countedTo < b.seedsYoungUntil)) b.seedsYoungUntil = kSeedsNeverDue;
            continue;
        }
        // Lists of one length are in step already (SeedHintsInStep would leave them as they are).
        std::vector<int32_t>& hints =
            b.seedIndexHints.size() == ids.size() ? b.seedIndexHints : SeedHintsInStep(b);
        std::size_t kept = 0;
        const auto keep = [&ids, &hints, &kept](std::size_t k) {
            ids[kept] = ids[k];
            hints[kept] = hints[k];
            ++kept;
        };
        if (countedTo < b.seedsYoungUntil) {
            // None can be old enough to go yet: only the seeds gone elsewhere leave the list. A hint
            // that still names its seed answers at once, as the look-up would (leaving the hint).
            uint64_t* const idAt = ids.data();
            int32_t* const hintAt = hints.data();
            const std::size_t count = ids.size();
            // Most lists lose no seed between two full updates: the seeds whose hints hold stay where
            // they are, so the look writes nothing until the first that does not.
            std::size_t k = 0;
            while (k < count && idAt[k] != 0 && seeds.idAtIndexOrZero(hintAt[k]) == idAt[k])
                ++k;
            if (k == count) continue;
            kept = k;
            for (; k < count; ++k) {
                const uint64_t id = idAt[k];
                const bool hintHolds = id != 0 && seeds.idAtIndexOrZero(hintAt[k]) == id;
                if (!hintHolds && SeedByHint(seeds, id, hintAt[k]) == nullptr) continue;
                idAt[kept] = id;
                hintAt[kept] = hintAt[k];
                ++kept;
            }
            ids.resize(kept);
            hints.resize(kept);
            continue;
        }
        uint64_t youngUntil = kSeedsNeverDue;
        for (std::size_t k = 0; k < ids.size(); ++k) {
            Seed* seed = seedByHint(ids[k], hints[k]);
            if (seed == nullptr) continue;
            // A seed whose age, as far as it is counted, leaves it young at this count whatever the
            // steps not counted yet add, stays without being counted up: the count gives the same sums
            // whenever it is taken, and its bound holds from the step it was counted to as from any.
            const uint64_t countedFrom = seed->firstUncountedFrame;
            if (countedFrom < countedTo) {
                const uint64_t young = SeedYoungUntil(countedFrom, seed->age, seedAgeLimit, dt);
                if (countedTo < young) {
                    youngUntil = std::min(youngUntil, young);
                    keep(k);
                    continue;
                }
            }
            // The seeds have had this step's update already (they come before the trees).
            seed->countUpTo(state, countedTo);
            if (!(seed->age > seedAgeLimit)) {
                youngUntil = std::min(youngUntil, SeedYoungUntil(countedTo, seed->age, seedAgeLimit, dt));
                keep(k);
                continue;
            }
            seeds.markEntityForDeletion<Seed>(*seed);
        }
        ids.resize(kept);
        hints.resize(kept);
        b.seedsYoungUntil = youngUntil;
    }
    if (listBranches) {
        growingBranches.noteListed(treeBranches);
    } else {
        growingBranches.forgetListed();
    }

    // Roots: sideways roots reach farther than deep ones; the oak's tap root goes for water.
    const Path* ground = GroundPathOf(state);
    const float stemLength = stem().length;
    rootEndHeadings.resize(static_cast<std::size_t>(rootBranches.size()));
    // What isTapRoot reads of the tree, read once: nothing in the pass below changes the main root's
    // child list or the species.
    const bool hasTapRoot = treeEntityType == EntityType::Oak && mainRoot().childIndices.size() > 4;
    const int32_t tapRootIndex = hasTapRoot ? mainRoot().childIndices[2] : 0;
    const bool listRoots = mainRoot().ancestorIndices.size() == static_cast<std::size_t>(rootBranches.size());
    const bool aspen = treeEntityType == EntityType::Aspen;
    growingRoots.indices.clear();
    const std::vector<int32_t>& rootOrder = mainRoot().ancestorIndices;
    const RecordsAt rootAt(rootBranches, rootOrder);
    const int32_t* const rootParentAt = rootShape.parentAtVisit.data();
    for (std::size_t k = 0; k < rootOrder.size(); ++k) {
        if (k + kFetchRecordsAhead < rootOrder.size())
            FetchGrowthLines(rootAt[rootOrder[k + kFetchRecordsAhead]], false);
        const int32_t i = rootOrder[k];
        Branch& r = rootAt[i];
        // A root straight off the main root (the record at 0) counts as having no parent here.
        const int32_t up = rootParentAt[k];
        const Branch* parent = up > 0 ? &rootAt[up] : nullptr;
        const bool tapRoot = hasTapRoot && r.index == tapRootIndex && r.isRoot && r.parentIndices.size() == 1;
        if (!(parent != nullptr && r.parentOffset > parent->length)) {
            const float pathLength = r.targetPath.getLength();
            float target = 0.0f;
            if (aspen) {
                float reach = pathLength;
                if (parent != nullptr) reach = std::min(reach, parent->length - r.parentOffset);
                const vec2 away = r.targetPath.pointAtDistance(r.length) - position;
                // How steeply the root heads down; at the base, its own direction tells.
                const float distance = glm::length(away);
                const float steepness = distance > 0.0f
                                            ? std::abs(away.y) / distance
                                            : std::abs(r.targetPath.directionAtDistance(r.length).y);
                target = (1.4f - 1.2f * std::sqrt(steepness)) * stemLength;
                target = std::max(std::min(target, reach), r.length);
            } else if (tapRoot && r.length < kTapRootLength) {
                target = std::max(std::min(stemLength, pathLength), r.length);
            } else if (parent != nullptr) {
                target = std::min(parent->length - r.parentOffset, pathLength);
            } else {
                const vec2 heading = EndHeading(rootEndHeadings, r, i, pathLength);
                target = std::max(std::min((0.5f - 0.2f * std::abs(heading.y)) * stemLength, pathLength),
                                  r.length);
            }
            r.growthStep = std::min(step, target - r.length);
        } else {
            // Withdraws to nothing, as a branch its parent no longer reaches does.
            r.growthStep = -r.length;
        }
        if (listRoots && RootShareMayMove(r, amounts)) growingRoots.indices.push_back(i);
        r.widthToLength = parent == nullptr ? firstWidthToLength : childWidthToLength;
        if (tapRoot) r.widthToLength *= 0.5f;

        if (!(r.length - r.lastNeighborCheckOffset > kContactCheckStep)) continue;
        r.lastNeighborCheckOffset = r.length;
        const vec2 tip = r.targetPath.pointAtDistance(r.length);
        const uint64_t rootId = rootBranches.idOfEntityAtIndex(r.index);

        if (aspen && ground != nullptr && ground->getKeyFrames().size() >= 2) {
            vec2 surface = tip;
            float along = 0.0f;
            ground->closestPointAndDistanceNearX(tip, surface, along);
            if (Distance(surface, tip) < kSproutDepth &&
                Distance(surface, position) > kSproutDistanceFromTree && !SproutNear(state, surface)) {
                const float branchOffset = r.length;
                const uint64_t parentId = treeId;
                const EntityType sproutSpecies = treeEntityType;
                const float colorMix = random.range(0.0f, 1.0f);
                FlyingSeed& sprout =
                    state.world.container<FlyingSeed>(EntityType::FlyingSeed).addEntity<FlyingSeed>();
                sprout.position = surface;
                sprout.groundOffset = along;
                sprout.size = kSproutSize;
                sprout.windFactor = 1.0f;
                sprout.colorMixFactor = colorMix;
                sprout.hasLanded = true;
                sprout.branchOffset = branchOffset;
                sprout.parentTreeId = parentId;
                sprout.parentBranchId = rootId;
                sprout.treeEntityType = sproutSpecies;
            }
        }

        EntityVectorV2& pockets = state.world.untypedContainer(EntityType::Groundwater);
        if (pockets.holdsClass<Groundwater>()) {
            const int count = pockets.size();
            for (int p = 0; p < count; ++p) {
                Groundwater& pocket = pockets.at<Groundwater>(p);
                if (!(Distance(pocket.position, tip) < pocket.radius)) continue;
                neighbors.add(EntityType::Groundwater, pockets.idOfEntityAtIndex(p), 0);
                pocket.neighbors.add(treeEntityType, treeId, rootId);
            }
        }

        const vec2 back = r.targetPath.pointAtDistance(r.length - kContactCheckStep);
        CrossRootWithMyceliums(state, treeEntityType, treeId, rootId, neighbors, back, tip);
    }

    if (listRoots) {
        growingRoots.noteListed(rootBranches);
    } else {
        growingRoots.forgetListed();
    }

    // New seeds, on grown trees in leaf.
    float chance = species.seed.buildChance;
    if (treeEntityType == EntityType::Willow)
        chance = state.yearPhase > 0.0f && state.yearPhase < state.springStart ? 0.3f : 0.0f;
    if (!isShort(state) && health > 0.0f &&
        static_cast<float>(stem().aliveLeafCount) >= species.seed.minLeafs && chance > 0.0f) {
        // Sixty tries of the chance, each a draw; the draws that fail are made as a run.
        for (int attempt = 0; attempt < 60; ++attempt) {
            const int32_t failed = FirstChanceAmong(random, chance, 60 - attempt);
            if (failed < 0) break;
            attempt += failed;
            const int32_t pick = random.intRange(0, treeBranches.size() - 1);
            const Branch& b = treeBranches[pick];
            // Seeds hang where the branch is thin enough for leaves.
            const float thin =
                b.widthToLength > 0.0f ? b.length - species.leaf.maxBranchWidth / b.widthToLength : 0.0f;
            const float from = std::max(thin, species.leaf.spacing);
            const float randomSeed = random.range(0.0f, 5000.0f);
            const float offset = random.uniform(from, b.length);
            const vec2 at = b.targetPath.pointAtDistance(offset);
            Seed& seed = seeds.addEntity<Seed>();
            seed.randomSeed = randomSeed;
            seed.treeId = treeId;
            seed.treeEntityType = treeEntityType;
            seed.branchId = treeBranches.idOfEntityAtIndex(pick);
            // Where its first look will find the tree and the branch, unless they move before.
            seed.treeIndexHint = IndexAmongTrees(state.world, *this);
            seed.branchIndexHint = pick;
            seed.branchOffset = offset;
            seed.position = at;
            if (species.info.dynamicInfo.reproductionPerYear > 0 && autoSeedsReleasedThisYear < 1) {
                seed.autoRelease = true;
                ++autoSeedsReleasedThisYear;
            }
            Branch& holder = treeBranches[pick];
            holder.seedIds.push_back(seeds.lastEntityId());
            holder.seedsYoungUntil =
                std::min(holder.seedsYoungUntil, SeedYoungUntil(countedTo, 0.0f, seedAgeLimit, dt));
        }
    }

    // Subtree statistics, children before parents.
    const uint64_t lightChanges = TreeLightChangeCount();
    const std::vector<int32_t>& order = stem().ancestorIndices;
    const RecordsAt recordAt(treeBranches, order);
    const int32_t* const childStart = branchShape.childStart.data();
    const int32_t* const childList = branchShape.children.data();
    const float leafWidth = species.leaf.maxBranchWidth;
    const float leafSpacing = species.leaf.spacing;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Branch& b = recordAt[*it];
        int32_t branches = 0;
        int32_t leaves = 0;
        int32_t burnt = 0;
        const auto at = static_cast<std::size_t>(*it);
        for (const int32_t* child = childList + childStart[at]; child != childList + childStart[at + 1];
             ++child) {
            const Branch& c = recordAt[*child];
            branches += c.totalChildBranchCount;
            leaves += c.aliveLeafCount;
            burnt += c.totalBurntBranchCount;
        }
        const float leafZone = std::max(b.offsetForWidth(leafWidth), 0.0f);
        b.targetPath.updateSegmentsIfNeeded();
        const float leafLength = LeafLength(b, leafZone, lightChanges);
        b.aliveLeafCount = leaves + WholeLeaves(leafLength / leafSpacing);
        b.totalChildBranchCount = branches + 1;
        b.totalBurntBranchCount = burnt + (b.hasBurnt ? 1 : 0);
    }
}

void Tree::autoBuildBranches(Random& random, TreeGameState& state, float winterAmount) {
    // Most branches have nothing to build at a given update; asking that first, just before the
    // branch's turn, spares them the whole call.
    const TreeParameters& species = parameters(state);
    const float now = state.world.t;
    // Building a path changes nothing the limits are made of.
    const Branch::PathBuildingLimits limits = Branch::PathBuildingLimitsOf(*this, species.branch);
    // Building queues a new child rather than adding it, so the records stay where they are.
    const RecordsAt branchAt(treeBranches, stem().ancestorIndices);
    for (const int32_t i : stem().ancestorIndices) {
        Branch& b = branchAt[i];
        if (b.hasPathBuildingWork(*this, limits, now)) b.autoBuild(random, state, *this);
    }
    const RecordsAt rootAt(rootBranches, mainRoot().ancestorIndices);
    for (const int32_t i : mainRoot().ancestorIndices) {
        Branch& r = rootAt[i];
        if (r.hasPathBuildingWork(*this, limits, now)) r.autoBuild(random, state, *this);
    }

    // Branches without a leaf go, outside winter, while the tree is well and still growing.
    if (winterAmount != 0.0f || !(health > 0.1f) || !(maxAge > age)) return;
    const float spacing = species.leaf.spacing;
    for (Branch& b : treeBranches.entities()) {
        if (b.isImmuneToBreaking || b.index <= 0 || !b.autoBuildPath) continue;
        if (!(b.length > 3.0f * spacing) || b.aliveLeafCount != 0 || b.hasBurnt) continue;
        for (const int32_t i : b.ancestorIndices)
            treeBranches.markEntityForDeletion(i);
    }
}

} // namespace Process
