// One step of a tree. The full update runs in one of 60 slots; the steps between only lengthen the
// branches by their share of the last growth step. The light of one branch of the forest is measured
// every step.
#include "GameWorld.h"
#include "TreeGameState.h"
#include "base/ChangeCounter.h"
#include "base/FloatBits.h"
#include "base/Log.h"
#include "base/ProcessReset.h"
#include "container/ContainerResets.h"
#include "entities/trees/BranchStepping.h"
#include "entities/trees/Tree.h"
#include "model/Achievement.h"
#include "parameters/Random.h"
#include "parameters/TreeParameters.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <vector>

namespace Process {

namespace {

constexpr int kEasingInterval = 6;
// Side branches longer than this break off first in a storm.
constexpr float kLongChildLength = 200.0f;

// How many places ahead of the walk a branch's light entries are asked for.
constexpr std::size_t kFetchSegmentsAhead = 4;

// The highest segment a random break may pick: above the last break, and never the tip segment.
int32_t HighestBreakSegment(const Branch& branch) {
    return branch.breakIndex != 0 ? branch.breakIndex - 1
                                  : static_cast<int32_t>(branch.targetPath.getSegments().size()) - 2;
}

} // namespace

int32_t Tree::nextUpdateBucket = 0;
WILDMERE_PROCESS_RESET("Tree::nextUpdateBucket", [] { Tree::nextUpdateBucket = 0; });

namespace {
// Trees of every world count here.
ChangeCounter treeLightChanges;
ChangeCounter treeRestChanges;
} // namespace

uint64_t TreeLightChangeCount() {
    return treeLightChanges.value();
}

void CountTreeLightChange() {
    treeLightChanges.count();
}

uint64_t TreeRestChangeCount() {
    return treeRestChanges.value();
}

void CountTreeRestChange() {
    treeRestChanges.count();
}

BranchStepAmounts StepAmountsOf(const Tree& tree, TreeGameState& state) {
    const float dt = state.stepLength;
    BranchStepAmounts amounts;
    amounts.share = 1.0f / static_cast<float>(Tree::kUpdateBucketCount - 1);
    amounts.catchUp =
        tree.parameters(state).branch.growthSpeed * dt * static_cast<float>(Tree::kUpdateBucketCount);
    amounts.burnStep = kEasingInterval * dt;
    return amounts;
}

uint64_t EasingSlotsAt(uint64_t frame) {
    // Every sixth slot from the first that makes (frame + slot) a whole number of intervals.
    static_assert(kEasingInterval == 6 && Tree::kUpdateBucketCount <= 60);
    constexpr uint64_t kEverySixthSlot = 0x041041041041041ull;
    return kEverySixthSlot << ((kEasingInterval - frame % kEasingInterval) % kEasingInterval);
}

namespace {

// GrowBranchShare, inline in a tree's walks over its records (the walk by the list leaves the
// answer unused).
[[gnu::always_inline]] inline bool StepBranchShare(Branch& b, const BranchStepAmounts& amounts) {
    if (b.hasBurnt || b.breakIndex != 0) return false;
    float length = 0.0f;
    float trailing = 0.0f;
    BranchShareSums(b, amounts, length, trailing);
    const bool moved = !SameFloatBits(length, b.length) || !SameFloatBits(trailing, b.trailingLength);
    b.length = length;
    b.trailingLength = trailing;
    return moved;
}

} // namespace

bool GrowBranchShare(Branch& b, const BranchStepAmounts& amounts) {
    return StepBranchShare(b, amounts);
}

bool GrowRootShare(Branch& r, const BranchStepAmounts& amounts) {
    const float before = r.length;
    r.length += amounts.share * r.growthStep;
    return !SameFloatBits(r.length, before);
}

void EaseBranchLight(Branch& b, const BranchStepAmounts& amounts) {
    if (b.lightSettled && !b.hasBurnt) return;
    bool burning = false;
    bool eased = false;
    for (BranchSegmentData& segment : b.perSegmentData) {
        if (segment.burntAmount > 0.0f) {
            segment.burntAmount = std::min(segment.burntAmount + amounts.burnStep, 1.0f);
            // Part-burnt goes on burning; a fully burnt entry stays as it is.
            burning |= segment.burntAmount < 1.0f;
        }
        const vec2 before = segment.smoothSunshine;
        segment.smoothSunshine += 0.2f * (segment.sunshine - segment.smoothSunshine);
        eased |= !SameFloatBits(segment.smoothSunshine.x, before.x) ||
                 !SameFloatBits(segment.smoothSunshine.y, before.y);
    }
    b.lightSettled = !burning && !eased;
    // The leaf length reads the eased light; the burning only moves amounts already above nothing,
    // which it reads as burnt either way.
    if (eased) b.forgetLeafLength();
}

namespace {

// Whether a tree's branches to ease are still those listed: the records are the same and no light
// measurement or other light change came since the list was drawn up.
bool EasingListHolds(const Tree& tree) {
    return tree.easingBranches.holdsFor(tree.treeBranches) &&
           tree.easingListedAtMeasurement == tree.lightMeasurements &&
           tree.easingListedAtLightChange == TreeLightChangeCount();
}

// Whether a step between full updates finds nothing to grow and, when it eases, nothing to ease. Asked
// of every tree in most steps, so inline, and the lists' own emptiness (which rules out most trees that
// do have work) comes before the looks at the branch containers.
[[gnu::always_inline]] inline bool ListsLeaveNothingToStep(const Tree& tree, bool easing) {
    return tree.growingBranches.indices.empty() && tree.growingRoots.indices.empty() &&
           (!easing || (tree.easingBranches.indices.empty() && EasingListHolds(tree))) &&
           tree.growingBranches.holdsFor(tree.treeBranches) && tree.growingRoots.holdsFor(tree.rootBranches);
}

} // namespace

void Tree::update(TreeGameState& state) {
    stepOwnBranches(state);
    updateSunshineStep(state);
}

namespace {

// How a tree rests between its full updates, kept for each tree of a container in the top two bits of a
// byte whose low six hold its update slot: outside its slot; outside its slot and the steps in which it
// eases its light; or never (a tree of no slot yet, or with records to grow or lists that no longer hold).
constexpr uint8_t kRestsOutsideSlot = 0;
constexpr uint8_t kRestsUnlessEasing = 1;
constexpr uint8_t kNeverRests = 2;
constexpr int kRestShift = 6;
static_assert(Tree::kUpdateBucketCount <= (1 << kRestShift));

uint8_t RestCodeOf(const Tree& tree) {
    const auto bucket = static_cast<uint32_t>(tree.updateBucket);
    const auto code = [bucket](uint8_t rest) { return static_cast<uint8_t>(rest << kRestShift | bucket); };
    if (bucket >= static_cast<uint32_t>(Tree::kUpdateBucketCount)) return kNeverRests << kRestShift;
    if (!ListsLeaveNothingToStep(tree, false)) return code(kNeverRests);
    return ListsLeaveNothingToStep(tree, true) ? code(kRestsOutsideSlot) : code(kRestsUnlessEasing);
}

// The counts that tell that no tree's rest can have ended without the trees' pass seeing it. What the
// passes over the trees do themselves (a record added, a record gone, a tree's lists drawn up or a
// branch measured) touches the lists of the tree they step alone, which the pass codes again; so of
// those three the counts are of what came from elsewhere. Of the others (a light changed, a container
// reset), which end the rest of every tree, the counts are whole.
struct RestInputs {
    uint64_t branchAdditions = 0;
    uint64_t branchRemovals = 0;
    uint64_t restChanges = 0;
    uint64_t lightChanges = 0;
    uint64_t resets = 0;

    // The counts of the changes a pass may make to the trees it steps, as they stand.
    static std::array<uint64_t, 3> PassCounts() {
        return {EntityVector<Branch>::AdditionCount(), EntityVector<Branch>::RemovalCount(),
                TreeRestChangeCount()};
    }
    static RestInputs Now();
    bool operator==(const RestInputs&) const = default;
};

// How much of the pass counts the passes over the trees made (the trees' passes run on one thread).
thread_local std::array<uint64_t, 3> countedInPasses{};

RestInputs RestInputs::Now() {
    const std::array<uint64_t, 3> all = PassCounts();
    return {all[0] - countedInPasses[0], all[1] - countedInPasses[1], all[2] - countedInPasses[2],
            TreeLightChangeCount(), ContainerResetCount()};
}

// How each tree of one species' container rests, as the last pass over it left them, with what that
// holds for: the container as it was (its storage, size and next id) and the counts above as that pass
// left them. The pass codes every tree it stepped or measured again as it goes, so while all of it
// holds, each code says of its tree what the tree's own lists say. Kept only for a container whose
// trees are all of its species, the species' own, and through a pass that changed no light and reset no
// container. Not saved.
struct RestingTrees {
    const EntityVectorV2* trees = nullptr;
    const std::byte* storage = nullptr;
    int size = -1;
    uint64_t nextId = 0;
    RestInputs inputs;
    std::vector<uint8_t> codes;
    // The trees as bits, 64 to a word: those that may not rest outside their slot, and those of each
    // slot (by the slot bits of their codes), so a pass reads the codes of those trees alone.
    std::vector<uint64_t> awake;
    std::vector<uint64_t> bySlot;

    bool holdsFor(EntityVectorV2& container) const {
        return trees == &container && storage == container.rawBegin() && size == container.size() &&
               nextId == container.nextEntityId() && inputs == RestInputs::Now();
    }
    static int WordsFor(int count) { return (count + 63) / 64; }
    // Every tree coded as resting outside slot 0, for a pass that codes them all.
    void clear(int count) {
        const auto words = static_cast<std::size_t>(WordsFor(count));
        codes.assign(static_cast<std::size_t>(count), 0);
        awake.assign(words, 0);
        bySlot.assign(words * Tree::kUpdateBucketCount, 0);
        const uint64_t all = ~uint64_t{0};
        for (std::size_t w = 0; w < words; ++w)
            bySlot[w] = w + 1 < words || count % 64 == 0 ? all : (uint64_t{1} << (count % 64)) - 1;
    }
    void setCode(int i, uint8_t code) {
        const auto at = static_cast<std::size_t>(i);
        const std::size_t words = awake.size();
        const std::size_t w = at / 64;
        const uint64_t bit = uint64_t{1} << (at % 64);
        constexpr uint8_t kSlotBits = (1u << kRestShift) - 1;
        bySlot[(codes[at] & kSlotBits) * words + w] &= ~bit;
        bySlot[(code & kSlotBits) * words + w] |= bit;
        if (code >> kRestShift != kRestsOutsideSlot) {
            awake[w] |= bit;
        } else {
            awake[w] &= ~bit;
        }
        codes[at] = code;
    }
};

// The kept rests of the containers the pass has met lately (a world's species; the tests' worlds).
thread_local std::vector<RestingTrees> restingTrees;
WILDMERE_PROCESS_RESET("the trees' kept rests", [] {
    restingTrees.clear();
    countedInPasses = {};
});

RestingTrees& RestingTreesOf(const EntityVectorV2& container) {
    constexpr std::size_t kMostKept = 16;
    for (RestingTrees& kept : restingTrees)
        if (kept.trees == &container) return kept;
    if (restingTrees.size() >= kMostKept) restingTrees.clear();
    RestingTrees& kept = restingTrees.emplace_back();
    kept.trees = &container;
    return kept;
}

} // namespace

void Tree::updateContainer(TreeGameState& state, EntityVectorV2& trees) {
    if (!trees.holdsClass<Tree>()) return;
    // No tree's step adds or removes a tree at once (a tree that dies is only marked), so neither the
    // count nor the addresses move during the pass, and the trees of the species before stay as many.
    const int count = trees.size();
    Tree* const first = trees.begin<Tree>();
    // What stepOwnBranches asks of the step, once for all, as one bit per slot: a tree outside its full
    // update's slot, in no new year and with nothing on its lists would come out of that call as it
    // went in. A tree of no slot (none yet) goes through the call.
    const uint64_t frame = state.world.frameNumber;
    const auto slot = static_cast<uint32_t>(frame % kUpdateBucketCount);
    constexpr uint64_t kEverySlot = (uint64_t{1} << kUpdateBucketCount) - 1;
    const uint64_t restingSlots = state.newYearStarted ? 0 : kEverySlot & ~(uint64_t{1} << slot);
    const uint64_t easingSlots = EasingSlotsAt(frame);
    RestingTrees& resting = RestingTreesOf(trees);
    const std::array<uint64_t, 3> passCountsBefore = RestInputs::PassCounts();
    const uint64_t lightChangesBefore = TreeLightChangeCount();
    const uint64_t resetsBefore = ContainerResetCount();
    EntityType species = EntityType::None;
    int before = 0;
    bool own = false;
    // The tree whose forest index (counted from the species' first) the sunshine cursor names: read
    // again after every call that may move the cursor, so a resting tree compares one address.
    const Tree* sunshineTree = nullptr;
    const auto findSunshineTree = [&] {
        const int at = state.sunshineTreeIndex - before;
        sunshineTree = own && at >= 0 && at < count ? first + at : nullptr;
    };
    const auto findSpeciesStart = [&] {
        // Only a tree in its own species' container has its forest index (forestIndex) at hand.
        own = isTreeType(species) && &state.world.untypedContainer(species) == &trees;
        before = 0;
        for (int type = ToInt(EntityType::Birch); own && type < ToInt(species); ++type)
            before += state.world.entities[static_cast<std::size_t>(type)].size();
        findSunshineTree();
    };
    Tree* const end = first + count;
    bool uniform = true;
    if (count > 0 && resting.holdsFor(trees)) {
        // Every tree is of the container's species, its own: a tree is stepped by its code alone, the
        // rest of the trees left unread.
        species = first->treeEntityType;
        findSpeciesStart();
        const uint64_t slotBit = (uint64_t{1} << slot) | ~restingSlots;
        const uint64_t steps[4] = {slotBit, slotBit | easingSlots, ~uint64_t{0}, ~uint64_t{0}};
        const uint8_t* const codes = resting.codes.data();
        const auto words = static_cast<int>(resting.awake.size());
        const uint64_t* const inSlot =
            resting.bySlot.data() + static_cast<std::size_t>(slot) * resting.awake.size();
        for (int w = 0; w < words; ++w) {
            // The trees that may step, and the one the sunshine cursor names when it lies ahead.
            uint64_t candidates =
                state.newYearStarted ? ~uint64_t{0} : resting.awake[static_cast<std::size_t>(w)] | inSlot[w];
            int last = w * 64 - 1;
            for (;;) {
                const auto sun = static_cast<int>(sunshineTree != nullptr ? sunshineTree - first : -1);
                if (sun > last && sun < (w + 1) * 64) candidates |= uint64_t{1} << (sun - w * 64);
                if (candidates == 0) break;
                const int i = w * 64 + std::countr_zero(candidates);
                candidates &= candidates - 1;
                if (i >= count) break;
                last = i;
                const uint8_t code = codes[i];
                Tree* const tree = first + i;
                if (((steps[code >> kRestShift] >> (code & ((1u << kRestShift) - 1))) & 1) != 0) {
                    tree->stepOwnBranches(state);
                    findSunshineTree();
                    resting.setCode(i, RestCodeOf(*tree));
                }
                if (tree == sunshineTree) {
                    tree->takeSunshineTurn(state);
                    findSunshineTree();
                    resting.setCode(i, RestCodeOf(*tree));
                }
            }
        }
    } else {
        resting.clear(count);
        for (Tree* tree = first; tree != end; ++tree) {
            // Negative (no slot yet) turns into one far past the slots.
            const auto bucket = static_cast<uint32_t>(tree->updateBucket);
            const bool rests = bucket < kUpdateBucketCount && ((restingSlots >> bucket) & 1) != 0 &&
                               ListsLeaveNothingToStep(*tree, ((easingSlots >> bucket) & 1) != 0);
            if (!rests) {
                tree->stepOwnBranches(state);
                findSunshineTree();
            }
            if (tree->treeEntityType != species) [[unlikely]] {
                uniform = uniform && tree == first;
                species = tree->treeEntityType;
                findSpeciesStart();
            }
            uniform = uniform && own;
            if (!own) {
                tree->updateSunshineStep(state);
            } else if (tree == sunshineTree) {
                // What updateSunshineStep finds by the counts and the tree's forest index.
                tree->takeSunshineTurn(state);
                findSunshineTree();
            }
            resting.setCode(static_cast<int>(tree - first), RestCodeOf(*tree));
        }
    }
    const std::array<uint64_t, 3> passCountsAfter = RestInputs::PassCounts();
    for (std::size_t k = 0; k < countedInPasses.size(); ++k)
        countedInPasses[k] += passCountsAfter[k] - passCountsBefore[k];
    // Kept when nothing the codes depend on changed in the pass but the lists of the trees it coded.
    const bool keep = uniform && TreeLightChangeCount() == lightChangesBefore &&
                      ContainerResetCount() == resetsBefore && trees.size() == count &&
                      trees.begin<Tree>() == first;
    resting.storage = keep ? trees.rawBegin() : nullptr;
    resting.size = count;
    resting.nextId = trees.nextEntityId();
    resting.inputs = RestInputs::Now();
}

void Tree::stepOwnBranches(TreeGameState& state) {
    // Whatever the step finds, the trees' pass codes this tree again.
    CountTreeRestChange();
    if (state.newYearStarted) {
        autoSeedsReleasedThisYear = 0;
        if (!(health > 0.0f)) health -= 0.01f;
        for (Branch& b : treeBranches.entities()) {
            for (BranchSegmentData& segment : b.perSegmentData)
                segment.eatenAmount = 0.0f;
            b.hasBeenEatenOn = false;
        }
    }

    const bool firstUpdate = updateBucket == -1;
    if (firstUpdate) {
        updateBucket = nextUpdateBucket;
        nextUpdateBucket = (nextUpdateBucket + 1) % kUpdateBucketCount;
    }
    const uint64_t frame = state.world.frameNumber;
    const bool fullUpdate = firstUpdate || frame % kUpdateBucketCount == static_cast<uint64_t>(updateBucket);
    const bool easing = (frame + static_cast<uint64_t>(updateBucket)) % kEasingInterval == 0;
    const auto easingListHolds = [this] { return EasingListHolds(*this); };
    if (fullUpdate) {
        // New growth steps: the growth pass draws up the lists of what still grows.
        updateInternal(state);
    } else if (ListsLeaveNothingToStep(*this, easing)) {
        // Most steps between full updates: nothing left to grow or to ease, so the walks below would
        // each go over an empty list.
        return;
    }

    // The walks below are mostly waiting for memory. Every branch's growth and easing touch that
    // branch alone, so the order of the visits cannot change a result: while the subtree list names
    // every record (as the clean-up pass leaves it), the records are walked in memory order, which
    // the processor fetches ahead by itself; a branch's light entries are asked for a few places
    // early. One walk does both the growth and the easing, and notes the records the growth still
    // moves and those the easing may still change, so that later steps visit only those while the
    // lists hold.
    const BranchStepAmounts amounts = StepAmountsOf(*this, state);
    const bool growing = !fullUpdate;
    if (growing || easing) {
        std::vector<Branch>& records = treeBranches.entities();
        const bool growByList = !growing || growingBranches.holdsFor(treeBranches);
        const bool easeByList = !easing || easingListHolds();
        if (growByList && easeByList) {
            if (growing) {
                for (const int32_t i : growingBranches.indices)
                    StepBranchShare(records[static_cast<std::size_t>(i)], amounts);
            }
            if (easing) {
                // A branch the easing settles leaves the list; nothing else can join it while it holds.
                std::erase_if(easingBranches.indices, [&records, &amounts](int32_t i) {
                    Branch& b = records[static_cast<std::size_t>(i)];
                    EaseBranchLight(b, amounts);
                    return !EasingMayChange(b);
                });
            }
        } else {
            const std::vector<int32_t>& order = stem().ancestorIndices;
            const bool inMemoryOrder = order.size() == records.size();
            const std::size_t count = order.size();
            if (growing) growingBranches.indices.clear();
            if (easing) easingBranches.indices.clear();
            for (std::size_t k = 0; k < count; ++k) {
                if (easing && inMemoryOrder && k + kFetchSegmentsAhead < count) {
                    const Branch& ahead = records[k + kFetchSegmentsAhead];
                    if (EasingMayChange(ahead)) __builtin_prefetch(ahead.perSegmentData.data(), 1);
                }
                const int32_t i = inMemoryOrder ? static_cast<int32_t>(k) : order[k];
                Branch& b = treeBranches[i];
                if (growing && StepBranchShare(b, amounts)) growingBranches.indices.push_back(i);
                if (easing) {
                    EaseBranchLight(b, amounts);
                    if (EasingMayChange(b)) easingBranches.indices.push_back(i);
                }
            }
            if (growing) growingBranches.noteListed(treeBranches);
            if (easing) {
                easingBranches.noteListed(treeBranches);
                easingListedAtMeasurement = lightMeasurements;
                easingListedAtLightChange = TreeLightChangeCount();
            }
        }
    }
    if (!fullUpdate) {
        std::vector<Branch>& roots = rootBranches.entities();
        if (growingRoots.holdsFor(rootBranches)) {
            for (const int32_t i : growingRoots.indices)
                GrowRootShare(roots[static_cast<std::size_t>(i)], amounts);
        } else {
            const std::vector<int32_t>& rootOrder = mainRoot().ancestorIndices;
            growingRoots.indices.clear();
            auto grow = [this, &amounts](int32_t i) {
                if (GrowRootShare(rootBranches[i], amounts)) growingRoots.indices.push_back(i);
            };
            if (rootOrder.size() == roots.size()) {
                for (int32_t i = 0; i < static_cast<int32_t>(roots.size()); ++i)
                    grow(i);
            } else {
                for (const int32_t i : rootOrder)
                    grow(i);
            }
            growingRoots.noteListed(rootBranches);
        }
    }
}

void Tree::updateInternal(TreeGameState& state) {
    Random& random = state.world.random;
    const TreeParameters& species = parameters(state);
    growBranches(static_cast<float>(kUpdateBucketCount) * state.stepLength, random, state);
    autoBuildBranches(random, state, state.winterAmount);

    const bool dead = !(health > 0.0f);
    const bool stemShort = isShort(state);
    // The first-time hints for dead trees need the world's info popups, which come with the view.

    float chance = 0.0f;
    if (state.stormAmount == 1.0f) chance = std::clamp(0.004f - (health - 1.0f) * 0.026f, 0.004f, 0.03f);
    if (dead) chance = std::clamp(0.003f - health * 0.034f, 0.003f, 0.02f);
    if (chance > 0.0f && random.chanceInTries(chance, kUpdateBucketCount)) {
        static std::vector<int32_t> candidates;
        candidates.clear();
        for (const int32_t child : stem().childIndices)
            if (treeBranches[child].length > kLongChildLength) candidates.push_back(child);
        if (!candidates.empty()) {
            const int32_t pick = candidates[static_cast<std::size_t>(
                random.intRange(0, static_cast<int32_t>(candidates.size()) - 1))];
            LOG_DEBUG("Breaking remainingLongChildren");
            Branch& child = treeBranches[pick];
            breakBranch(state, child, std::max(random.intRange(0, HighestBreakSegment(child)), 0), false);
        } else if (stem().breakIndex == 0) {
            LOG_DEBUG("Breaking main branch!");
            const int32_t n = static_cast<int32_t>(stem().targetPath.getSegments().size());
            const int32_t r = random.intRange(2, static_cast<int32_t>(0.64f * static_cast<float>(n)) - 2);
            const float before = health;
            breakBranch(state, stem(), std::max(std::min(r, n - 2), 1), false);
            const float floor = stemShort ? random.range(-0.999f, -0.985f) : 0.0f;
            health = std::min(health, floor);
            LOG_DEBUG("Just broke main branch, health before: {:f}, afterwards: {:f}", before, health);
            stumpInitialChildCount = static_cast<int32_t>(stem().childIndices.size());
        } else if (health > -1.0f) {
            const int32_t allowed = std::max(
                static_cast<int32_t>(static_cast<float>(stumpInitialChildCount) * (1.0f - std::abs(health))),
                0);
            const std::vector<int32_t>& children = stem().childIndices;
            if (static_cast<int32_t>(children.size()) > allowed) {
                const int32_t pick = children[static_cast<std::size_t>(
                    random.intRange(0, static_cast<int32_t>(children.size()) - 1))];
                LOG_DEBUG("Breaking branch of dead tree");
                breakBranch(state, treeBranches[pick], 0, false);
            }
        } else {
            LOG_DEBUG("Killing tree with health -1");
            state.world.container<Tree>(treeEntityType).markEntityForDeletion<Tree>(*this);
        }
    }

    if (dead && random.chanceInTries(0.01f, kUpdateBucketCount) && rootBranches.size() > 1) {
        const int32_t pick = random.intRange(1, rootBranches.size() - 1);
        deleteBranch(state, rootBranches[pick]);
    }

    if (health > 0.0f && stem().length > species.lengthForLowBranchTrim &&
        random.chanceInTries(0.01f, kUpdateBucketCount)) {
        static std::vector<int32_t> low;
        low.clear();
        const float lowZone = stem().length * species.lowBranchFraction;
        for (const int32_t child : stem().childIndices) {
            const Branch& c = treeBranches[child];
            if (c.parentOffset < lowZone && !c.isImmuneToBreaking) low.push_back(child);
        }
        if (!low.empty() &&
            random.chanceInTries((static_cast<float>(low.size()) + 2.0f) * 0.03f, kUpdateBucketCount)) {
            const int32_t pick =
                low[static_cast<std::size_t>(random.intRange(0, static_cast<int32_t>(low.size()) - 1))];
            LOG_DEBUG("Breaking branch because it's too low");
            Branch& c = treeBranches[pick];
            breakBranch(state, c, std::max(random.intRange(0, HighestBreakSegment(c)), 0), false);
        }
    }

    if (mainRoot().childIndices.size() == 1 && health > 0.0f) health = 0.0f;
    position = stem().targetPath.getKeyFrames().front().value;
}

} // namespace Process
