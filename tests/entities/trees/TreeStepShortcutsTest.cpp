// What a tree's step passes over between its full updates must be what the step would leave as it is:
// the records its lists of growing branches and roots leave out, the branches whose light has settled
// or that its list of branches to ease leaves out, and the seeds a branch counts as too young to go;
// the walks that read a path's dense list of segment starts must find there what the segments hold;
// a root's end heading that a full update takes from the tree's list must be what the root's path
// gives; and a branch's kept leaf length, while what it was summed from holds, must be what a fresh
// sum gives (a writer of light that neither drops nor counts its change fails here). Checked against
// the records themselves after growth, breaking, deletion, a fire and a load.
#include "entities/trees/TreeTestWorld.h"

#include "base/FloatBits.h"
#include "entities/terrain/Fire.h"
#include "entities/trees/BranchStepping.h"
#include "entities/trees/Seed.h"
#include "entities/trees/TreeSaving.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace Process::testing {
namespace {

// How much of each shortcut a check met, so that a test can tell it did not pass by finding nothing.
struct ShortcutsMet {
    int heldLists = 0;
    int passedOver = 0;
    int settledBranches = 0;
    int youngSeeds = 0;
    int segmentStarts = 0;
    int heldEasingLists = 0;
    int leftUneased = 0;
    int keptHeadings = 0;
    int keptLeafLengths = 0;
    int keptShapes = 0;
};

bool SameBits(const Branch& a, const Branch& b) {
    return SameFloatBits(a.length, b.length) && SameFloatBits(a.trailingLength, b.trailingLength);
}

// Empty when a list that holds names each record at most once and leaves out only records one step
// does not move; else what disagrees.
std::string CheckGrowingList(const Tree::GrowingRecords& list, const EntityVector<Branch>& records,
                             const BranchStepAmounts& amounts, bool roots, ShortcutsMet& met) {
    const std::vector<int32_t>& reachable = records[0].ancestorIndices;
    if (!list.holdsFor(records)) return {};
    ++met.heldLists;
    std::vector<char> listed(static_cast<std::size_t>(records.size()), 0);
    for (const int32_t i : list.indices) {
        if (i < 0 || i >= records.size()) return "a list names index " + std::to_string(i);
        if (listed[static_cast<std::size_t>(i)]++ != 0) return "a list names " + std::to_string(i) + " twice";
    }
    for (const int32_t i : reachable) {
        if (listed[static_cast<std::size_t>(i)] != 0) continue;
        ++met.passedOver;
        Branch stepped = records[i];
        const bool moved = roots ? GrowRootShare(stepped, amounts) : GrowBranchShare(stepped, amounts);
        if (moved || !SameBits(stepped, records[i]))
            return std::string(roots ? "root " : "branch ") + std::to_string(i) +
                   " is left out but still grows";
    }
    return {};
}

// Empty when every path's dense list of segment starts holds, bit for bit, its segments' first points
// (compared as the caches stand: the walks that read the list refresh the path first, as before).
std::string CheckSegmentStarts(const Tree& tree, ShortcutsMet& met) {
    for (const EntityVector<Branch>* records : {&tree.treeBranches, &tree.rootBranches}) {
        for (const Branch& branch : records->entities()) {
            const std::vector<PathSegment>& segments = branch.targetPath.getSegments();
            const std::vector<PathPoint>& starts = branch.targetPath.segmentStarts();
            const std::string where =
                std::string(branch.isRoot ? "root " : "branch ") + std::to_string(branch.index);
            if (starts.size() != segments.size()) return where + ": starts and segments differ in count";
            for (std::size_t s = 0; s < segments.size(); ++s) {
                ++met.segmentStarts;
                if (segments[s].points.empty()) return where + ": an empty segment";
                const PathPoint& first = segments[s].points.front();
                if (!SameFloatBits(first.distance, starts[s].distance) ||
                    !SameFloatBits(first.position, starts[s].position))
                    return where + ": start " + std::to_string(s) + " is not its segment's first point";
            }
        }
    }
    return {};
}

// Empty when every root's kept end heading that the next full update would take is what its path gives.
std::string CheckKeptHeadings(const Tree& tree, ShortcutsMet& met) {
    for (int i = 0; i < tree.rootBranches.size() && i < static_cast<int>(tree.rootEndHeadings.size()); ++i) {
        const Path& path = tree.rootBranches[i].targetPath;
        const Tree::KeptHeading& kept = tree.rootEndHeadings[static_cast<std::size_t>(i)];
        if (!path.readsCacheStamped(kept.pathStamp)) continue;
        ++met.keptHeadings;
        const vec2 heading = path.directionAtDistance(path.getLength());
        if (!SameFloatBits(heading, kept.heading))
            return "root " + std::to_string(i) + " keeps an end heading its path no longer gives";
    }
    return {};
}

// Whether a branch's kept leaf length still has its key: the path's cache it was summed from, the count
// of light changes and of light entries.
bool KeptLeafLengthHolds(const Branch& branch) {
    const Branch::KeptLeafLength& kept = branch.keptLeafLength;
    return branch.targetPath.readsCacheStamped(kept.pathStamp) &&
           kept.lightChanges == TreeLightChangeCount() && kept.entries == branch.perSegmentData.size();
}

// Empty when every branch's kept leaf length whose key still holds is, bit for bit, what its light and
// path give now at the leaf zone it was summed for.
std::string CheckKeptLeafLengths(const Tree& tree, ShortcutsMet& met) {
    for (const Branch& branch : tree.treeBranches.entities()) {
        if (!KeptLeafLengthHolds(branch)) continue;
        const Branch::KeptLeafLength& kept = branch.keptLeafLength;
        ++met.keptLeafLengths;
        if (!SameFloatBits(SumLeafLength(branch, kept.leafZone), kept.length))
            return "branch " + std::to_string(branch.index) +
                   " keeps a leaf length its light no longer gives";
    }
    return {};
}

// Whether two layouts of a container's shape name the same parents and children.
bool SameShape(const Tree::KeptShape& a, const Tree::KeptShape& b) {
    return a.parentAtVisit == b.parentAtVisit && a.childStart == b.childStart && a.children == b.children;
}

// Empty when each of the tree's kept shapes whose key still holds is what laying it out afresh gives.
std::string CheckKeptShapes(const Tree& tree, ShortcutsMet& met) {
    for (const auto& [shape, records] :
         {std::pair{&tree.branchShape, &tree.treeBranches}, std::pair{&tree.rootShape, &tree.rootBranches}}) {
        if (!shape->holdsFor(*records)) continue;
        ++met.keptShapes;
        Tree::KeptShape fresh;
        fresh.lay(*records);
        if (!SameShape(*shape, fresh))
            return std::string(records == &tree.rootBranches ? "roots" : "branches") +
                   ": the kept shape is not what the child lists give";
    }
    return {};
}

// Empty when every shortcut of the tree agrees with its records.
std::string CheckShortcuts(TreeTestWorld& world, Tree& tree, ShortcutsMet& met) {
    TreeGameState& game = world.game();
    if (std::string fault = CheckSegmentStarts(tree, met); !fault.empty()) return fault;
    if (std::string fault = CheckKeptHeadings(tree, met); !fault.empty()) return fault;
    if (std::string fault = CheckKeptLeafLengths(tree, met); !fault.empty()) return fault;
    if (std::string fault = CheckKeptShapes(tree, met); !fault.empty()) return fault;
    const BranchStepAmounts amounts = StepAmountsOf(tree, game);
    for (const auto& [list, records, roots] : {std::tuple{&tree.growingBranches, &tree.treeBranches, false},
                                               std::tuple{&tree.growingRoots, &tree.rootBranches, true}}) {
        const std::string fault = CheckGrowingList(*list, *records, amounts, roots, met);
        if (!fault.empty()) return fault;
    }

    // While the list of branches to ease holds, a branch it leaves out must be one the easing passes over.
    if (tree.easingBranches.holdsFor(tree.treeBranches) &&
        tree.easingListedAtMeasurement == tree.lightMeasurements &&
        tree.easingListedAtLightChange == TreeLightChangeCount()) {
        ++met.heldEasingLists;
        std::vector<char> listed(static_cast<std::size_t>(tree.treeBranches.size()), 0);
        for (const int32_t i : tree.easingBranches.indices) {
            if (i < 0 || i >= tree.treeBranches.size())
                return "the easing list names index " + std::to_string(i);
            listed[static_cast<std::size_t>(i)] = 1;
        }
        for (int i = 0; i < tree.treeBranches.size(); ++i) {
            if (listed[static_cast<std::size_t>(i)]) continue;
            ++met.leftUneased;
            if (EasingMayChange(tree.treeBranches[i]))
                return "branch " + std::to_string(i) +
                       " is left off the easing list but its light may still ease";
        }
    }

    const float year = game.parameters.game.yearDuration;
    const float seedAgeLimit = tree.treeEntityType == EntityType::Willow ? 2.0f * year : year;
    const uint64_t countedTo = game.world.frameNumber + 1;
    EntityVectorV2& seeds = world.container(EntityType::Seed);
    for (const Branch& branch : tree.treeBranches.entities()) {
        if (branch.lightSettled && !branch.hasBurnt) {
            ++met.settledBranches;
            Branch eased = branch;
            eased.lightSettled = false;
            EaseBranchLight(eased, amounts);
            if (!eased.lightSettled || eased.perSegmentData != branch.perSegmentData)
                return "branch " + std::to_string(branch.index) + " is settled but its light still eases";
        }
        // The last step before the branch's seeds must be looked at again: none may be due by then.
        if (branch.seedsYoungUntil <= countedTo || branch.seedsYoungUntil > countedTo + 100000) continue;
        for (const uint64_t id : branch.seedIds) {
            const Seed* seed = seeds.findEntity<Seed>(id);
            if (seed == nullptr) continue;
            ++met.youngSeeds;
            Seed later = *seed;
            later.countUpTo(game, branch.seedsYoungUntil - 1);
            if (later.age > seedAgeLimit)
                return "a seed of branch " + std::to_string(branch.index) + " is due before its branch says";
            break; // one seed a branch keeps the check quick under the sanitizers
        }
    }
    return {};
}

void ExpectShortcutsAgree(TreeTestWorld& world, ShortcutsMet& met, const std::string& when) {
    for (Tree& tree : AllTrees(world.game().world)) {
        const std::string fault = CheckShortcuts(world, tree, met);
        EXPECT_TRUE(fault.empty()) << when << ", tree " << tree.treeId << ": " << fault;
    }
}

TEST(TreeStepShortcuts, AgreeWithTheRecordsThroughGrowthBreakingDeletionAndALoad) {
    TreeTestWorld world;
    // Birches that count as grown while still small, so they set seeds within the test's steps.
    TreeParameters& birch = world.species(EntityType::Birch);
    birch.branch.maxLength = 60.0f;
    birch.seed.buildChance = 0.3f;
    birch.seed.minLeafs = 0.0f;
    world.plantMixedForest(12, 150.0f);
    ShortcutsMet met;
    // Checks between steps fall at every point of the trees' cycles (the trees' slots differ).
    for (int round = 0; round < 8; ++round) {
        world.run(157);
        ExpectShortcutsAgree(world, met, "growing, round " + std::to_string(round));
    }

    // A fire takes the first leafy stretch of a branch whose kept leaf length holds (stepping on until
    // one does: new branches count light changes): a fire that neither dropped nor counted its change
    // would leave the kept length standing.
    const auto lightLeafyStretch = [&world] {
        for (Tree& tree : AllTrees(world.game().world)) {
            for (int i = 0; i < tree.treeBranches.size(); ++i) {
                const Branch& branch = tree.treeBranches[i];
                if (!KeptLeafLengthHolds(branch) || !(branch.keptLeafLength.length > 0.0f)) continue;
                const std::vector<PathPoint>& starts = branch.targetPath.segmentStarts();
                for (std::size_t s = 1; s < starts.size() && s < branch.perSegmentData.size(); ++s) {
                    const float at = starts[s].distance;
                    const BranchSegmentData& data = branch.perSegmentData[s];
                    if (at < branch.keptLeafLength.leafZone || at > branch.length ||
                        !(at > starts[s - 1].distance) ||
                        std::min(data.smoothSunshine.x, data.smoothSunshine.y) < 0.1f ||
                        data.burntAmount > 0.0f)
                        continue;
                    if (Fire::Spawn(world.game(), branch.targetPath.pointAtDistance(at), tree.treeEntityType,
                                    tree.treeId, static_cast<int64_t>(tree.treeBranches.idOfEntityAtIndex(i)),
                                    vec2(at, 0.0f), false))
                        return true;
                }
            }
        }
        return false;
    };
    int waited = 0;
    while (!lightLeafyStretch() && waited++ < 600)
        world.run(1);
    ASSERT_LE(waited, 600);
    // The fire takes hold in its first step.
    world.run(1);
    ExpectShortcutsAgree(world, met, "a step after a fire took a leafy stretch");

    // A side branch breaks and a root goes, between the trees' full updates; one tree catches fire.
    int broken = 0;
    bool lit = false;
    for (Tree& tree : AllTrees(world.game().world)) {
        if (tree.stem().childIndices.empty() || tree.rootBranches.size() < 3) continue;
        Branch& side = tree.treeBranches[tree.stem().childIndices.front()];
        if (side.targetPath.getSegments().size() < 3) continue;
        tree.breakBranch(world.game(), side, 1, false);
        tree.deleteBranch(world.game(), tree.rootBranches[2]);
        ++broken;
        if (lit) continue;
        const Branch& stem = tree.stem();
        lit = Fire::Spawn(world.game(), stem.targetPath.pointAtDistance(0.5f * stem.length),
                          tree.treeEntityType, tree.treeId,
                          static_cast<int64_t>(tree.treeBranches.idOfEntityAtIndex(0)),
                          vec2(0.5f * stem.length, 0.0f), false);
    }
    ASSERT_GT(broken, 0);
    ASSERT_TRUE(lit);
    for (const int steps : {1, 7, 60}) {
        world.run(steps);
        ExpectShortcutsAgree(world, met, "after breaking, " + std::to_string(steps) + " steps on");
    }
    int burnt = 0;
    for (Tree& tree : AllTrees(world.game().world))
        for (const Branch& branch : tree.treeBranches.entities())
            burnt += branch.hasBurnt ? 1 : 0;
    EXPECT_GT(burnt, 0);

    TreeTestWorld loaded;
    ASSERT_EQ(LoadWorld(loaded, SaveWorld(world)), "");
    for (const int steps : {1, 13, 60}) {
        loaded.run(steps);
        ExpectShortcutsAgree(loaded, met, "after a load, " + std::to_string(steps) + " steps on");
    }

    EXPECT_GT(met.heldLists, 0);
    EXPECT_GT(met.passedOver, 0);
    EXPECT_GT(met.settledBranches, 0);
    EXPECT_GT(met.youngSeeds, 0);
    EXPECT_GT(met.segmentStarts, 0);
    EXPECT_GT(met.heldEasingLists, 0);
    EXPECT_GT(met.leftUneased, 0);
    EXPECT_GT(met.keptHeadings, 0);
    EXPECT_GT(met.keptLeafLengths, 0);
    EXPECT_GT(met.keptShapes, 0);
}

// A tree's container replaced by one of the same size and next id but another shape (another tree's,
// copied in or read from its record) must not pass for the shape the tree kept.
TEST(TreeStepShortcuts, AKeptShapeDoesNotHoldForAContainerOfTheSameCountsFromElsewhere) {
    const auto reshaped = [](Tree& tree) {
        // The last first-level root moves under the one before it: the counts stay, the shape does not.
        EntityVector<Branch>& roots = tree.rootBranches;
        const int32_t last = roots.size() - 1;
        std::erase(roots[0].childIndices, last);
        roots[last - 1].childIndices.push_back(last);
        roots[last].parentIndices = {0, last - 1};
        roots[0].rebuildAncestorIndices(roots);
    };
    struct Case {
        const char* how;
        std::function<void(TreeTestWorld&, Tree&, Tree&)> replace;
    };
    const std::vector<Case> cases = {
        {"copied from another tree",
         [](TreeTestWorld&, Tree& tree, Tree& other) { tree.rootBranches = other.rootBranches; }},
        {"read from another tree's record",
         [](TreeTestWorld& world, Tree& tree, Tree& other) {
             rapidjson::Document document;
             const JSONValue record = other.JSONRepresentation(document.GetAllocator(), world.game());
             tree.setupFromJSON(record, world.game());
         }},
    };
    for (const Case& c : cases) {
        TreeTestWorld world;
        world.plant(EntityType::Birch, vec2(0.0f));
        world.plant(EntityType::Birch, vec2(800.0f));
        Tree& tree = world.tree(EntityType::Birch, 0);
        Tree& other = world.tree(EntityType::Birch, 1);
        reshaped(other);
        ASSERT_EQ(tree.rootBranches.size(), other.rootBranches.size());
        ASSERT_EQ(tree.rootBranches.nextEntityId(), other.rootBranches.nextEntityId());
        tree.rootShape.refresh(tree.rootBranches);
        ASSERT_TRUE(tree.rootShape.holdsFor(tree.rootBranches));
        const Tree::KeptShape before = tree.rootShape;

        c.replace(world, tree, other);
        ASSERT_EQ(tree.rootBranches.size(), before.size) << c.how;
        ASSERT_EQ(tree.rootBranches.nextEntityId(), before.nextId) << c.how;
        EXPECT_FALSE(tree.rootShape.holdsFor(tree.rootBranches)) << c.how;
        tree.rootShape.refresh(tree.rootBranches);
        Tree::KeptShape fresh;
        fresh.lay(tree.rootBranches);
        EXPECT_TRUE(SameShape(tree.rootShape, fresh)) << c.how;
        EXPECT_FALSE(SameShape(before, fresh)) << c.how;
    }
}

// The growth pass lists a record only by whether a step's share would move it now: a record it leaves
// out must stay, bit for bit, through every step until the next full update, and one it lists must move.
// Rows at the edges of the sums: lengths a tiny growth step cannot move, a negative zero that the sum
// turns positive, a trailing length still catching up, a catch-up that pulls back.
TEST(TreeStepShortcuts, ARecordLeftOffTheGrowthListsStaysThroughEveryStep) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        const char* what;
        float length;
        float trailing;
        float growthStep;
        float catchUp;
        bool burnt;
        int32_t breakIndex;
    };
    const Row rows[] = {
        {"growing", 100.0f, 90.0f, 2.0f, 1.0f, false, 0},
        {"at rest", 100.0f, 100.0f, 0.0f, 1.0f, false, 0},
        {"at rest, no growth of either sign", 100.0f, 100.0f, -0.0f, 1.0f, false, 0},
        {"trailing behind", 100.0f, 95.0f, 0.0f, 1.0f, false, 0},
        {"trailing ahead", 100.0f, 105.0f, 0.0f, 1.0f, false, 0},
        {"a growth step too small to count", 5000.0f, 5000.0f, 1.0e-5f, 1.0f, false, 0},
        {"a growth step too small, growing", 5000.0f, 4990.0f, 1.0e-5f, 1.0f, false, 0},
        {"shrinking", 100.0f, 100.0f, -3.0f, 1.0f, false, 0},
        {"a negative zero length", -0.0f, -0.0f, 0.0f, 0.0f, false, 0},
        {"a length that is not a number", nan, nan, 0.0f, 1.0f, false, 0},
        {"a catch-up that pulls back", 100.0f, 100.0f, 0.0f, -1.0f, false, 0},
        {"no catch-up", 100.0f, 95.0f, 0.0f, 0.0f, false, 0},
        {"burnt", 100.0f, 90.0f, 2.0f, 1.0f, true, 0},
        {"broken", 100.0f, 90.0f, 2.0f, 1.0f, false, 3},
    };
    for (const Row& row : rows) {
        Branch b;
        b.length = row.length;
        b.trailingLength = row.trailing;
        b.growthStep = row.growthStep;
        b.hasBurnt = row.burnt;
        b.breakIndex = row.breakIndex;
        BranchStepAmounts amounts;
        amounts.share = 1.0f / static_cast<float>(Tree::kUpdateBucketCount - 1);
        amounts.catchUp = row.catchUp;
        for (const bool root : {false, true}) {
            SCOPED_TRACE(std::string(row.what) + (root ? " (root)" : " (branch)"));
            const bool listed = root ? RootShareMayMove(b, amounts) : BranchShareMayMove(b, amounts);
            Branch stepped = b;
            const bool moved = root ? GrowRootShare(stepped, amounts) : GrowBranchShare(stepped, amounts);
            EXPECT_EQ(listed, moved);
            if (listed) continue;
            for (int step = 1; step < Tree::kUpdateBucketCount; ++step) {
                if (root) {
                    GrowRootShare(stepped, amounts);
                } else {
                    GrowBranchShare(stepped, amounts);
                }
            }
            EXPECT_TRUE(SameBits(stepped, b));
        }
    }
}

// Right after a tree's full update its lists, drawn by the growth pass, hold and name exactly the
// records a walk over every record would find moving.
TEST(TreeStepShortcuts, TheGrowthPassListsWhatTheNextStepMoves) {
    TreeTestWorld world;
    // Small trees of every species, so that within the test's steps some records have reached what they
    // grow towards while others still grow.
    for (int type = ToInt(EntityType::Birch); type <= ToInt(EntityType::MountainBirch); ++type)
        world.species(ToEntityType(type)).branch.maxLength = 60.0f;
    world.plantMixedForest(12, 150.0f);
    world.run(1200);
    int compared = 0;
    int moving = 0;
    int still = 0;
    for (int step = 0; step < Tree::kUpdateBucketCount; ++step) {
        const uint64_t frame = world.game().world.frameNumber;
        world.run(1);
        for (Tree& tree : AllTrees(world.game().world)) {
            if (tree.updateBucket != static_cast<int32_t>(frame % Tree::kUpdateBucketCount)) continue;
            const BranchStepAmounts amounts = StepAmountsOf(tree, world.game());
            for (const auto& [list, records, roots] :
                 {std::tuple{&tree.growingBranches, &tree.treeBranches, false},
                  std::tuple{&tree.growingRoots, &tree.rootBranches, true}}) {
                // Children that joined after the full update leave the list to the first step's walk.
                if (!list->holdsFor(*records)) continue;
                ++compared;
                std::vector<int32_t> walked;
                for (int32_t i = 0; i < records->size(); ++i) {
                    Branch copy = (*records)[i];
                    if (roots ? GrowRootShare(copy, amounts) : GrowBranchShare(copy, amounts))
                        walked.push_back(i);
                }
                std::vector<int32_t> listed = list->indices;
                std::sort(listed.begin(), listed.end());
                EXPECT_EQ(listed, walked) << "tree " << tree.treeId << (roots ? ", roots" : ", branches");
                moving += static_cast<int>(walked.size());
                still += records->size() - static_cast<int>(walked.size());
            }
        }
    }
    EXPECT_GT(compared, 0);
    EXPECT_GT(moving, 0);
    EXPECT_GT(still, 0);
}

// What a step leaves of every tree's branches and roots and of its lists, as a hash of the bits.
uint64_t TreesDigest(TreeTestWorld& world) {
    uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash](uint64_t v) { hash = (hash ^ v) * 1099511628211ull; };
    const auto bits = [](float v) { return static_cast<uint64_t>(std::bit_cast<uint32_t>(v)); };
    for (Tree& tree : AllTrees(world.game().world)) {
        mix(tree.treeId);
        mix(static_cast<uint64_t>(tree.updateBucket));
        mix(tree.growingBranches.indices.size() << 32 | tree.easingBranches.indices.size());
        for (const EntityVector<Branch>* records : {&tree.treeBranches, &tree.rootBranches}) {
            for (const Branch& b : records->entities()) {
                mix(bits(b.length) << 32 | bits(b.trailingLength));
                mix(bits(b.growthStep) << 1 | (b.lightSettled ? 1 : 0));
                for (const BranchSegmentData& data : b.perSegmentData)
                    mix(bits(data.smoothSunshine.x) << 32 |
                        bits(data.smoothSunshine.y) ^ bits(data.burntAmount));
            }
        }
    }
    return hash;
}

// The pass over a species' trees visits only the trees its kept codes say may not rest, and must leave
// every tree as every tree's own update would: two forests built alike, one stepped by the pass and one
// by the trees' own updates, stay alike after every step through a new year and through what may end a
// tree's rest from outside the pass: a branch broken and a root gone, a fire, a light measured, a branch
// added by hand, a growth pass run by hand and a tree planted.
TEST(TreeStepShortcuts, ThePassOverTheTreesStepsWhatEveryTreesOwnUpdateWould) {
    constexpr int kSteps = 400;
    const auto change = [](TreeTestWorld& world, int step) {
        TreeGameState& game = world.game();
        std::vector<Tree*> trees;
        for (Tree& tree : AllTrees(game.world))
            trees.push_back(&tree);
        Tree& tree = *trees[static_cast<std::size_t>(step / 10) % trees.size()];
        if (step == 30 && !tree.stem().childIndices.empty()) {
            Branch& side = tree.treeBranches[tree.stem().childIndices.front()];
            tree.breakBranch(game, side, 0, false);
            tree.deleteBranch(game, tree.rootBranches[tree.rootBranches.size() - 1]);
        }
        if (step == 60) {
            const Branch& stem = tree.stem();
            Fire::Spawn(game, stem.targetPath.pointAtDistance(0.5f * stem.length), tree.treeEntityType,
                        tree.treeId, static_cast<int64_t>(tree.treeBranches.idOfEntityAtIndex(0)),
                        vec2(0.5f * stem.length, 0.0f), false);
        }
        if (step == 90) tree.stem().calcSunshine(tree, game);
        if (step == 120) {
            // Added by hand with no light of its own yet, so that no count of light changes moves.
            const vec2 base = tree.stem().targetPath.pointAtDistance(0.3f * tree.stem().length);
            EntityVector<Branch>& branches = tree.treeBranches;
            Branch& child = branches.addEntity();
            child.index = branches.size() - 1;
            child.widthToLength = 0.02f;
            child.length = 10.0f;
            child.targetPath.editKeyFrames() = {KeyFrame{base, vec2(0.0f), vec2(0.0f)},
                                                KeyFrame{base + vec2(40.0f, 30.0f), vec2(0.0f), vec2(0.0f)}};
            child.targetPath.rebuild();
            child.parentIndices = {0};
            branches[0].childIndices.push_back(child.index);
            TreeTestWorld::Refresh(branches);
        }
        if (step == 150) tree.growBranches(1.0f, game.world.random, game);
        if (step == 200) world.plant(EntityType::Oak, vec2(-900.0f, 0.0f));
    };
    const auto forest = [](TreeTestWorld& world, bool everyTreesUpdate) {
        if (everyTreesUpdate)
            for (int type = ToInt(EntityType::Birch); type <= ToInt(EntityType::MountainBirch); ++type)
                world.game().entityTypeRecord(ToEntityType(type)).updateAll = nullptr;
        for (int type = ToInt(EntityType::Birch); type <= ToInt(EntityType::MountainBirch); ++type)
            world.species(ToEntityType(type)).branch.maxLength = 10.0f;
        world.plantMixedForest(30, 120.0f);
        world.run(3000);
        // A new year comes within the steps compared.
        world.startAt(world.game().springStart - 250.0f / static_cast<float>(world.stepsPerYear()));
    };
    // One forest after the other: trees take their update slots from a count the process shares.
    std::vector<uint64_t> expected;
    {
        TreeTestWorld world;
        forest(world, true);
        for (int step = 0; step < kSteps; ++step) {
            change(world, step);
            world.step();
            expected.push_back(TreesDigest(world));
        }
    }
    TreeTestWorld world;
    forest(world, false);
    ASSERT_TRUE(world.game().entityTypeRecord(EntityType::Birch).updateAll);
    int newYears = 0;
    for (int step = 0; step < kSteps; ++step) {
        change(world, step);
        world.step();
        newYears += world.game().newYearStarted ? 1 : 0;
        ASSERT_EQ(TreesDigest(world), expected[static_cast<std::size_t>(step)]) << "after step " << step;
    }
    EXPECT_EQ(newYears, 1);
}

// Whatever measures or resets a branch's light unsettles it, so the easing takes the new light up.
TEST(TreeStepShortcuts, MeasuringOrResettingTheLightUnsettlesTheBranch) {
    TreeTestWorld world;
    world.plant(EntityType::Birch, vec2(0.0f));
    world.run(60);
    Tree& tree = world.tree(EntityType::Birch, 0);
    Branch& stem = tree.stem();
    stem.lightSettled = true;
    stem.calcSunshine(tree, world.game());
    EXPECT_FALSE(stem.lightSettled);
    stem.lightSettled = true;
    stem.resetPerSegmentData();
    EXPECT_FALSE(stem.lightSettled);
}

} // namespace
} // namespace Process::testing
