#include "entities/trees/Seed.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "base/ProcessReset.h"
#include "container/ContainerMark.h"
#include "container/ContainerResets.h"
#include "container/EntityVectorAccess.h"
#include "container/FindByHint.h"
#include "entities/trees/FlyingSeed.h"
#include "entities/trees/SeedIndex.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeByHint.h"
#include "model/Activity.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"
#include "parameters/TreeParameters.h"
#include "registry/EntityTypeRecord.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Process {

namespace {

// Energy a hanging seed gains per second.
constexpr float kRipening = 100.0f;
// Willow seeds drift off with the cotton in early summer: gone after this share of the year.
constexpr float kWillowSeedEnd = 0.55f;
constexpr float kWillowSeedSpread = 0.00002f;
// A seed marked to let go by itself does so after this share of a year on the branch.
constexpr float kAutoReleaseAge = 0.2f;
constexpr float kSeedPointsPopupTime = 1.5f;
// A click chooses a seed whose hanging point lies closer than 29.
constexpr float kSeedClickRadius = 29.0f;
constexpr float kSeedClickRadiusSquared = kSeedClickRadius * kSeedClickRadius;
// How far a branch may have grown past its box since the box was last measured (every second or two):
// far more than any branch grows in that time.
constexpr float kSeedBoxLag = 100.0f;

} // namespace

int ReleaseFlyingSeeds(TreeGameState& state, EntityType species, vec2 point, bool automatic) {
    const vec2 span = SeedParametersOf(state, species).seed.releaseCount;
    const int lo = std::max(0, static_cast<int>(span.x));
    const int hi = std::max(lo, static_cast<int>(span.y));
    const int n = state.world.random.intRange(lo, hi);
    EntityVectorV2& flying = state.world.container<FlyingSeed>(EntityType::FlyingSeed);
    for (int i = 0; i < n; ++i)
        flying.addEntity<FlyingSeed>(species, point, state).autoCreateTree = automatic;
    return n;
}

namespace {

// Whether the seed must be looked at every step: it lets go by itself, or a flower head follows it.
bool SeedIsBusy(const Seed& seed) {
    return seed.autoRelease || seed.flowerHeadId != 0;
}

// The step of every kSeedRestSteps in which a resting seed looks at its tree and branch. It follows
// the seed's own random number, so the seeds of one branch spread their looks, and not the count of
// its age: a tree that counts its seeds up must not put their looks off.
uint64_t RestSlot(const Seed& seed) {
    return static_cast<uint64_t>(std::clamp(seed.randomSeed, 0.0f, 1e6f)) % Seed::kSeedRestSteps;
}

// The share of the year after which a willow's seed with this random number is gone.
float WillowSeedEnd(float randomSeed) {
    return kWillowSeedEnd + randomSeed * kWillowSeedSpread;
}

// Steps from this one on share one wake key; from there on every seed is taken as due. Keys stay
// below 2^31, so that the pass compares them in the signed order the vector compares know.
constexpr uint64_t kLastKeyedStep = std::numeric_limits<int32_t>::max() - 1;

// The first wake key, which the container keeps beside the seed: the first step in which its update
// may do anything (the next one for a busy seed, its next look for a resting one). A willow's seed
// whose random number is below 0, or none, could end at any time of the year: it is due always.
uint32_t WakeStepKey(const Seed& seed) {
    if (seed.treeEntityType == EntityType::Willow && !(seed.randomSeed >= 0.0f)) return 0;
    return static_cast<uint32_t>(
        std::min(SeedIsBusy(seed) ? uint64_t{0} : seed.nextLookFrame, kLastKeyedStep));
}

// The year phase in whole steps of 2^-20, rounded down and capped below kNeverInSeason: a phase past
// a seed's end is never below that end in these steps, so the pass may compare them instead of
// working out each seed's end. Not a number gives 0.
constexpr float kSeasonSteps = 1048576.0f;
constexpr uint32_t kNeverInSeason = std::numeric_limits<int32_t>::max();
uint32_t SeasonStep(float phase) {
    // Below one step (or not a number) it is 0; from there on the conversion drops the fraction as
    // rounding down would, and the cap is a whole number.
    const float scaled = phase * kSeasonSteps;
    if (!(scaled >= 1.0f)) return 0;
    // 2^31 - 128, the largest float below 2^31 - 1. A phase and an end both beyond it compare as
    // equal: the pass wakes the seed, and its update decides.
    constexpr float kHighest = 2147483520.0f;
    return static_cast<uint32_t>(std::min(scaled, kHighest));
}

// The second wake key: for a willow's seed, the season step of its end, from which on the pass
// wakes it (its update decides exactly); never for other seeds (and those due always by the first).
uint32_t WakeSeasonKey(const Seed& seed) {
    if (seed.treeEntityType != EntityType::Willow || !(seed.randomSeed >= 0.0f)) return kNeverInSeason;
    return SeasonStep(WillowSeedEnd(seed.randomSeed));
}

// The least wake keys, read as signed numbers, of the seeds container, block by block of kKeyBlock
// seeds (each a number no key of its block lies below), so that the pass reads the keys of the blocks
// whose least is due alone, and none in a step before every block's. They speak for the container
// while no container has been reset and no seed has gone since they were taken (its size and next id
// tell: the seeds added since stand at the end, whose blocks are then taken as due); every key set here
// lowers its block's, and only this file sets the seeds' keys. The second lane's are kept only late in
// the year, when the pass reads that lane.
constexpr int kKeyBlock = 256;
struct LeastWakeKeys {
    const EntityVectorV2* seedsContainer = nullptr;
    uint64_t resets = 0;
    uint64_t nextId = 0;
    int size = 0;
    std::array<std::vector<int32_t>, 2> least;
    bool seasonsKnown = false;
};
thread_local LeastWakeKeys leastWakeKeys;
WILDMERE_PROCESS_RESET("the seeds' least wake keys", [] { leastWakeKeys = LeastWakeKeys(); });

int KeyBlocks(int count) {
    return (count + kKeyBlock - 1) / kKeyBlock;
}

inline void SetWakeKey(EntityVectorV2& seeds, int index, uint32_t key, int lane) {
    seeds.setWakeKey(index, key, lane);
    LeastWakeKeys& kept = leastWakeKeys;
    if (kept.seedsContainer == &seeds) {
        std::vector<int32_t>& least = kept.least[static_cast<std::size_t>(lane)];
        // A seed added since the leasts were taken may stand past them: its block is due anyway.
        const auto block = static_cast<std::size_t>(index / kKeyBlock);
        if (block < least.size()) least[block] = std::min(least[block], static_cast<int32_t>(key));
    }
}

inline void SetWakeKeys(EntityVectorV2& seeds, int index, const Seed& seed) {
    SetWakeKey(seeds, index, WakeStepKey(seed), 0);
    SetWakeKey(seeds, index, WakeSeasonKey(seed), 1);
}

// The first step of the seed's slot from `frame` on (`frame` itself when it is one).
uint64_t FirstLookFrom(const Seed& seed, uint64_t frame) {
    const uint64_t into = (frame + RestSlot(seed)) % Seed::kSeedRestSteps;
    return into == 0 ? frame : frame + Seed::kSeedRestSteps - into;
}

// How many times WakeAllHangingSeeds was called, in any world; each pass compares it with the count it
// last saw.
std::atomic<uint64_t> wakeAllCount{0};

// A sleeping seed woken: the pass meets it next (its first key is 0) and sets its next look then.
void WakeSeedAt(EntityVectorV2& seeds, int index, Seed& seed) {
    if (seed.nextLookFrame != Seed::kAsleep) return;
    seed.nextLookFrame = Seed::kWoken;
    SetWakeKey(seeds, index, 0, 0);
}

// The index of a seed in the container, or -1 for a seed kept elsewhere (a copy, a preview).
int IndexInContainer(EntityVectorV2& seeds, const Seed& seed) {
    if (!seeds.holdsClass<Seed>() || seeds.empty()) return -1;
    const Seed* first = seeds.begin<Seed>();
    return &seed >= first && &seed < first + seeds.size() ? static_cast<int>(&seed - first) : -1;
}

} // namespace

namespace {

// The seed's branch of that tree at the index it keeps, while that still holds it; null otherwise (the
// look then finds it by id): what the look's own search finds through a hint that holds.
[[gnu::always_inline]] inline Branch* HintedBranch(Tree& tree, const Seed& seed) {
    if (seed.branchId == 0 || tree.treeBranches.idAtIndexOrZero(seed.branchIndexHint) != seed.branchId)
        return nullptr;
    return &tree.treeBranches[seed.branchIndexHint];
}

// Asks for every cache line of an object.
template <class T> void PrefetchLines(const T& object) {
    const auto* from = reinterpret_cast<const char*>(&object);
    for (std::size_t at = 0; at < sizeof(T); at += 64)
        __builtin_prefetch(from + at);
    __builtin_prefetch(from + sizeof(T) - 1);
}

// Whether the seed's last read of its branch's path stands for a read now: the same cache (see
// PathCacheStamp) at the same offset, bit for bit.
bool SeedReadHolds(const Seed& seed, const Path& path) {
    return path.readsCacheStamped(seed.readStamp) &&
           std::bit_cast<uint32_t>(seed.readOffset) == std::bit_cast<uint32_t>(seed.branchOffset);
}

// The seed's point on its branch's path, as path.pointAtDistance(branchOffset) gives it, read again only
// when the last read no longer stands for it.
vec2 ReadHangingPoint(Seed& seed, const Path& path) {
    if (SeedReadHolds(seed, path)) return seed.readPoint;
    seed.readPoint = PathPointNear(path, seed.branchOffset, seed.pathCursor);
    seed.readStamp = path.cacheStamp();
    seed.readOffset = seed.branchOffset;
    return seed.readPoint;
}

// The step of the seed's next look after one in `frame`.
uint64_t NextLookFrame(const Seed& seed, uint64_t frame) {
    return frame + Seed::kSeedRestSteps - (frame + RestSlot(seed)) % Seed::kSeedRestSteps;
}

// Whether the look of a resting seed on this branch (the one its kept indices name) would change
// nothing but the step of its next look: counted already, still within the branch's length, its last
// read of the path standing for a read now and its point the one that read gave, bit for bit (and a
// number, which a look compares as moved otherwise).
bool LookFindsSeedAsItWas(const Seed& seed, const Branch& branch) {
    return !SeedIsBusy(seed) && seed.firstUncountedFrame != Seed::kNotCounted &&
           !(seed.branchOffset > branch.length) && SeedReadHolds(seed, branch.targetPath) &&
           std::bit_cast<uint64_t>(seed.position) == std::bit_cast<uint64_t>(seed.readPoint) &&
           seed.position.x == seed.position.x;
}

// What such a look does: the next look set, the first wake key with it, and the box drawn around the
// point again.
void LookAgainLater(EntityVectorV2& seeds, int index, Seed& seed, uint64_t frame) {
    // A look in the step it was set for comes in the seed's slot, so the next one is a full rest on:
    // every next look (all but the 0 of a seed that never looked) is set by NextLookFrame, from the
    // seed's random number, which it keeps from the step it is hung on.
    seed.nextLookFrame =
        seed.nextLookFrame == frame && frame != 0 ? frame + Seed::kSeedRestSteps : NextLookFrame(seed, frame);
    // The second key follows only the species and the random number, which the seed keeps from the step
    // it is hung on: its last look set it already. A seed's first visit in its container is a full look,
    // which sets both keys, so a 0 stays only for a seed looked at before its container kept keys (a
    // direct update or look); a 0 wakes the seed early, never late, and its update decides.
    SetWakeKey(seeds, index, WakeStepKey(seed), 0);
    seed.boundsMin = seed.position - vec2(10.0f, 0.0f);
    seed.boundsMax = seed.position + vec2(10.0f, 10.0f);
}

// The shortest the branch may grow to before its tree's next full update sets its growth step again.
// A step below 0 takes it off by shares, at most about the step itself over the steps between two full
// updates; twice the step, with room for every rounding, holds however the shares fall. Not a number
// when the length is none, which no offset exceeds.
float ShortestUntilNextGrowthStep(const Branch& branch) {
    const float step = branch.growthStep;
    if (!(step < 0.0f)) return branch.length;
    return branch.length + 2.0f * step - 1e-5f * (std::abs(branch.length) - 2.0f * step);
}

// Whether a resting seed that a look has just found as it was on this branch (LookFindsSeedAsItWas),
// or left so, may sleep: while the branch keeps its path and its length and its tree stays, every look
// would find the same, and whatever changes them wakes the seeds the branch lists. So the branch must
// list it and must not shorten past it before its growth step is set again (a step that may is woken
// for, WakeSeedsOfShrinkingBranch); and a willow's seed due in every step (WakeStepKey) stays awake.
bool MaySleep(const EntityVectorV2& seeds, int index, Seed& seed, const Branch& branch) {
    if (WakeStepKey(seed) == 0) return false;
    if (branch.growthStep < 0.0f && !(seed.branchOffset <= ShortestUntilNextGrowthStep(branch))) return false;
    const uint64_t id = seeds.idAtIndexOrZero(index);
    if (id == 0) return false;
    // A branch may list a hundred seeds or more, each asked about in its turn: where the id stood
    // last is tried before the search.
    const std::vector<uint64_t>& ids = branch.seedIds;
    const auto hint = static_cast<std::size_t>(seed.listedAtHint);
    if (hint < ids.size() && ids[hint] == id) return true;
    const auto found = std::find(ids.begin(), ids.end(), id);
    if (found == ids.end()) return false;
    seed.listedAtHint = static_cast<int32_t>(found - ids.begin());
    return true;
}

// Puts the seed to sleep, its box drawn around its point as a look draws it, and its branch's reach
// of sleeping seeds out to it. Its first key is then the last keyed step, past any step the pass keys;
// the second stays as its last look set it.
void Sleep(EntityVectorV2& seeds, int index, Seed& seed, Branch& branch) {
    seed.nextLookFrame = Seed::kAsleep;
    SetWakeKey(seeds, index, WakeStepKey(seed), 0);
    seed.boundsMin = seed.position - vec2(10.0f, 0.0f);
    seed.boundsMax = seed.position + vec2(10.0f, 10.0f);
    branch.seedsAsleepReach = std::max(branch.seedsAsleepReach, seed.branchOffset);
}

// The first look of a resting seed (a new or loaded one, not counted yet) that the pass found on its
// tree and branch at its kept indices, when the look keeps it: what its update and the pass's test of
// whether it may sleep then do together, each value worked out once. Most seeds of a loaded world
// take their first look in the pass's first step and go to sleep in it. Returns false, having changed
// nothing but the hint of where the branch lists it, for any other seed, which takes the full update.
bool TakeFirstLook(TreeGameState& state, EntityVectorV2& seeds, int index, Seed& seed, Branch& branch,
                   uint64_t frame) {
    if (seed.firstUncountedFrame != Seed::kNotCounted || SeedIsBusy(seed) ||
        seed.nextLookFrame >= Seed::kWoken || frame < seed.nextLookFrame || seed.branchOffset > branch.length)
        return false;
    const bool willow = seed.treeEntityType == EntityType::Willow;
    if (willow && state.yearPhase > WillowSeedEnd(seed.randomSeed)) return false;
    // What MaySleep asks besides the look's own read: the seed's first key after the look is its next
    // look, never 0, except for a willow's seed due always.
    bool sleeps = !(willow && !(seed.randomSeed >= 0.0f)) &&
                  !(branch.growthStep < 0.0f && !(seed.branchOffset <= ShortestUntilNextGrowthStep(branch)));
    if (sleeps) {
        const uint64_t id = seeds.idAtIndexOrZero(index);
        const std::vector<uint64_t>& ids = branch.seedIds;
        const auto hint = static_cast<std::size_t>(seed.listedAtHint);
        if (id == 0) {
            sleeps = false;
        } else if (!(hint < ids.size() && ids[hint] == id)) {
            const auto found = std::find(ids.begin(), ids.end(), id);
            sleeps = found != ids.end();
            if (sleeps) seed.listedAtHint = static_cast<int32_t>(found - ids.begin());
        }
    }
    seed.firstUncountedFrame = frame;
    const float fromX = seed.position.x;
    seed.position = ReadHangingPoint(seed, branch.targetPath);
    if (seed.position.x != fromX) NoteSeedMoved(seeds, index, fromX, seed.position.x);
    seed.boundsMin = seed.position - vec2(10.0f, 0.0f);
    seed.boundsMax = seed.position + vec2(10.0f, 10.0f);
    // The rest of LookFindsSeedAsItWas: the point the read gave stands, and is a number. The keys are
    // what SetWakeKeys sets, the first worked out from what is known here: a seed not busy that sleeps
    // (never a willow's seed due always) has the last keyed step. The pass's caller dropped the least
    // keys before it (a pass with seeds due takes them again later), so none is lowered here.
    uint32_t stepKey = static_cast<uint32_t>(kLastKeyedStep);
    if (sleeps && seed.position.x == seed.position.x && SeedReadHolds(seed, branch.targetPath)) {
        seed.nextLookFrame = Seed::kAsleep;
        branch.seedsAsleepReach = std::max(branch.seedsAsleepReach, seed.branchOffset);
    } else {
        seed.nextLookFrame = NextLookFrame(seed, frame);
        stepKey = WakeStepKey(seed);
    }
    seeds.setWakeKey(index, stepKey, 0);
    seeds.setWakeKey(index, WakeSeasonKey(seed), 1);
    return true;
}

// A seed's update, the pass's (`inPass`) or its own: gone past a willow's end, resting until its next
// look, or its look. A seed asleep sleeps on in the pass; in its own update it looks again in its slots,
// as one woken does. Returns the branch its look found it hanging on; null when it did not look or went.
Branch* UpdateSeed(TreeGameState& state, EntityVectorV2& seeds, int index, Seed& seed, Tree* tree,
                   Branch* branch, bool inPass) {
    if (seed.treeEntityType == EntityType::Willow && state.yearPhase > WillowSeedEnd(seed.randomSeed)) {
        seeds.markEntityForDeletion<Seed>(seed);
        return nullptr;
    }
    // Resting until its next look. The slot's arithmetic is done once per look instead of every step.
    if (!SeedIsBusy(seed)) {
        const uint64_t frame = state.world.frameNumber;
        if (seed.nextLookFrame >= Seed::kWoken) {
            if (inPass && seed.nextLookFrame == Seed::kAsleep) return nullptr;
            seed.nextLookFrame = FirstLookFrom(seed, frame);
            if (index >= 0) SetWakeKey(seeds, index, WakeStepKey(seed), 0);
        }
        if (frame < seed.nextLookFrame) return nullptr;
    }
    return seed.lookAt(state, seeds, index, tree, branch);
}

// Whether the seed's update reaches its look (and so its tree and branch) in this step: what the
// update itself tests first.
bool SeedLooksNow(const TreeGameState& state, const Seed& seed) {
    if (seed.treeEntityType == EntityType::Willow && state.yearPhase > WillowSeedEnd(seed.randomSeed))
        return false;
    return SeedIsBusy(seed) || state.world.frameNumber >= seed.nextLookFrame;
}

// The trees of every species as a pass over the seeds finds them: nothing in a seed's update adds or
// removes trees, so each species' container and its first tree stay where they are for the whole pass.
// A seed's tree is then its container's id at the seed's kept index, compared, and one addition.
class TreeShelves {
  public:
    explicit TreeShelves(GameWorld& world) {
        for (int s = 0; s < kSpecies; ++s) {
            EntityVectorV2& trees = world.untypedContainer(ToEntityType(ToInt(kFirstSpecies) + s));
            if (trees.holdsClass<Tree>() && !trees.empty()) _shelves[s] = Shelf{&trees, trees.begin<Tree>()};
        }
    }
    // The seed's tree at the index it keeps, while that still holds it; null otherwise (the look then
    // finds it by id): what the look's own search finds through a hint that holds.
    Tree* treeOf(const Seed& seed) const {
        const auto s = static_cast<uint32_t>(ToInt(seed.treeEntityType) - ToInt(kFirstSpecies));
        if (s >= static_cast<uint32_t>(kSpecies)) return nullptr;
        const Shelf& shelf = _shelves[s];
        if (shelf.trees == nullptr || seed.treeId == 0 ||
            shelf.trees->idAtIndexOrZero(seed.treeIndexHint) != seed.treeId)
            return nullptr;
        return shelf.first + seed.treeIndexHint;
    }

  private:
    static constexpr EntityType kFirstSpecies = EntityType::Birch;
    static constexpr int kSpecies = kTreeSpeciesCount;
    struct Shelf {
        const EntityVectorV2* trees = nullptr;
        Tree* first = nullptr;
    };
    std::array<Shelf, kSpecies> _shelves{};
};

// Updates the due seeds, given by their indices in order. A look misses the cache on the seed, its
// tree, its branch, the branch's path and the path's points one after the other; to overlap those
// misses across seeds, each seed's record is asked for a few updates ahead of its own and, once that
// is in, its tree's branch list, then its branch and its path, then the path's last key frame and, for
// a seed whose last read no longer holds, the part of the path that read landed in. The trees and
// branches found ahead are kept for the later stages: nothing in a seed's update adds or removes trees
// or branches, so they stay where they are for the whole pass. `indices` is lengthened by repeats of
// its last entry for the stages that run ahead of the last seeds, and left so.
void UpdateSeedsAt(TreeGameState& state, EntityVectorV2& seeds, Seed* first, std::vector<int32_t>& indices) {
    const std::size_t count = indices.size();
    if (count == 0) return;
    constexpr std::size_t kSeedAhead = 12, kTreeAhead = 8, kBranchAhead = 4, kPathAhead = 2;
    constexpr std::size_t kRing = 16; // a power of two above kTreeAhead
    const int32_t last = indices.back();
    indices.resize(count + kSeedAhead, last);
    const int32_t* const at = indices.data();
    struct Ahead {
        Tree* tree = nullptr;
        Branch* branch = nullptr;
    };
    std::array<Ahead, kRing> ahead{};
    GameWorld& world = state.world;
    const uint64_t frame = world.frameNumber;
    const TreeShelves shelves(world);

    const auto askSeed = [&](std::size_t k) { PrefetchLines(first[at[k]]); };
    // A tree is looked for only for a seed whose update reaches its look (SeedLooksNow).
    const auto findTree = [&](std::size_t k) {
        const Seed& seed = first[at[k]];
        Tree* tree = SeedLooksNow(state, seed) ? shelves.treeOf(seed) : nullptr;
        if (tree != nullptr) PrefetchLines(tree->treeBranches);
        ahead[k % kRing] = Ahead{tree, nullptr};
    };
    const auto findBranch = [&](std::size_t k) {
        Ahead& next = ahead[k % kRing];
        if (next.tree == nullptr) return;
        next.branch = HintedBranch(*next.tree, first[at[k]]);
        if (next.branch != nullptr) {
            __builtin_prefetch(&next.branch->length);
            PrefetchLines(next.branch->targetPath);
        }
    };
    const auto askPath = [&](std::size_t k) {
        const Branch* branch = ahead[k % kRing].branch;
        if (branch == nullptr) return;
        const Path& path = branch->targetPath;
        // A seed whose last read still holds (most) reads only the staleness test's lines.
        const Seed& seed = first[at[k]];
        if (seed.readStamp == path.cacheStamp()) return;
        __builtin_prefetch(path.segmentStarts().data());
        const PathCursor cursor = seed.pathCursor;
        const std::vector<PathSegment>& segments = path.getSegments();
        if (cursor.segment >= segments.size()) return;
        const std::vector<PathPoint>& points = segments[cursor.segment].points;
        if (points.empty()) return;
        // The point the last read landed on and the one before it, which the read blends.
        const std::size_t point = std::min<std::size_t>(cursor.point, points.size() - 1);
        __builtin_prefetch(&points[point]);
        __builtin_prefetch(&points[point > 0 ? point - 1 : 0]);
    };

    // The stages for the first seeds, before the pass reaches them.
    for (std::size_t k = 0; k < kSeedAhead; ++k)
        askSeed(k);
    for (std::size_t k = 0; k < kTreeAhead; ++k)
        findTree(k);
    for (std::size_t k = 0; k < kBranchAhead; ++k)
        findBranch(k);
    for (std::size_t k = 0; k < kPathAhead; ++k)
        askPath(k);
    for (std::size_t k = 0; k < count; ++k) {
        askSeed(k + kSeedAhead);
        findTree(k + kTreeAhead);
        findBranch(k + kBranchAhead);
        askPath(k + kPathAhead);
        // A branch found ahead means the update reaches the look: most looks of resting seeds find
        // everything as it was and only put the next look off.
        const Ahead& found = ahead[k % kRing];
        Seed& seed = first[at[k]];
        // A seed not counted yet takes its first look, which never finds it as it was.
        if (found.branch != nullptr && seed.firstUncountedFrame == Seed::kNotCounted) {
            if (TakeFirstLook(state, seeds, at[k], seed, *found.branch, frame)) continue;
        } else if (found.branch != nullptr && LookFindsSeedAsItWas(seed, *found.branch)) {
            if (MaySleep(seeds, at[k], seed, *found.branch)) {
                Sleep(seeds, at[k], seed, *found.branch);
            } else {
                LookAgainLater(seeds, at[k], seed, frame);
            }
            continue;
        }
        Branch* const on = UpdateSeed(state, seeds, at[k], seed, found.tree, found.branch, true);
        if (on != nullptr && LookFindsSeedAsItWas(seed, *on) && MaySleep(seeds, at[k], seed, *on))
            Sleep(seeds, at[k], seed, *on);
    }
}

#if defined(__x86_64__)
// The answers for eight keys from `at` on, each a lane of all ones when the key is later than the
// bounds (every lane asked), else zero.
template <bool Seasons>
[[gnu::target("avx2")]] inline __m256i LaterOfEight(const uint32_t* steps, const uint32_t* seasons, int at,
                                                    __m256i nowBound, __m256i seasonBound) {
    const __m256i step = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(steps + at));
    const __m256i later = _mm256_cmpgt_epi32(step, nowBound);
    if constexpr (Seasons) {
        const __m256i end = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(seasons + at));
        return _mm256_and_si256(later, _mm256_cmpgt_epi32(end, seasonBound));
    } else {
        return later;
    }
}

// What CollectDueSeeds finds among the keys in whole blocks of 32 from the first, on a processor with
// 256-bit integer compares: half the instructions of the blocks of sixteen for the pass over every
// seed. Returns the first index not looked at.
template <bool Seasons>
[[gnu::target("avx2")]] int CollectDueSeedsByEights(int count, const uint32_t* steps, int32_t now,
                                                    const uint32_t* seasons, int32_t season, int32_t base,
                                                    std::vector<int32_t>& indices) {
    constexpr int kBlock = 32;
    const __m256i nowBound = _mm256_set1_epi32(now);
    const __m256i seasonBound = _mm256_set1_epi32(season);
    // Packing works within each half of the register: the packed bytes hold the keys' answers four
    // at a time in the order 0, 8, 16, 24, 4, 12, 20, 28, which this puts back in the keys' order.
    const __m256i inKeyOrder = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        const __m256i firstHalf =
            _mm256_packs_epi32(LaterOfEight<Seasons>(steps, seasons, i, nowBound, seasonBound),
                               LaterOfEight<Seasons>(steps, seasons, i + 8, nowBound, seasonBound));
        const __m256i secondHalf =
            _mm256_packs_epi32(LaterOfEight<Seasons>(steps, seasons, i + 16, nowBound, seasonBound),
                               LaterOfEight<Seasons>(steps, seasons, i + 24, nowBound, seasonBound));
        const __m256i bytes =
            _mm256_permutevar8x32_epi32(_mm256_packs_epi16(firstHalf, secondHalf), inKeyOrder);
        for (auto bits = ~static_cast<uint32_t>(_mm256_movemask_epi8(bytes)); bits != 0; bits &= bits - 1)
            indices.push_back(base + i + std::countr_zero(bits));
    }
    return i;
}

// Asked once: whether this processor has the 256-bit compares.
bool HasWideCompares() {
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide;
}
#endif

// The indices, in order and each plus `base`, of the seeds whose wake key is at most `now`, or (with
// `Seasons`) whose season key is at most `season`, after those `indices` holds. In most blocks of
// sixteen no seed is due.
template <bool Seasons>
void CollectDueSeeds(int count, const uint32_t* steps, int32_t now, const uint32_t* seasons, int32_t season,
                     int32_t base, std::vector<int32_t>& indices) {
    constexpr int kBlock = 16;
    int i = 0;
#if defined(__x86_64__)
    if (HasWideCompares())
        i = CollectDueSeedsByEights<Seasons>(count, steps, now, seasons, season, base, indices);
#endif
#if defined(__SSE2__)
    // Four keys to a compare. A seed is later than the bounds when its key is later in every lane
    // asked; the sixteen answers are packed to bytes, whose top bits say "later".
    const __m128i nowBound = _mm_set1_epi32(now);
    const __m128i seasonBound = _mm_set1_epi32(season);
    for (; i + kBlock <= count; i += kBlock) {
        const auto later = [&](int q) {
            const __m128i step = _mm_loadu_si128(reinterpret_cast<const __m128i*>(steps + i) + q);
            const __m128i stepLater = _mm_cmpgt_epi32(step, nowBound);
            if constexpr (Seasons) {
                const __m128i end = _mm_loadu_si128(reinterpret_cast<const __m128i*>(seasons + i) + q);
                return _mm_and_si128(stepLater, _mm_cmpgt_epi32(end, seasonBound));
            } else {
                return stepLater;
            }
        };
        const __m128i bytes =
            _mm_packs_epi16(_mm_packs_epi32(later(0), later(1)), _mm_packs_epi32(later(2), later(3)));
        for (uint32_t bits = ~static_cast<uint32_t>(_mm_movemask_epi8(bytes)) & 0xFFFFu; bits != 0;
             bits &= bits - 1)
            indices.push_back(base + i + std::countr_zero(bits));
    }
#endif
    for (; i < count; ++i)
        if (static_cast<int32_t>(steps[i]) <= now || (Seasons && static_cast<int32_t>(seasons[i]) <= season))
            indices.push_back(base + i);
}

#if defined(__x86_64__)
// LeastKey eight keys at a time.
[[gnu::target("avx2")]] int32_t LeastKeyByEights(int count, const uint32_t* keys) {
    __m256i lanes = _mm256_set1_epi32(std::numeric_limits<int32_t>::max());
    int i = 0;
    for (; i + 8 <= count; i += 8)
        lanes = _mm256_min_epi32(lanes, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keys + i)));
    alignas(32) int32_t values[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(values), lanes);
    int32_t least = *std::min_element(values, values + 8);
    for (; i < count; ++i)
        least = std::min(least, static_cast<int32_t>(keys[i]));
    return least;
}
#endif

// The least of the keys, read as signed numbers; the largest int when there are none.
int32_t LeastKey(int count, const uint32_t* keys) {
#if defined(__x86_64__)
    if (HasWideCompares()) return LeastKeyByEights(count, keys);
#endif
    int32_t least = std::numeric_limits<int32_t>::max();
    for (int i = 0; i < count; ++i)
        least = std::min(least, static_cast<int32_t>(keys[i]));
    return least;
}

// Whether the kept leasts speak for the container as it stands, once the blocks of the seeds added
// since they were taken are made due: not for another container, after a reset, or once a seed went
// (its last seed moved into its place, keys and all).
bool LeastKeysTakeInAdditions(LeastWakeKeys& kept, const EntityVectorV2& seeds) {
    if (kept.seedsContainer != &seeds || kept.resets != ContainerResetCount()) return false;
    const uint64_t nextId = seeds.nextEntityId();
    const int size = seeds.size();
    if (nextId < kept.nextId || size < kept.size ||
        static_cast<uint64_t>(size - kept.size) != nextId - kept.nextId)
        return false;
    if (size == kept.size) return true;
    // From the block the old end lies in on, every block holds added seeds.
    const auto from = static_cast<std::ptrdiff_t>(kept.size / kKeyBlock);
    for (std::vector<int32_t>& least : kept.least) {
        least.resize(static_cast<std::size_t>(KeyBlocks(size)));
        std::fill(least.begin() + from, least.end(), std::numeric_limits<int32_t>::min());
    }
    kept.size = size;
    kept.nextId = nextId;
    return true;
}

// The leasts of one lane's blocks [from, to) taken from the keys.
void TakeLeastKeys(LeastWakeKeys& kept, const EntityVectorV2& seeds, int lane, int from, int to) {
    std::vector<int32_t>& least = kept.least[static_cast<std::size_t>(lane)];
    least.resize(static_cast<std::size_t>(KeyBlocks(kept.size)));
    const uint32_t* const keys = seeds.wakeKeys(lane);
    for (int b = from; b < to; ++b) {
        const int first = b * kKeyBlock;
        least[static_cast<std::size_t>(b)] = LeastKey(std::min(kKeyBlock, kept.size - first), keys + first);
    }
}

} // namespace

void HintSeedsFromTrees(GameWorld& world, EntityVectorV2& seeds) {
    if (!seeds.holdsClass<Seed>() || !seeds.usesEntityIds()) return;
    for (int value = ToInt(EntityType::Birch); value <= ToInt(EntityType::MountainBirch); ++value) {
        const EntityType type = ToEntityType(value);
        EntityVectorV2& trees = world.untypedContainer(type);
        if (!trees.holdsClass<Tree>()) continue;
        for (int i = 0; i < trees.size(); ++i) {
            const uint64_t treeId = trees.idAtIndexOrZero(i);
            EntityVector<Branch>& branches = trees.at<Tree>(i).treeBranches;
            for (int j = 0; j < branches.size(); ++j) {
                Branch& branch = branches[j];
                const std::vector<uint64_t>& ids = branch.seedIds;
                if (ids.empty()) continue;
                const uint64_t branchId = branches.idAtIndexOrZero(j);
                std::vector<int32_t>& hints = SeedHintsInStep(branch);
                for (std::size_t k = 0; k < ids.size(); ++k) {
                    Seed* const found = SeedByHint(seeds, ids[k], hints[k]);
                    if (found == nullptr) continue;
                    Seed& seed = *found;
                    if (seed.treeEntityType != type || seed.treeId != treeId || treeId == 0 ||
                        seed.branchId != branchId || branchId == 0)
                        continue;
                    seed.treeIndexHint = i;
                    seed.branchIndexHint = j;
                    seed.listedAtHint = static_cast<int32_t>(k);
                }
            }
        }
    }
}

void HintSeedsAfterLoading(TreeGameState& state) {
    HintSeedsFromTrees(state.world, state.world.untypedContainer(EntityType::Seed));
}

Seed* SeedByHint(EntityVectorV2& seeds, uint64_t id, int32_t& hint) {
    return FindByHint<Seed>(seeds, id, hint);
}

std::vector<int32_t>& SeedHintsInStep(Branch& branch) {
    std::vector<int32_t>& hints = branch.seedIndexHints;
    if (hints.size() > branch.seedIds.size()) hints.clear();
    hints.resize(branch.seedIds.size(), -1);
    return hints;
}

int32_t IndexAmongTrees(GameWorld& world, const Tree& tree) {
    if (!isTreeType(tree.treeEntityType)) return -1;
    EntityVectorV2& trees = world.untypedContainer(tree.treeEntityType);
    if (!trees.holdsClass<Tree>() || trees.empty()) return -1;
    const Tree* first = trees.begin<Tree>();
    return &tree >= first && &tree < first + trees.size() ? static_cast<int32_t>(&tree - first) : -1;
}

void ForgetHangingSeed(Branch& branch, uint64_t id) {
    std::vector<uint64_t>& ids = branch.seedIds;
    std::vector<int32_t>& hints = SeedHintsInStep(branch);
    std::size_t kept = 0;
    for (std::size_t k = 0; k < ids.size(); ++k) {
        if (ids[k] == id) continue;
        ids[kept] = ids[k];
        hints[kept] = hints[k];
        ++kept;
    }
    ids.resize(kept);
    hints.resize(kept);
}

void WakeHangingSeeds(GameWorld& world, Branch& branch) {
    branch.seedsAsleepReach = -std::numeric_limits<float>::infinity();
    if (branch.seedIds.empty()) return;
    EntityVectorV2& seeds = world.untypedContainer(EntityType::Seed);
    if (!seeds.holdsClass<Seed>()) return;
    std::vector<int32_t>& hints = SeedHintsInStep(branch);
    for (std::size_t k = 0; k < branch.seedIds.size(); ++k)
        if (Seed* seed = SeedByHint(seeds, branch.seedIds[k], hints[k])) WakeSeedAt(seeds, hints[k], *seed);
}

void WakeSeedsOfShrinkingBranch(GameWorld& world, Branch& branch) {
    if (ShortestUntilNextGrowthStep(branch) < branch.seedsAsleepReach) WakeHangingSeeds(world, branch);
}

void WakeHangingSeed(EntityVectorV2& seeds, uint64_t id) {
    if (!seeds.holdsClass<Seed>()) return;
    if (Seed* seed = seeds.findEntity<Seed>(id)) WakeSeedAt(seeds, seeds.indexOfEntity<Seed>(*seed), *seed);
}

void WakeAllSeeds(EntityVectorV2& seeds) {
    if (!seeds.holdsClass<Seed>()) return;
    Seed* const first = seeds.begin<Seed>();
    for (int i = 0; i < seeds.size(); ++i)
        WakeSeedAt(seeds, i, first[i]);
}

void WakeAllHangingSeeds() {
    wakeAllCount.fetch_add(1, std::memory_order_relaxed);
}

Tree* Seed::findTree(GameWorld& world) {
    return FindTreeByHint(world, treeEntityType, treeId, treeIndexHint);
}

Branch* Seed::findBranch(Tree& tree) {
    return FindByHint(tree.treeBranches, branchId, branchIndexHint);
}

namespace {

// What the last pass over a seeds container found of the tree containers (ContainerMark), and the
// count of calls to wake every seed it saw. Kept per seeds container; a container the pass does not find
// among them (the first pass, or after the list was emptied) has all its seeds woken.
struct SeedWatch {
    const EntityVectorV2* seeds = nullptr;
    uint64_t wakeAll = 0;
    std::array<ContainerMark, kTreeSpeciesCount> trees{};
};
thread_local std::vector<SeedWatch> seedWatches;
WILDMERE_PROCESS_RESET("the seeds' watch over the trees", [] { seedWatches.clear(); });

// Wakes, before a pass, every sleeping seed whose tree may have gone since the container's last pass: a
// species' container lost a tree, or any container was reset; and every one after WakeAllHangingSeeds.
void WakeSeedsOfLostTrees(GameWorld& world, EntityVectorV2& seeds) {
    constexpr std::size_t kMostWatched = 8;
    auto watch = std::find_if(seedWatches.begin(), seedWatches.end(),
                              [&seeds](const SeedWatch& w) { return w.seeds == &seeds; });
    const uint64_t wakeAll = wakeAllCount.load(std::memory_order_relaxed);
    bool all = false;
    if (watch == seedWatches.end()) {
        if (seedWatches.size() >= kMostWatched) seedWatches.clear();
        seedWatches.push_back(SeedWatch{&seeds, wakeAll, {}});
        watch = seedWatches.end() - 1;
        all = true;
    }
    all |= watch->wakeAll != wakeAll;
    watch->wakeAll = wakeAll;
    uint32_t lost = 0; // one bit per species, from the first
    for (int s = 0; s < kTreeSpeciesCount; ++s) {
        const EntityVectorV2& trees = world.untypedContainer(ToEntityType(ToInt(EntityType::Birch) + s));
        ContainerMark& mark = watch->trees[static_cast<std::size_t>(s)];
        if (mark.lostNoneSince(trees)) continue;
        lost |= 1u << s;
        mark = ContainerMark::Of(trees);
    }
    if (all) {
        WakeAllSeeds(seeds);
        return;
    }
    if (lost == 0) return;
    Seed* const first = seeds.begin<Seed>();
    for (int i = 0; i < seeds.size(); ++i) {
        Seed& seed = first[i];
        const auto s = static_cast<uint32_t>(ToInt(seed.treeEntityType) - ToInt(EntityType::Birch));
        // A seed of no species has no tree to lose (its looks find none, asleep or not).
        if (s < static_cast<uint32_t>(kTreeSpeciesCount) && (lost >> s & 1u) != 0) WakeSeedAt(seeds, i, seed);
    }
}

} // namespace

void Seed::updateContainer(TreeGameState& state, EntityVectorV2& seeds) {
    if (!seeds.holdsClass<Seed>()) return;
    // Kept from the first pass on: until then every seed is due.
    if (!seeds.keepsWakeKeys()) {
        seeds.keepWakeKeys();
        if (leastWakeKeys.seedsContainer == &seeds) leastWakeKeys.seedsContainer = nullptr;
    }
    const int count = seeds.size();
    Seed* const first = seeds.begin<Seed>();
    const uint64_t frame = state.world.frameNumber;
    if (frame >= kLastKeyedStep) {
        for (int i = 0; i < count; ++i)
            first[i].updateAt(state, seeds, i);
        return;
    }
    // Nothing adds seeds while the seeds update, so neither the seeds nor their keys move; a seed
    // changes only its own keys (and wakes others, which lowers their blocks' leasts).
    WakeSeedsOfLostTrees(state.world, seeds);
    const uint32_t* const steps = seeds.wakeKeys(0);
    const uint32_t* const seasons = seeds.wakeKeys(1);
    const auto now = static_cast<int32_t>(frame);
    // Before the earliest end a willow's seed with a key for it can have, the second keys are not read.
    const bool late = state.yearPhase > kWillowSeedEnd;
    const int32_t season = late ? static_cast<int32_t>(SeasonStep(state.yearPhase)) : 0;
    LeastWakeKeys& kept = leastWakeKeys;
    if (!LeastKeysTakeInAdditions(kept, seeds)) {
        kept.seedsContainer = &seeds;
        kept.resets = ContainerResetCount();
        kept.nextId = seeds.nextEntityId();
        kept.size = count;
        kept.seasonsKnown = false;
        kept.least[1].assign(static_cast<std::size_t>(KeyBlocks(count)), std::numeric_limits<int32_t>::min());
        TakeLeastKeys(kept, seeds, 0, 0, KeyBlocks(count));
    }
    if (!late) {
        kept.seasonsKnown = false;
    } else if (!kept.seasonsKnown) {
        TakeLeastKeys(kept, seeds, 1, 0, KeyBlocks(count));
        kept.seasonsKnown = true;
    }
    // Scratch, kept from step to step so that the pass does not allocate.
    thread_local std::vector<int32_t> due;
    thread_local std::vector<int32_t> blocksRead;
    due.clear();
    blocksRead.clear();
    // Only the blocks whose least is due hold a seed that is: their keys are read, in order.
    const int32_t* const leastStep = kept.least[0].data();
    const int32_t* const leastSeason = kept.least[1].data();
    const int blocks = KeyBlocks(count);
    for (int b = 0; b < blocks; ++b) {
        const auto at = static_cast<std::size_t>(b);
        if (now < leastStep[at] && (!late || season < leastSeason[at])) continue;
        blocksRead.push_back(b);
        const int from = b * kKeyBlock;
        const int keys = std::min(kKeyBlock, count - from);
        if (late)
            CollectDueSeeds<true>(keys, steps + from, now, seasons + from, season, from, due);
        else
            CollectDueSeeds<false>(keys, steps + from, now, nullptr, 0, from, due);
    }
    UpdateSeedsAt(state, seeds, first, due);
    if (seeds.size() != count || seeds.nextEntityId() != kept.nextId) {
        kept.seedsContainer = nullptr;
        return;
    }
    // The updates set their seeds' keys anew, and a block read that held no due seed had a least below
    // its keys': the leasts of the blocks read are taken again.
    for (const int b : blocksRead) {
        TakeLeastKeys(kept, seeds, 0, b, b + 1);
        if (kept.seasonsKnown) TakeLeastKeys(kept, seeds, 1, b, b + 1);
    }
}

void SeedsDue(int count, const uint32_t* steps, int32_t now, const uint32_t* seasons, int32_t season,
              std::vector<int32_t>& indices) {
    indices.clear();
    if (seasons != nullptr)
        CollectDueSeeds<true>(count, steps, now, seasons, season, 0, indices);
    else
        CollectDueSeeds<false>(count, steps, now, nullptr, 0, 0, indices);
}

float AddedStepByStep(float value, float step, uint64_t steps, float cap) {
    // One step as the step-by-step sum takes it.
    const auto stepOnce = [step, cap](float v) { return std::min(v + step, cap); };
    // A count of one step, the commonest (a tree counts its seeds up in the step of their first look),
    // is that step.
    if (steps == 1) return stepOnce(value);
    // A positive normal float is a whole number of units (its 24-bit significand) of the size its
    // exponent field gives; the floats from 2^k up to 2^(k+1) share the field and the unit.
    const auto field = [](float v) { return std::bit_cast<uint32_t>(v) >> 23; };
    const auto units = [](float v) { return int64_t{(std::bit_cast<uint32_t>(v) & 0x7FFFFFu) | 0x800000u}; };
    constexpr int64_t kTop = int64_t{1} << 24;
    constexpr float kSmallest = std::numeric_limits<float>::min();
    while (steps > 0) {
        // Adding `step` to a value rounds the sum to a whole number of the value's units: the same
        // number each time while the sums stay below the next power of two, unless `step` is exactly
        // halfway between two numbers of units (then the even sum wins, which alternates). Values and
        // steps outside the normal positive range, caps reached, halfway steps and steps into the next
        // power of two go one at a time.
        // A value at its cap stays there (a zero may only change its sign).
        if (value == cap && step >= 0.0f && cap != 0.0f) return cap;
        const float first = value + step;
        if (!(value >= kSmallest && step >= kSmallest && value < cap && first < cap &&
              std::isfinite(first)) ||
            field(first) != field(value)) {
            value = stepOnce(value);
            --steps;
            continue;
        }
        // `step` in the value's units is its significand shifted by the difference of the fields:
        // halfway between two whole numbers when it is shifted right by one more than its trailing zeros.
        const int shift = static_cast<int>(field(value)) - static_cast<int>(field(step));
        const auto stepUnits = static_cast<uint32_t>(units(step));
        if (shift >= 1 && std::countr_zero(stepUnits) == shift - 1) {
            value = stepOnce(value);
            --steps;
            continue;
        }
        const int64_t at = units(value);
        const int64_t added = units(first) - at;
        if (added == 0) return value; // the step is lost in rounding every time
        // Sums at least one unit below the next power of two round within this one.
        const auto within = static_cast<uint64_t>((kTop - 1 - at) / added);
        uint64_t taken = std::min(within, steps);
        // The first sum that reaches the cap ends there, and every later step stays there.
        if (field(cap) == field(value)) {
            const auto reach = static_cast<uint64_t>((units(cap) - at + added - 1) / added);
            if (reach <= taken) return cap;
        }
        value = std::bit_cast<float>(
            (field(value) << 23) |
            (static_cast<uint32_t>(at + static_cast<int64_t>(taken) * added) & 0x7FFFFFu));
        steps -= taken;
    }
    return value;
}

void Seed::countUpTo(TreeGameState& state, uint64_t endFrame) {
    if (firstUncountedFrame >= endFrame) return;
    const float dt = state.stepLength;
    const float maxEnergy =
        HasSeedParameters(treeEntityType) ? SeedParametersOf(state, treeEntityType).seed.maxEnergy : energy;
    const uint64_t steps = endFrame - firstUncountedFrame;
    // Once full it stays full; the age adds up as one step at a time would.
    if (energy != maxEnergy) energy = AddedStepByStep(energy, kRipening * dt, steps, maxEnergy);
    age = AddedStepByStep(age, dt, steps, std::numeric_limits<float>::infinity());
    firstUncountedFrame = endFrame;
}

float Seed::energyAt(GameParameters& parameters, float stepLength, uint64_t endFrame) const {
    if (firstUncountedFrame >= endFrame || !HasSeedParameters(treeEntityType)) return energy;
    const float maxEnergy = SeedParametersOf(parameters, treeEntityType).seed.maxEnergy;
    // Once full it stays full.
    if (!(energy < maxEnergy)) return energy;
    return AddedStepByStep(energy, kRipening * stepLength, endFrame - firstUncountedFrame, maxEnergy);
}

void Seed::update(TreeGameState& state) {
    EntityVectorV2& seeds = state.world.container<Seed>(EntityType::Seed);
    updateAt(state, seeds, IndexInContainer(seeds, *this));
}

void Seed::updateAt(TreeGameState& state, EntityVectorV2& seeds, int index, Tree* tree, Branch* branch) {
    UpdateSeed(state, seeds, index, *this, tree, branch, false);
}

uint64_t Seed::nextLookAsOf(uint64_t frame) const {
    return nextLookFrame >= kWoken ? FirstLookFrom(*this, frame) : nextLookFrame;
}

void Seed::look(TreeGameState& state) {
    EntityVectorV2& seeds = state.world.container<Seed>(EntityType::Seed);
    lookAt(state, seeds, IndexInContainer(seeds, *this));
}

Branch* Seed::lookAt(TreeGameState& state, EntityVectorV2& seeds, int index, Tree* tree, Branch* branch) {
    const uint64_t frame = state.world.frameNumber;
    if (firstUncountedFrame == kNotCounted) firstUncountedFrame = frame;
    nextLookFrame = NextLookFrame(*this, frame);
    if (index >= 0) SetWakeKeys(seeds, index, *this);
    if (tree == nullptr) tree = findTree(state.world);
    if (branch == nullptr && tree != nullptr) branch = findBranch(*tree);
    if (branch == nullptr || branchOffset > branch->length) {
        seeds.markEntityForDeletion<Seed>(*this);
        return nullptr;
    }
    // Only a seed that lets go by itself reads its age here; the others are counted up by whoever reads
    // them next, to the same sums.
    if (autoRelease) countUpTo(state, frame + 1);
    const float fromX = position.x;
    position = ReadHangingPoint(*this, branch->targetPath);
    if (index >= 0 && position.x != fromX) NoteSeedMoved(seeds, index, fromX, position.x);
    boundsMin = position - vec2(10.0f, 0.0f);
    boundsMax = position + vec2(10.0f, 10.0f);
    if (flowerHeadId != 0) {
        // The flower head it ripens in goes where the seed goes.
        Entity* head = state.entityTypeRecord(EntityType::FlowerHead).findEntity(flowerHeadId);
        if (head != nullptr) {
            head->position = position;
        } else {
            flowerHeadId = 0;
        }
    }
    if (!autoRelease || !(age > kAutoReleaseAge * state.parameters.game.yearDuration)) return branch;
    const TreeParameters& species = tree->parameters(state);
    state.registerBPGainedFromActivity(static_cast<int>(species.seed.releasePoints), treeEntityType,
                                       Activity::ReleaseSeed, EntityType::AutoReproduction, false, position,
                                       kSeedPointsPopupTime);
    const uint64_t id = seeds.idOfEntity<Seed>(*this);
    ForgetHangingSeed(*branch, id);
    seeds.markEntityForDeletion<Seed>(*this);
    ReleaseFlyingSeeds(state, treeEntityType, position, true);
    return nullptr;
}

namespace {

// The hit test's pass over the seeds: the nearest hanging point so far.
struct SeedChoice {
    float bestDistanceSquared = kSeedClickRadiusSquared;
    uint64_t id = 0;
    vec2 point{0.0f, 0.0f};
};
SeedChoice seedChoice;
WILDMERE_PROCESS_RESET("the seeds' hit test choice", [] { seedChoice = SeedChoice(); });

// Whether the point may lie within `reach` of what the box holds. A box not measured yet (empty, or
// still inverted) may hold anything.
bool SeedMayBeNear(vec2 lo, vec2 hi, vec2 point, float reach) {
    if (lo == hi || lo.x > hi.x || lo.y > hi.y) return true;
    return point.x >= lo.x - reach && point.x <= hi.x + reach && point.y >= lo.y - reach &&
           point.y <= hi.y + reach;
}

} // namespace

bool Seed::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    EntityVectorV2& seeds = state.world.container<Seed>(EntityType::Seed);
    Tree* tree = findTree(state.world);
    // The hover probe offers every frame's pointer to every seed: the seeds of trees and branches whose
    // boxes lie far from it are passed over before their point on the branch is worked out. A seed
    // hangs under its branch by at most half its width (the box's own margin) and half the seed's
    // length.
    const TreeParameters* treeValues = tree != nullptr ? &tree->parameters(state) : nullptr;
    const float reach =
        treeValues != nullptr
            ? kSeedClickRadius + 0.5f * std::max(treeValues->seed.maxLength, 0.0f) + kSeedBoxLag
            : 0.0f;
    const Branch* branch = tree != nullptr && SeedMayBeNear(tree->boundsMin, tree->boundsMax, point, reach)
                               ? findBranch(*tree)
                               : nullptr;
    if (branch != nullptr && SeedMayBeNear(branch->boundsMin, branch->boundsMax, point, reach)) {
        // The middle of a seed of its present length hanging under the branch, as wide as it is there.
        // A resting seed's stored point and energy may be a few steps old: both are taken as of now.
        const TreeParameters& values = *treeValues;
        const float ripe = energyAt(state, state.world.frameNumber);
        const float ripeness =
            values.seed.maxEnergy > 0.0f ? std::min(ripe / values.seed.maxEnergy, 1.0f) : 1.0f;
        const vec2 at =
            firstUncountedFrame != kNotCounted ? branch->targetPath.pointAtDistance(branchOffset) : position;
        const vec2 hanging(at.x,
                           at.y + 0.5f * ((branch->length - branchOffset) * values.branch.widthToLength +
                                          ripeness * values.seed.maxLength));
        const vec2 d = point - hanging;
        if (glm::dot(d, d) < seedChoice.bestDistanceSquared) {
            seedChoice.bestDistanceSquared = glm::dot(d, d);
            seedChoice.id = seeds.idOfEntity<Seed>(*this);
            seedChoice.point = hanging;
        }
    }
    if (seeds.indexOfEntity<Seed>(*this) != 0) return false;
    const SeedChoice chosen = seedChoice;
    seedChoice = SeedChoice();
    Seed* seed = chosen.id != 0 ? seeds.findEntity<Seed>(chosen.id) : nullptr;
    if (seed == nullptr) return false;
    state.placementTarget.found = true;
    state.placementTarget.point = chosen.point;
    if (testOnly) return true;

    Tree* owner = seed->findTree(state.world);
    Branch* hangsOn = owner != nullptr ? seed->findBranch(*owner) : nullptr;
    if (hangsOn == nullptr) return false;
    const EntityType species = seed->treeEntityType;
    ReleaseFlyingSeeds(state, species, chosen.point, false);
    const float perClick = state.settings.clickPointMultiplier();
    state.registerBPGainedFromActivity(
        static_cast<int>(static_cast<float>(static_cast<int>(owner->parameters(state).seed.releasePoints)) *
                         perClick),
        species, Activity::ReleaseSeed, EntityType::Click, true, chosen.point, kSeedPointsPopupTime);
    ForgetHangingSeed(*hangsOn, chosen.id);
    seeds.markEntityForDeletion<Seed>(*seed);
    return true;
}

namespace {

const RecordDescription<Seed>& SeedRecord() {
    static const auto record =
        RecordDescription<Seed>(EntityRecord())
            .value("flowerHeadId", &Seed::flowerHeadId)
            .value("age", &Seed::age)
            .value("branchOffset", &Seed::branchOffset)
            .value("energy", &Seed::energy)
            .value("autoRelease", &Seed::autoRelease)
            .value("isTargetedBySquirrel", &Seed::isTargetedBySquirrel)
            .value("branchId", &Seed::branchId)
            .value("treeId", &Seed::treeId)
            .name("treeEntityType", &Seed::treeEntityType, EntityTypeToString, EntityTypeFromString)
            .value("randomSeed", &Seed::randomSeed);
    return record;
}

} // namespace

// A save holds the seed as of the last finished step: its age and energy counted up, its point on its
// branch as it is now.
Seed Seed::savedCopy(TreeGameState& state) const {
    Seed settled = *this;
    settled.countUpTo(state, state.world.frameNumber);
    Tree* tree = settled.findTree(state.world);
    if (const Branch* branch = tree != nullptr ? settled.findBranch(*tree) : nullptr;
        branch != nullptr && firstUncountedFrame != kNotCounted) {
        settled.position = branch->targetPath.pointAtDistance(branchOffset);
        settled.boundsMin = settled.position - vec2(10.0f, 0.0f);
        settled.boundsMax = settled.position + vec2(10.0f, 10.0f);
    }
    return settled;
}

void Seed::writeSavedRecord(JsonTextWriter& out) const {
    SeedRecord().stream(*this, out);
}

JSONValue Seed::JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const {
    return SeedRecord().write(savedCopy(state), allocator);
}

void Seed::setupFromJSON(const JSONValue& value, TreeGameState&) {
    SeedRecord().read(value, *this);
}

} // namespace Process
