// A tree's structure: what a new tree looks like, its species, its parent chain, and the index lists
// kept true while branches come and go.
#include "entities/trees/TreeTestWorld.h"

#include "model/Achievement.h"
#include "serialization/EntityNames.h"

#include <gtest/gtest.h>

#include <set>

namespace Process::testing {
namespace {

// Takes just each key frame's position and drops its handles, so comparisons made with it say
// nothing about curve shape. The stem's outgoing handle is checked on its own further down.
std::vector<vec2> KeyFramePoints(const Branch& branch) {
    std::vector<vec2> points;
    for (const KeyFrame& k : branch.targetPath.getKeyFrames())
        points.push_back(k.value);
    return points;
}

TEST(TreeSetup, GivesOneShortStemAndAMainRootWithFiveSpreadingChildren) {
    TreeTestWorld world;
    const vec2 base(120.0f, 40.0f);
    Tree& tree = world.plant(EntityType::Birch, base, 17.5f);

    EXPECT_EQ(tree.treeEntityType, EntityType::Birch);
    EXPECT_EQ(tree.treeId, world.container(EntityType::Birch).lastEntityId());
    EXPECT_EQ(tree.position, base);
    EXPECT_EQ(tree.groundOffset, 17.5f);
    EXPECT_TRUE(tree.autoBuildPath);
    ASSERT_EQ(tree.treeBranches.size(), 1);
    ASSERT_EQ(tree.rootBranches.size(), 6);

    const Branch& stem = tree.stem();
    // Up is negative y: the stem runs from (120, 40) to (120, 30), while the main root goes down
    // to (120, 70).
    EXPECT_EQ(KeyFramePoints(stem), (std::vector<vec2>{base, base - vec2(0.0f, 10.0f)}));
    EXPECT_FALSE(stem.isRoot);
    EXPECT_TRUE(stem.autoBuildPath);
    // Despite its name, ancestorIndices holds the record itself followed by its whole subtree. A
    // stem without children therefore lists just itself, and the main root lists 0 to 5. The chain
    // up towards the base is in parentIndices.
    EXPECT_EQ(stem.ancestorIndices, std::vector<int32_t>{0});
    EXPECT_EQ(stem.perSegmentData.size(), 2u);

    const Branch& root = tree.mainRoot();
    EXPECT_EQ(KeyFramePoints(root), (std::vector<vec2>{base, base + vec2(0.0f, 30.0f)}));
    EXPECT_TRUE(root.isRoot);
    EXPECT_FALSE(root.autoBuildPath);
    EXPECT_EQ(root.childIndices, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(root.ancestorIndices, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    // Record 0 is the main root, so child i takes spread[i - 1]. Child 3 has a spread of 0 and
    // ends at the same point as the main root.
    const float spread[] = {-50.0f, -25.0f, 0.0f, 25.0f, 50.0f};
    for (int i = 1; i <= 5; ++i) {
        const Branch& child = tree.rootBranches[i];
        EXPECT_EQ(KeyFramePoints(child), (std::vector<vec2>{base, base + vec2(spread[i - 1], 30.0f)}));
        EXPECT_TRUE(child.isRoot && child.autoBuildPath);
        EXPECT_EQ(child.parentIndices, std::vector<int32_t>{0});
        EXPECT_EQ(child.ancestorIndices, std::vector<int32_t>{i});
    }
    // The key frames' handles follow the species' smoothness.
    const float smoothness = world.species(EntityType::Birch).branch.smoothness;
    // The outgoing handle is the step to the next key frame, (0, -10), scaled by the smoothness.
    // Changing the stem's starting length changes this expected value too.
    EXPECT_EQ(stem.targetPath.getKeyFrames()[0].outDir, vec2(0.0f, -10.0f) * smoothness);

    // The checker answers with text instead of a bool, so a failed comparison prints which record
    // broke which rule.
    EXPECT_EQ(VerifyTreeInvariants(tree, TreeCheck::StructureAndFreshBounds), "");
    // A lone young tree stands in full light.
    for (const BranchSegmentData& segment : stem.perSegmentData) {
        EXPECT_EQ(segment.sunshine, vec2(1.0f, 1.0f));
        EXPECT_EQ(segment.smoothSunshine, vec2(1.0f, 1.0f));
    }
}

TEST(TreeSetup, EverySpeciesSpawnsIntoItsOwnContainerWithItsOwnValues) {
    TreeTestWorld world;
    // Walks the enum by integer value, which needs the species from Birch to MountainBirch to be
    // contiguous. The count of 12 below has to change when a species is added to that range.
    for (int type = ToInt(EntityType::Birch); type <= ToInt(EntityType::MountainBirch); ++type) {
        const EntityType species = ToEntityType(type);
        SCOPED_TRACE(EntityTypeToString(species));
        Tree& tree = world.plant(species, vec2(100.0f * static_cast<float>(type), 0.0f));
        EXPECT_EQ(tree.treeEntityType, species);
        // Compares addresses, not contents: the tree has to use the species' own record, and a
        // copy with equal values would fail.
        EXPECT_EQ(&tree.parameters(world.game()), &world.species(species));
        EXPECT_EQ(world.game().entityTypeRecord(species).info, &world.species(species).info);
        EXPECT_EQ(world.container(species).size(), 1);
        EXPECT_EQ(VerifyTreeInvariants(tree, TreeCheck::StructureAndFreshBounds), "");
    }
    EXPECT_EQ(CountTrees(world.game().world), 12);
    int visited = 0;
    // The starting value must lie below Birch for the first comparison to hold. Strictly rising
    // types also show that no species is visited twice, as there is one tree of each.
    EntityType previous = EntityType::TreeTypeStart;
    for (const Tree& tree : AllTrees(world.game().world)) {
        EXPECT_GT(ToInt(tree.treeEntityType), ToInt(previous));
        previous = tree.treeEntityType;
        ++visited;
    }
    EXPECT_EQ(visited, 12);
}

// A tree's span is a whole number of years plus 0.25, multiplied by the year's duration: 3 years
// gives 3.25 * year. Subtracting the quarter must leave a whole number, within float tolerance.
TEST(TreeSetup, LifeSpanIsAWholeNumberOfYearsFromTheSpeciesSpanPlusAQuarter) {
    TreeTestWorld world;
    // Set before planting, because the span is read from the new tree straight after plant().
    world.species(EntityType::Oak).ageSpan = vec2(3.7f, 5.9f);
    const float year = world.game().parameters.game.yearDuration;
    std::set<float> seen;
    // With an even spread over 3.7 to 5.9, just the draws below 4 give 3, about one in seven. A
    // much shorter loop could miss that value and fail the set comparison by chance.
    for (int i = 0; i < 60; ++i) {
        const Tree& tree = world.plant(EntityType::Oak, vec2(40.0f * static_cast<float>(i), 0.0f));
        const float years = tree.maxAgeAtMaxLength / year - 0.25f;
        EXPECT_NEAR(years, std::round(years), 1e-4f);
        seen.insert(std::round(years));
    }
    // The fraction is dropped, so 3.7 counts as 3 and 5.9 as 5. Rounding to nearest would give 4,
    // 5 and 6 instead.
    EXPECT_EQ(seen, (std::set<float>{3.0f, 4.0f, 5.0f}));
}

TEST(TreeParent, OnlyAspensCountTheirColonyAndTheCountNeverFalls) {
    TreeTestWorld world;
    TreeGameState& game = world.game();
    // First called after both checks that entityStats is empty. If the lookup by operator[] adds
    // missing entries, as std::map's does, an earlier call would make those checks fail.
    auto sproutCount = [&game] {
        return game.world.entityStats[EntityType::Aspen]
            .entries[BPHistoryType::NumberOf]
            .entries[Activity::SproutsFromSingleSeed]
            .value;
    };

    Tree& birch = world.plant(EntityType::Birch, vec2(0.0f));
    // Ids, not Tree references, are carried from one plant() to the next, so the test does not
    // depend on a reference surviving the container's growth.
    const uint64_t birchId = birch.treeId;
    world.plant(EntityType::Birch, vec2(100.0f)).setParentTreeId(game, birchId);
    EXPECT_EQ(world.tree(EntityType::Birch, 1).parentTreeId, birchId);
    EXPECT_TRUE(game.world.entityStats.empty());

    const uint64_t founder = world.plant(EntityType::Aspen, vec2(0.0f)).treeId;
    // A parent id of 0 stands for no parent, so even an aspen leaves the statistics untouched
    // here.
    world.plant(EntityType::Aspen, vec2(100.0f)).setParentTreeId(game, 0);
    EXPECT_TRUE(game.world.entityStats.empty());

    uint64_t parent = founder;
    // Each sprout hangs from the one before it, so the lookup has to climb one, two and then three
    // links to reach the founder.
    for (int i = 0; i < 3; ++i) {
        Tree& sprout = world.plant(EntityType::Aspen, vec2(200.0f + 100.0f * static_cast<float>(i), 0.0f));
        const uint64_t id = sprout.treeId;
        sprout.setParentTreeId(game, parent);
        EXPECT_EQ(Tree::rootParentTreeId(game, world.container(EntityType::Aspen).last<Tree>()), founder);
        parent = id;
    }
    EXPECT_EQ(sproutCount(), 4); // the founder and its three sprouts in a chain
    // A tree without a parent yields 0, not its own id, so callers have to handle the founder
    // separately.
    EXPECT_EQ(Tree::rootParentTreeId(game, world.tree(EntityType::Aspen, 0)), 0u);

    // A second, smaller colony does not lower the record.
    const uint64_t other = world.plant(EntityType::Aspen, vec2(900.0f)).treeId;
    // This colony counts 2, and the stored value stays at 4 because it keeps the largest colony
    // seen.
    world.plant(EntityType::Aspen, vec2(1000.0f)).setParentTreeId(game, other);
    EXPECT_EQ(sproutCount(), 4);
    EXPECT_FALSE(game.world.hasAchievement(ACH_ASPEN_SPROUTS_15));
}

TEST(TreeParent, AColonyOfFifteenEarnsTheAspenAchievement) {
    TreeTestWorld world;
    TreeGameState& game = world.game();
    const uint64_t founder = world.plant(EntityType::Aspen, vec2(0.0f)).treeId;
    // The founder counts as the first member, so 14 sprouts make 15. The check at the top of the
    // last pass sees a colony of 14, which must not be enough yet.
    for (int i = 1; i < 15; ++i) {
        EXPECT_FALSE(game.world.hasAchievement(ACH_ASPEN_SPROUTS_15));
        world.plant(EntityType::Aspen, vec2(50.0f * static_cast<float>(i), 0.0f))
            .setParentTreeId(game, founder);
    }
    EXPECT_TRUE(game.world.hasAchievement(ACH_ASPEN_SPROUTS_15));
}

// The limit is strict: 5 burnt of 10 is exactly half and does not count, 6 of 10 does. Both totals
// are read from the stem, so setting them there is enough.
TEST(TreeBurning, MostlyBurntMeansMoreThanHalfOfTheBranches) {
    TreeTestWorld world;
    Tree& tree = world.plant(EntityType::Pine, vec2(0.0f));
    tree.stem().totalChildBranchCount = 10;
    tree.stem().totalBurntBranchCount = 5;
    EXPECT_FALSE(tree.isMostlyBurnt());
    tree.stem().totalBurntBranchCount = 6;
    EXPECT_TRUE(tree.isMostlyBurnt());
}

// ---------------------------------------------------------------------------------------------------
// Index bookkeeping
// ---------------------------------------------------------------------------------------------------

// A stem with two children, the first with two children of its own, the second with one:
//   0 ── 1 ── 3
//   │    └─── 4
//   └─── 2 ── 5 ── 6
void AddChild(EntityVector<Branch>& branches, int32_t parent) {
    Branch& child = branches.addEntity();
    child.index = branches.size() - 1;
    // Copies the parent's finished chain and adds the parent, so parents must be added before
    // their children. Record 6 under 5 gets {0, 2} plus 5. Subtree lists are not touched here;
    // callers must run rebuildAncestorIndices afterwards.
    child.parentIndices = branches[parent].parentIndices;
    child.parentIndices.push_back(parent);
    const int32_t index = child.index;
    branches[parent].childIndices.push_back(index);
}

// Expects a freshly planted tree whose stem is record 0. The parent list then creates records 1 to
// 6 in order.
void BuildSevenRecords(Tree& tree) {
    EntityVector<Branch>& branches = tree.treeBranches;
    for (const int32_t parent : {0, 0, 1, 1, 2, 5})
        AddChild(branches, parent);
    // Includes the stem, whose planted path is replaced. Record 3 runs from (30, 0) to (30, -40),
    // which agrees with the length of 40.
    for (int i = 0; i < branches.size(); ++i) {
        Branch& b = branches[i];
        b.targetPath.editKeyFrames() = {KeyFrame{vec2(10.0f * static_cast<float>(i), 0.0f)},
                                        KeyFrame{vec2(10.0f * static_cast<float>(i), -40.0f)}};
        b.length = 40.0f;
    }
    // Must come after the last AddChild, since the subtree lists are derived from the finished
    // child links.
    branches[0].rebuildAncestorIndices(branches);
}

TEST(TreeIndices, SubtreeListsArePreOrderInAttachmentOrder) {
    TreeTestWorld world;
    Tree& tree = world.plant(EntityType::Birch, vec2(0.0f));
    BuildSevenRecords(tree);
    const EntityVector<Branch>& b = tree.treeBranches;
    // Record 1's whole subtree comes before record 2, so the list is not in numeric order.
    EXPECT_EQ(b[0].ancestorIndices, (std::vector<int32_t>{0, 1, 3, 4, 2, 5, 6}));
    EXPECT_EQ(b[1].ancestorIndices, (std::vector<int32_t>{1, 3, 4}));
    EXPECT_EQ(b[2].ancestorIndices, (std::vector<int32_t>{2, 5, 6}));
    EXPECT_EQ(b[6].ancestorIndices, std::vector<int32_t>{6});
    EXPECT_EQ(VerifyBranchContainer(b, TreeCheck::Structure), "");
}

TEST(TreeIndices, DeletingRecordsRenumbersEveryListAndKeepsTheStemInPlace) {
    TreeTestWorld world;
    Tree& tree = world.plant(EntityType::Birch, vec2(0.0f));
    BuildSevenRecords(tree);
    EntityVector<Branch>& b = tree.treeBranches;
    // Ids are taken before the prune because a record's slot may change, while its id still finds
    // it.
    const uint64_t stemId = b.idOfEntityAtIndex(0);
    const uint64_t keptId = b.idOfEntityAtIndex(3);
    // Record 4 is a leaf of the tree; record 5 goes with its child 6.
    for (const int32_t i : {4, 5, 6})
        b.markEntityForDeletion(i);
    // Marking leaves the slots alone; this call removes the records and renumbers the lists.
    // Record 6 had to be marked along with 5, or its chain {0, 2, 5} would name a parent that is
    // gone.
    tree.pruneAndUpdateInternalIndices(world.game(), b);

    ASSERT_EQ(b.size(), 4);
    EXPECT_EQ(b.idOfEntityAtIndex(0), stemId);
    EXPECT_EQ(b.findEntity(keptId)->index, b.indexOfEntityWithId(keptId));
    EXPECT_EQ(b[0].ancestorIndices.size(), 4u);
    EXPECT_EQ(VerifyBranchContainer(b, TreeCheck::Structure), "");
}

TEST(TreeIndices, RemovalsFromTheMiddleMoveRecordsAndTheirListsFollow) {
    TreeTestWorld world;
    Tree& tree = world.plant(EntityType::Birch, vec2(0.0f));
    BuildSevenRecords(tree);
    EntityVector<Branch>& b = tree.treeBranches;
    const uint64_t sixId = b.idOfEntityAtIndex(6);
    // Records 3 and 4 leave; 5 and 6 move into their places.
    for (const int32_t i : {3, 4})
        b.markEntityForDeletion(i);
    tree.pruneAndUpdateInternalIndices(world.game(), b);

    ASSERT_EQ(b.size(), 5);
    for (const Branch& record : b.entities()) {
        for (const auto* list : {&record.childIndices, &record.parentIndices, &record.ancestorIndices})
            for (const int32_t i : *list)
                EXPECT_LT(i, 5);
    }
    const Branch& six = *b.findEntity(sixId);
    ASSERT_EQ(six.parentIndices.size(), 3u);
    EXPECT_EQ(six.parentIndices[0], 0);
    EXPECT_EQ(six.parentIndices[1], 2);
    // Old records 5 and 6 share slots 3 and 4, and the test does not fix which gets which. It
    // follows the last link instead and checks that the record found there has the chain {0, 2}.
    EXPECT_EQ(b[six.parentIndices[2]].parentIndices, (std::vector<int32_t>{0, 2}));
    // Slots 3 and 4 are occupied again, by records from the other side of the tree. Leftover
    // entries here would pass the range check above and still name the wrong children.
    EXPECT_TRUE(b[1].childIndices.empty());
    EXPECT_EQ(VerifyBranchContainer(b, TreeCheck::Structure), "");
}

TEST(TreeIndices, DeletingTwoLeavesOfSevenLeavesFiveWellNumberedRecords) {
    TreeTestWorld world;
    Tree& tree = world.plant(EntityType::Birch, vec2(0.0f));
    EntityVector<Branch>& b = tree.treeBranches;
    //   0 ── 1 ── 4, 5     0 ── 2     0 ── 3 ── 6
    for (const int32_t parent : {0, 0, 0, 1, 1, 3})
        AddChild(b, parent);
    b[0].rebuildAncestorIndices(b);
    // The two gaps are apart, and record 6 sits beyond the new size of 5, so it has to move and
    // its parent's child list has to follow.
    b.markEntityForDeletion(2);
    b.markEntityForDeletion(5);
    tree.pruneAndUpdateInternalIndices(world.game(), b);

    ASSERT_EQ(b.size(), 5);
    EXPECT_EQ(b[0].ancestorIndices.size(), 5u);
    for (int i = 0; i < b.size(); ++i) {
        EXPECT_EQ(b[i].index, i);
        for (const auto* list : {&b[i].childIndices, &b[i].parentIndices, &b[i].ancestorIndices})
            for (const int32_t named : *list)
                EXPECT_LT(named, 5);
    }
    EXPECT_EQ(VerifyBranchContainer(b, TreeCheck::Structure), "");
}

TEST(TreeIndices, ARejectedInsertionLeavesTheContainerAsItWas) {
    TreeTestWorld world;
    Tree& tree = world.plant(EntityType::Birch, vec2(0.0f));
    BuildSevenRecords(tree);
    EntityVector<Branch>& b = tree.treeBranches;
    const std::vector<int32_t> before = b[0].ancestorIndices;
    // Returning false refuses the new record, so the pass below must leave the size and the
    // numbering unchanged.
    b.queueInsertion([](Branch&) { return false; });
    tree.pruneAndUpdateInternalIndices(world.game(), b);
    EXPECT_EQ(b.size(), 7);
    EXPECT_EQ(b[0].ancestorIndices, before);
    EXPECT_EQ(VerifyBranchContainer(b, TreeCheck::Structure), "");
}

TEST(TreeInvariantChecker, NamesTheFirstBrokenPromise) {
    TreeTestWorld world;
    Tree& tree = world.plant(EntityType::Birch, vec2(0.0f));
    BuildSevenRecords(tree);
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*breakIt)(EntityVector<Branch>&);
        const char* expected;
    };
    const Case cases[] = {
        {"wrong index", [](EntityVector<Branch>& b) { b[3].index = 4; }, "record 3: its index reads 4"},
        {"lost child", [](EntityVector<Branch>& b) { b[1].childIndices.pop_back(); },
         "record 4: is named as a child 0 times"},
        {"stale chain",
         [](EntityVector<Branch>& b) {
             // The full chain is {0, 2, 5}. The direct parent 5 is still right and just the middle
             // link is missing, so comparing the last entry alone would not notice.
             b[6].parentIndices = {0, 5};
         },
         "record 6: its ancestors differ from its parent's chain"},
        {"stale subtree",
         [](EntityVector<Branch>& b) {
             // Record 6 is missing from record 2's list, yet the message names record 0, whose own
             // list is unchanged. A stale list can be reported at a record above the damaged one.
             b[2].ancestorIndices = {2, 5};
         },
         "record 0: its subtree list is not its pre-order"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy for each case keeps one case's damage out of the next; otherwise the first
        // broken rule would hide the later ones.
        EntityVector<Branch> copy = tree.treeBranches;
        c.breakIt(copy);
        EXPECT_EQ(VerifyBranchContainer(copy, TreeCheck::Structure), c.expected);
    }
}

} // namespace
} // namespace Process::testing
