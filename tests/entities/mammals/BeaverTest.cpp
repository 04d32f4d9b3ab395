// The beaver through the real step: it fells the tree at its head (never an alder by itself), pushes the
// trunk into a lake at least 100 deep and builds a lodge there (500 and the statistic); a lodge goes
// with its water or after ten years; two beavers never push one trunk; and beavers, lodges and their
// references read back the same from a save.
#include "entities/mammals/BeaverBoarTestWorld.h"

#include "entities/trees/TreeSaving.h"
#include "view/DrawState.h"
#include "widgets/HeadlessGui.h"

namespace Process {
namespace {

using testing::BeaverBoarWorld;
using T = EntityType;

// The point lies 20 above the beaver's position, because y grows downwards. It is worked out from
// where the beaver stands now, so take it anew for each click once steps have run.
vec2 ClickPointOf(const Beaver& b) {
    return b.position - vec2(0.0f, 20.0f);
}

TEST(BeaverTest, FellsTheTreeAtItsHeadPushesTheTrunkIntoTheLakeAndBuildsALodge) {
    BeaverBoarWorld w;
    // The test world sets this allowance to 0, which keeps beavers from acting by themselves. One
    // a year lets this beaver start a single cut without a click.
    w.beaverInfo().dynamicInfo.autoAbilitiesPerYear = 1;
    Beaver& b = w.putBeaver(200.0f, 1.0f);
    b.lastHuntT = -10.0f; // it looks for a tree at its first step
    w.treeAtHead(T::Birch, b);
    const int before = w.points();

    // The limit counts steps, and the condition is tested before each one and once more at the
    // end. The beaver is fetched from its container on every check instead of through b, so
    // nothing here relies on a reference held across steps.
    ASSERT_TRUE(w.stepUntil([&] { return w.beaver().isCutting(); }, 60));
    EXPECT_EQ(w.beaver().cutTreeEntityType, T::Birch);
    EXPECT_FALSE(w.beaver().treeCutComesFromClick);
    EXPECT_EQ(w.beaverInfo().dynamicInfo.autoAbilitiesTriggeredThisYear, 1);
    const float standsAt = w.beaver().position.x;
    w.run(30);
    EXPECT_NEAR(w.beaver().position.x, standsAt, 0.5f) << "it stands while it gnaws";

    ASSERT_TRUE(w.stepUntil([&] { return w.beaver().fallenTrunkId != 0; }, 200));
    EXPECT_EQ(w.statistic(StatisticType::BeaverTreeCuts), 1);
    // The felling's own points are kept apart because they depend on the tree. The later check can
    // then be exact: between here and the lodge the balance must rise by 500 and nothing else.
    const int felling = w.points() - before;
    EXPECT_GE(felling, 200) << "at least the extra tree points";
    // The id is kept and not a pointer, since the trunk is gone by the end of the test and a
    // lookup by id then gives null.
    const uint64_t trunkId = w.beaver().fallenTrunkId;
    ASSERT_NE(w.game().world.find<FallenTrunk>(T::FallenTrunk, trunkId), nullptr);
    EXPECT_EQ(w.game().world.find<FallenTrunk>(T::FallenTrunk, trunkId)->carriedByBeaverID, w.beaverId());

    // The western edge of the trunk's bounds serves as its position. After 60 steps it must lie
    // more than 50 further east, so a trunk that is only marked as carried but lies still fails
    // here.
    const float trunkWest = w.game().world.find<FallenTrunk>(T::FallenTrunk, trunkId)->boundsMin.x;
    w.run(60);
    ASSERT_NE(w.game().world.find<FallenTrunk>(T::FallenTrunk, trunkId), nullptr);
    EXPECT_GT(w.game().world.find<FallenTrunk>(T::FallenTrunk, trunkId)->boundsMin.x, trunkWest + 50.0f)
        << "the trunk goes east with it";

    ASSERT_TRUE(w.stepUntil([&] { return w.count(T::BeaverLodge) == 1; }));
    w.step();
    EXPECT_EQ(w.statistic(StatisticType::BeaverLodges), 1);
    EXPECT_EQ(w.points() - before, felling + 500);
    EXPECT_EQ(w.game().world.find<FallenTrunk>(T::FallenTrunk, trunkId), nullptr) << "the trunk became the lodge";
    const BeaverLodge& lodge = w.container(T::BeaverLodge).at<BeaverLodge>(0);
    EXPECT_EQ(lodge.treeEntityType, T::Birch);
    EXPECT_GT(lodge.position.x, BeaverBoarWorld::kLakeWest);
    EXPECT_LT(lodge.position.x, BeaverBoarWorld::kLakeEast);
    EXPECT_FLOAT_EQ(lodge.position.y, 0.0f) << "on the surface";
    EXPECT_EQ(lodge.waterBodyID, w.container(T::WaterBody).idOfEntityAtIndex(0));
    EXPECT_EQ(w.beaver().fallenTrunkId, 0u);
}

// Each row puts a fresh beaver at one tree and first lets it choose for itself, then clicks it if
// it stayed idle. The three oak rows differ only in the break index, and the first two rows only
// in the species, so a failure points at one rule.
TEST(BeaverTest, OnlyAClickFellsAnAlderAndABrokenStumpIsNeverChosen) {
    struct Case {
        EntityType species;
        int32_t brokenAt; // the stem's break index before the beaver comes
        bool autoCuts;
        bool clickCuts;
    };
    // At break index 0 the stem can still be felled. At 1 it is refused even for a click, while at
    // 4 enough of the twelve-segment stem is left to be cut again.
    const Case cases[] = {
        {T::Alder, 0, false, true},
        {T::Oak, 0, true, true},
        {T::Oak, 1, false, false},
        {T::Oak, 4, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(static_cast<int>(c.species)) + " broken at " +
                     ::testing::PrintToString(c.brokenAt));
        BeaverBoarWorld w;
        w.beaverInfo().dynamicInfo.autoAbilitiesPerYear = 1;
        Beaver& b = w.putBeaver(-800.0f, -1.0f);
        b.lastHuntT = -10.0f;
        w.treeAtHead(c.species, b).stem().breakIndex = c.brokenAt;
        w.run(3);
        EXPECT_EQ(w.beaver().isCutting(), c.autoCuts);
        // A refused tree must not use up the year's allowance, so the count rises only together
        // with a cut.
        EXPECT_EQ(w.beaverInfo().dynamicInfo.autoAbilitiesTriggeredThisYear, c.autoCuts ? 1 : 0);
        // A beaver already cutting is done. The alder at 0 and the oak at 1 go on to the click,
        // which fells the first and not the second.
        if (c.autoCuts) continue;
        Beaver& again = w.beaver();
        // With the allowance at 0 the alder is still felled, which shows that a click is not held
        // to the yearly limit.
        w.beaverInfo().dynamicInfo.autoAbilitiesPerYear = 0;
        // The click counts as handled even when nothing is felled: the oak broken at 1 also has to
        // return true here.
        ASSERT_TRUE(again.onClick(w.game(), ClickPointOf(again), false));
        EXPECT_EQ(again.isCutting(), c.clickCuts);
        EXPECT_EQ(again.treeCutComesFromClick, c.clickCuts);
    }
}

TEST(BeaverTest, WithNoDeepWaterAheadItTurnsAndPushesTheTrunkBehindAndWithNoneAtAllLeavesIt) {
    struct Case {
        bool lakeReachable;
        float facing;
        bool pushes;
    };
    // West of the lake facing west: the lake lies behind. With every tree's habitat ending short of the
    // lake, no way is taken.
    for (const Case c : {Case{true, -1.0f, true}, Case{false, -1.0f, false}}) {
        BeaverBoarWorld w;
        // Only the birch's range is narrowed, since a birch is what gets felled. It ends at 500,
        // which is 100 short of the shore at 600, while the beaver's own range still reaches 3000.
        if (!c.lakeReachable) w.species(T::Birch).info.dynamicInfo.habitatEdgeEast = 500.0f;
        Beaver& b = w.putBeaver(100.0f, c.facing);
        w.treeAtHead(T::Birch, b);
        ASSERT_TRUE(b.onClick(w.game(), ClickPointOf(b), false));
        // The wait is on the statistic and not on a trunk id, because in the second case the tree
        // is felled but no trunk is ever taken.
        ASSERT_TRUE(w.stepUntil([&] { return w.statistic(StatisticType::BeaverTreeCuts) == 1; }, 200));
        EXPECT_EQ(w.beaver().fallenTrunkId != 0, c.pushes);
        EXPECT_EQ(w.beaver().directionX, c.pushes ? 1.0f : c.facing) << "it turned towards the water at once";
    }
}

// The link is held at both ends: the beaver stores the trunk's id and the trunk stores its
// carrier's. The test upsets one end at a time and expects a single step to bring the two back
// into agreement.
TEST(BeaverTest, TwoBeaversNeverPushOneTrunkAndOneTakingAnotherLetsTheFirstGo) {
    BeaverBoarWorld w;
    // Two trunks lying apart, one at x = -1000, where the beavers stand.
    std::vector<uint64_t> trunks;
    for (const float x : {-1000.0f, -2600.0f}) {
        Tree& tree = w.tallTree(T::Birch, x);
        // Breaking the stem at segment 1 gives the id of the new trunk, and 0 would mean that none
        // was made. No beaver takes part, so both trunks start without a carrier.
        trunks.push_back(tree.breakBranch(w.game(), tree.stem(), 1, true));
        ASSERT_NE(trunks.back(), 0u);
    }
    w.run(120); // the trunks come to rest
    // Each use looks the trunk up again by id, so no pointer is kept while the world steps.
    auto trunk = [&](int i) { return w.game().world.find<FallenTrunk>(T::FallenTrunk, trunks[static_cast<size_t>(i)]); };
    ASSERT_NE(trunk(0), nullptr);
    ASSERT_NE(trunk(1), nullptr);

    Beaver& first = w.putBeaver(-1000.0f, -1.0f);
    ASSERT_TRUE(first.onClick(w.game(), ClickPointOf(first), false));
    ASSERT_EQ(w.beaver(0).fallenTrunkId, trunks[0]) << "a trunk lies at its head";
    EXPECT_EQ(trunk(0)->carriedByBeaverID, w.beaverId(0)) << "marked as soon as it is taken";

    Beaver& second = w.putBeaver(-1000.0f, -1.0f);
    ASSERT_TRUE(second.onClick(w.game(), ClickPointOf(second), false));
    EXPECT_EQ(w.beaver(1).fallenTrunkId, 0u) << "the trunk is the other beaver's";

    // A saved world could hold both on one trunk: the one that does not own it lets go.
    w.beaver(1).fallenTrunkId = trunks[0];
    // The trunk's own mark decides the dispute. It names beaver 0, so beaver 1's id falls back to
    // 0 and the mark stays as it was.
    w.step();
    EXPECT_EQ(w.beaver(1).fallenTrunkId, 0u);
    EXPECT_EQ(w.beaver(0).fallenTrunkId, trunks[0]);
    EXPECT_EQ(trunk(0)->carriedByBeaverID, w.beaverId(0));

    // Now carrying the other trunk, the first beaver lets the first one go.
    w.beaver(0).fallenTrunkId = trunks[1];
    // Here the beaver's field is what changed, and the marks follow it: trunk 0 is freed and trunk
    // 1 gets beaver 0 as its carrier within the same step.
    w.step();
    EXPECT_EQ(trunk(0)->carriedByBeaverID, 0u);
    EXPECT_EQ(trunk(1)->carriedByBeaverID, w.beaverId(0));
    // A click lets go; then the trunk is free for the next.
    ASSERT_TRUE(w.beaver(0).onClick(w.game(), ClickPointOf(w.beaver(0)), false));
    w.step();
    EXPECT_EQ(trunk(1)->carriedByBeaverID, 0u);
}

TEST(BeaverTest, ALodgeGoesWithItsWaterAndAfterTenYears) {
    struct Case {
        float x;
        float ageInYears;
        bool stays;
    };
    // The first two rows bracket the age limit in deep water, at 9.9 and 10.05 years. The third is
    // brand new but stands on dry ground at -500, so only the lack of water can remove it.
    for (const Case c : {Case{1100.0f, 9.9f, true}, Case{1100.0f, 10.05f, false}, Case{-500.0f, 0.0f, false}}) {
        BeaverBoarWorld w;
        const float year = w.game().parameters.game.yearDuration;
        // The clock is moved to year 20 so that a backdated lodge still has a positive creation
        // time: 20 - 10.05 leaves 9.95 years.
        w.game().world.t = 20.0f * year;
        // It is spawned at y = 150, below the surface at 0, so the last check also proves that a
        // step lifts a staying lodge to the surface. Spawning succeeds on dry ground too; the
        // removal comes with the step.
        ASSERT_TRUE(BeaverLodge::Spawn(w.game(), false, vec2(c.x, 150.0f), 0.0f));
        BeaverLodge& lodge = w.container(T::BeaverLodge).at<BeaverLodge>(0);
        EXPECT_GE(lodge.randomSeed, 1000.0f);
        EXPECT_LT(lodge.randomSeed, 60000.0f);
        lodge.creationT = w.game().world.t - c.ageInYears * year;
        w.step();
        ASSERT_EQ(w.count(T::BeaverLodge), c.stays ? 1 : 0) << c.x << " " << c.ageInYears;
        if (c.stays) EXPECT_FLOAT_EQ(w.container(T::BeaverLodge).at<BeaverLodge>(0).position.y, 0.0f);
    }
}

TEST(BeaverTest, ALodgeDrawsTheSameChipsEveryFrameAndANeutralHeapForANonTreeSpecies) {
    // This comes before any drawing call, since ImGui needs a current context to hand out its
    // background draw list.
    testing::HeadlessGui gui;
    BeaverBoarWorld w;
    w.lookAt(vec2(1100.0f, -100.0f), 0.5f);
    ImDrawList* drawList = ImGui::GetBackgroundDrawList();
    auto draw = [&](EntityType species, float seed) {
        BeaverLodge::Spawn(w.game(), false, vec2(1100.0f, 0.0f), 0.0f);
        BeaverLodge& lodge = w.container(T::BeaverLodge).last<BeaverLodge>();
        lodge.treeEntityType = species;
        lodge.randomSeed = seed;
        lodge.update(w.game());
        // The draw list only grows during the test, so the vertices of this one render are those
        // from the old size onwards. Earlier lodges stay in the world but are not rendered again.
        const int from = drawList->VtxBuffer.Size;
        lodge.render(DrawState(w.game()), drawList);
        std::vector<std::pair<ImVec2, ImU32>> drawn;
        for (int i = from; i < drawList->VtxBuffer.Size; ++i)
            drawn.emplace_back(drawList->VtxBuffer[i].pos, drawList->VtxBuffer[i].col);
        return drawn;
    };
    // Positions and colours are compared exactly, without a tolerance, because equal seeds have to
    // repeat the same drawing and not merely a similar one.
    auto same = [](const auto& a, const auto& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].first.x != b[i].first.x || a[i].first.y != b[i].first.y || a[i].second != b[i].second) return false;
        return true;
    };
    const auto birch = draw(T::Birch, 1234.0f);
    // Without a minimum size, two empty drawings would count as the same and the next check would
    // prove nothing.
    ASSERT_GT(birch.size(), 30u);
    EXPECT_TRUE(same(birch, draw(T::Birch, 1234.0f)));
    EXPECT_FALSE(same(birch, draw(T::Birch, 4321.0f)));
    for (const EntityType notATree : {T::None, T::Deer, static_cast<EntityType>(60000)}) {
        const auto neutral = draw(notATree, 1234.0f);
        ASSERT_EQ(neutral.size(), birch.size()) << "the same heap";
        // ImGui's default packing keeps alpha in the top byte, so the shift gives 0 to 255 and
        // anything above 200 is close to solid.
        EXPECT_GT(neutral[0].second >> 24, 200u) << "opaque";
    }
}

TEST(BeaverTest, ABeaverWhoseTreeIsNoTreeSpeciesFellsNothing) {
    BeaverBoarWorld w;
    w.putBeaver(-500.0f, 1.0f);
    w.tallTree(T::Birch, -400.0f);
    for (const EntityType bad : {T::Deer, static_cast<EntityType>(60000)}) {
        w.beaver().cutTreeEntityType = bad;
        // The id belongs to a real birch, so the type alone is wrong. Both fields are set again in
        // each round because the step before has cleared the id.
        w.beaver().cutTreeId = w.container(T::Birch).idOfEntityAtIndex(0);
        w.step();
        EXPECT_EQ(w.beaver().cutTreeId, 0u);
        EXPECT_EQ(w.statistic(StatisticType::BeaverTreeCuts), 0);
    }
    EXPECT_EQ(w.count(T::Birch), 1);
}

TEST(BeaverTest, BeaversCuttingCarryingAndWalkingAndTheirLodgesReadBackTheSame) {
    BeaverBoarWorld first;
    first.putBeaver(-2000.0f, -1.0f);
    Beaver& carrier = first.putBeaver(200.0f, 1.0f);
    first.treeAtHead(T::Birch, carrier);
    ASSERT_TRUE(carrier.onClick(first.game(), ClickPointOf(carrier), false));
    // The carrier must have its trunk before the cutter is set to work. Started together, the
    // cutter could finish during this wait and no beaver would be left cutting at the save.
    ASSERT_TRUE(first.stepUntil([&] { return first.beaver(1).fallenTrunkId != 0; }, 200));
    Beaver& cutter = first.putBeaver(-1000.0f, 1.0f);
    first.treeAtHead(T::Oak, cutter);
    ASSERT_TRUE(cutter.onClick(first.game(), ClickPointOf(cutter), false));
    BeaverLodge::Spawn(first.game(), false, vec2(1300.0f, 0.0f), 0.0f);
    first.container(T::BeaverLodge).last<BeaverLodge>().treeEntityType = T::Pine;
    first.run(2);
    ASSERT_TRUE(first.beaver(2).isCutting());
    ASSERT_NE(first.beaver(1).fallenTrunkId, 0u);
    ASSERT_EQ(first.count(T::BeaverLodge), 1);
    // Target time and clock are made equal here and again after loading, so both worlds enter the
    // final runs with the same gap between them, namely none.
    first.game().world.targetT = first.game().world.t;
    const std::string saved = testing::SavedWorldText(first);

    BeaverBoarWorld second;
    ASSERT_EQ(testing::ReadWorldText(second, saved), "");
    second.game().world.targetT = second.game().world.t;
    for (const T kind : {T::Beaver, T::BeaverLodge, T::FallenTrunk})
        EXPECT_EQ(testing::FirstDifference(testing::SavedContainerText(second, kind),
                                           testing::SavedContainerText(first, kind)),
                  "")
            << static_cast<int>(kind);
    ASSERT_EQ(second.count(T::Beaver), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(second.beaver(i).mesh, first.beaver(i).mesh);
        EXPECT_EQ(second.beaver(i).fallenTrunkId, first.beaver(i).fallenTrunkId);
        EXPECT_EQ(second.beaver(i).animator._action, first.beaver(i).animator._action);
    }
    EXPECT_EQ(second.container(T::BeaverLodge).at<BeaverLodge>(0).treeEntityType, T::Pine);
    // Equal text shows only that the saved fields agree. Running both worlds 30 steps further
    // would also bring out state that was lost in the save but steers the walk; the positions may
    // differ by at most 0.5.
    first.run(30);
    second.run(30);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(second.beaver(i).position.x, first.beaver(i).position.x, 0.5f) << i;
}

} // namespace
} // namespace Process
