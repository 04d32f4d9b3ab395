// The bee hive and its bees through the game's own step: where a hive hangs (a branch running across
// 200 to 400 above the tree's foot, else the stem), refusing with no usable tree; building, sending
// bees on its own outside winter and one or two per click; bees visiting flowers one at a time for
// nectar points, going home in winter; a hive moving when its branch goes and going when no tree is
// left; and both records coming back the same.
#include "entities/invertebrates/BeeTestWorld.h"

#include "animation/Mesh.h"
#include "entities/trees/Branch.h"
#include "model/EntityStats.h"
#include "registry/TypeRegistration.h"
#include "serialization/JsonValues.h"
#include "serialization/WorldJson.h"
#include "view/DrawState.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace Process::testing {
namespace {

using T = EntityType;
using Birch = BeeTestWorld::Birch;

// ---------------------------------------------------------------------------------------------------
// Placing
// ---------------------------------------------------------------------------------------------------

TEST(BeeHivePlacementTest, HangsUnderABranchRunningAcrossAtHiveHeightElseOnTheStem) {
    // One birch shape and the place its hive must take. `expected` indexes the tree's branches,
    // where the stem is 0 and the branches added by the test follow from 1 in the order listed.
    struct Case {
        const char* what;
        std::vector<std::vector<vec2>> branches;
        int expected; // index of the branch the hive must hang on; 0 for the stem
    };
    // Rises from 300 to 340 above the foot while running 300 sideways, so it stays within the
    // height for hives and is nearly level.
    const std::vector<vec2> across = {vec2(0.0f, -300.0f), vec2(150.0f, -330.0f), vec2(300.0f, -340.0f)};
    const Case cases[] = {
        {"one branch fits among ones too low, too steep and too short",
         {{vec2(0.0f, -100.0f), vec2(300.0f, -120.0f)},
          {vec2(0.0f, -300.0f), vec2(60.0f, -600.0f)},
          across,
          {vec2(0.0f, -300.0f), vec2(120.0f, -310.0f)}},
         3},
        {"too high", {{vec2(0.0f, -450.0f), vec2(300.0f, -470.0f)}}, 0},
        {"no branch at all", {}, 0},
    };
    for (const Case& c : cases) {
        // Both ways of spawning must follow the same rule for the place on the tree.
        for (const bool inView : {true, false}) {
            BeeTestWorld meadow(Birch::HandMade);
            // The order of adding matters, as it gives the branches the indices that `expected`
            // refers to.
            for (const auto& points : c.branches)
                meadow.branchOnBirch(points);
            ASSERT_TRUE(BeeHive::Spawn(meadow.state(), inView, vec2(0.0f), 0.0f)) << c.what;
            ASSERT_EQ(meadow.hives().size(), 1);
            const BeeHive& h = meadow.hive();
            const Branch& branch = meadow.birch().treeBranches[c.expected];
            EXPECT_EQ(h.treeEntityType, T::Birch);
            EXPECT_EQ(h.treeId, meadow.birchId());
            EXPECT_EQ(h.branchId, meadow.birch().treeBranches.idOfEntityAtIndex(c.expected)) << c.what;
            // Compared as a share of the length, so one pair of limits fits branches of different
            // sizes.
            const float share = h.branchOffset / branch.length;
            // On the stem the hive keeps to a narrow band near the top, 0.7 to 0.8 of the length;
            // on a branch it may hang from 0.3 on. For a branch 300 long that is 90 to 240 from
            // its start.
            EXPECT_GE(share, c.expected == 0 ? 0.7f : 0.3f) << c.what;
            EXPECT_LE(share, 0.8f) << c.what;
            // The hive's position must be the very point its branch and offset describe, since the
            // three are stored separately.
            const vec2 onBranch = branch.targetPath.pointAtDistance(h.branchOffset);
            EXPECT_NEAR(h.position.x, onBranch.x, 1e-3f);
            EXPECT_NEAR(h.position.y, onBranch.y, 1e-3f);
            EXPECT_EQ(h.buildProgress, 0.0f);
        }
    }
}

TEST(BeeHivePlacementTest, ABoughtHiveGoesOnTheTreeNearestTheViewAndNoUsableTreeMeansNoHive) {
    BeeTestWorld meadow;
    meadow.plant(T::Birch, vec2(1200.0f, 0.0f));
    // The view is 100 from the second birch and far from the first.
    meadow.world().cameraCenter = vec2(1100.0f, -300.0f);
    // Five purchases in a row must agree, which a random choice between two trees would seldom
    // manage. It also shows that one tree can carry several hives.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(BeeHive::Spawn(meadow.state(), true, vec2(0.0f), 0.0f));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(meadow.hive(i).treeId, meadow.container(T::Birch).idOfEntityAtIndex(1));

    // No tree, a tree standing in water, a tree outside the kind's range: nothing is added.
    struct Case {
        const char* what;
        bool tree;
        bool water;
        float rangeWest;
    };
    // Each case spoils one condition. The water surface at y = -10 lies just above the ground at
    // the birch's foot, and a western edge of 500 leaves the birch outside the range.
    const Case refusals[] = {{"no tree", false, false, -2000.0f},
                             {"in water", true, true, -2000.0f},
                             {"out of range", true, false, 500.0f}};
    for (const Case& c : refusals) {
        BeeTestWorld bare(c.tree ? Birch::Grown : Birch::None);
        if (c.water) bare.addWater(-200.0f, 200.0f, -10.0f, 50.0f);
        bare.state().entityInfo(T::BeeHive)->dynamicInfo.habitatEdgeWest = c.rangeWest;
        // Refused whether or not the hive is to go near the view, and the container must stay
        // empty after both attempts.
        EXPECT_FALSE(BeeHive::Spawn(bare.state(), true, vec2(0.0f), 0.0f)) << c.what;
        EXPECT_FALSE(BeeHive::Spawn(bare.state(), false, vec2(0.0f), 0.0f)) << c.what;
        EXPECT_EQ(bare.hives().size(), 0) << c.what;
    }
}

// ---------------------------------------------------------------------------------------------------
// Building and sending bees
// ---------------------------------------------------------------------------------------------------

class BeeHiveTest : public BeeFixture {};

TEST_F(BeeHiveTest, BuiltInTwoSecondsItSendsABeeThenOneEveryFourToSixSeconds) {
    ASSERT_TRUE(BeeHive::Spawn(state(), true, vec2(0.0f), 0.0f));
    const uint64_t id = hiveId();
    const float placed = world().t;
    // The limit of 300 steps is about five seconds, more than twice the building time, so a hive
    // that sends no bee fails here instead of looping on.
    ASSERT_TRUE(runUntil([&] { return bees().size() > 0; }, 5 * 60));
    const float built = world().t - placed;
    EXPECT_NEAR(built, 2.0f, 3.0f * state().stepLength) << "the first bee comes as the hive is finished";
    EXPECT_EQ(hive().buildProgress, 1.0f);
    const Bee& first = bee(0);
    EXPECT_EQ(first.hiveId, id);
    EXPECT_EQ(first.state, Bee::State::Idle);
    // y grows downwards, so a positive difference means the bee idles below the hive: at least 20
    // under it and up to 15 to either side, with 1 of slack.
    EXPECT_GE(first.idlePosition.y - hive().position.y, 20.0f - 1.0f);
    EXPECT_LE(std::abs(first.idlePosition.x - hive().position.x), 15.0f + 1.0f);

    // Over a minute: one bee every four to six seconds (no flowers, so none goes anywhere).
    std::vector<float> spawns;
    // Starts at the present count, so the first bee is not recorded and the list holds those that
    // come after it.
    int seen = bees().size();
    for (int i = 0; i < 60 * 60; ++i) {
        step();
        // The container growing during a step is taken as a bee sent out, and the time after that
        // step as its moment.
        if (bees().size() > seen) spawns.push_back(world().t);
        seen = bees().size();
    }
    // A minute holds 10 bees at six seconds apart and 15 at four; the limits leave room for one
    // fewer or one more.
    ASSERT_GE(spawns.size(), 9u);
    ASSERT_LE(spawns.size(), 16u);
    // Compares neighbours in the list, so it begins at the second entry.
    for (std::size_t i = 1; i < spawns.size(); ++i) {
        EXPECT_GE(spawns[i] - spawns[i - 1], 4.0f - 1e-3f);
        // A bee can come out only on a step, so a gap may overrun the six seconds slightly; two
        // steps are allowed for that.
        EXPECT_LE(spawns[i] - spawns[i - 1], 6.0f + 2.0f * state().stepLength);
    }
    // The bees stay above the ground by 20 at least.
    for (int i = 0; i < bees().size(); ++i)
        EXPECT_LE(bee(i).position.y, -20.0f + 1e-3f);
}

// Every hive is posed from the one cached mesh in a buffer of the drawing's own: drawing a hovered hive
// twice gives the same picture both times and leaves the cached mesh as it was.
TEST_F(BeeHiveTest, DrawingAHoveredHiveTwiceLeavesTheCachedMeshUnchanged) {
    ASSERT_TRUE(BeeHive::Spawn(state(), true, vec2(0.0f), 0.0f));
    ASSERT_TRUE(runUntil([&] { return hive().buildProgress >= 1.0f; }, 5 * 60));
    lookAt(hive().position, 1.0f);
    // A reference to the shared mesh, whereas `before` is a copy made ahead of any drawing in this
    // test. Comparing them at the end shows whether drawing wrote to the shared one.
    const Mesh& cached = state().loadMesh(BeeHive::kMeshFile, BeeHive::kMeshScale);
    ASSERT_FALSE(cached.triangles.empty());
    const Mesh before = cached;

    HeadlessGui gui;
    // Draws the hives and returns just the vertices this call added. The three calls append to the
    // same list, so the size beforehand marks where the new ones begin.
    const auto drawn = [&](bool hovered) {
        state().hoveredType = hovered ? EntityType::BeeHive : EntityType::None;
        // The hover is matched by kind and id together, and both are reset for the plain drawing.
        state().hoveredId = hovered ? hiveId() : 0;
        ImDrawList* list = gui.DrawList();
        const int first = list->VtxBuffer.Size;
        DrawBeeHives(DrawState(state()), list, DrawPass{});
        return std::vector<ImDrawVert>(list->VtxBuffer.Data + first, list->VtxBuffer.Data + list->VtxBuffer.Size);
    };
    const std::vector<ImDrawVert> plain = drawn(false);
    const std::vector<ImDrawVert> once = drawn(true);
    // If the first hovered drawing had left its tint or pose in the cached mesh, this one would
    // start from the altered mesh and come out different.
    const std::vector<ImDrawVert> twice = drawn(true);
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(once.size(), 2 * plain.size()) << "hovered, every triangle is drawn once more in a faint white";
    // Must hold before the loop, which reads both pictures with the same index.
    ASSERT_EQ(once.size(), twice.size());
    for (std::size_t i = 0; i < once.size(); ++i) {
        EXPECT_EQ(once[i].pos.x, twice[i].pos.x) << i;
        EXPECT_EQ(once[i].pos.y, twice[i].pos.y) << i;
        EXPECT_EQ(once[i].col, twice[i].col) << i;
    }
    EXPECT_TRUE(cached == before) << "vertices, triangles and their colours, joints and pose are untouched";
    EXPECT_EQ(cached.triangles, before.triangles);
}

TEST_F(BeeHiveTest, AClickSendsBeesAndPaysAPointButNotInDeepWinterNorBeforeSpring) {
    using E = Evolution;
    ASSERT_TRUE(BeeHive::Spawn(state(), true, vec2(0.0f), 0.0f));
    // No step has been run, so the hive is still unbuilt: clicks send bees without waiting for the
    // building to finish.
    BeeHive& h = hive();
    // The hive hangs down from its position, so a point 30 further down and 10 to the side lies on
    // it.
    const vec2 onHive = h.position + vec2(10.0f, 30.0f);
    EXPECT_FALSE(h.onClick(state(), h.position + vec2(34.0f, 30.0f), false)) << "beside the box";
    EXPECT_FALSE(h.onClick(state(), h.position + vec2(0.0f, -5.0f), false)) << "above the anchor";
    // With the last argument true the call merely answers whether the hive would take the click.
    EXPECT_TRUE(h.onClick(state(), onHive, true));
    EXPECT_EQ(bees().size(), 0) << "a test click does nothing";

    struct Case {
        EvolutionSet evolutions;
        float winter;
        float phase;
        int bees;
        int points;
    };
    const float summer = 0.5f;
    // Sending stops at full winter: 0.99 still gives a bee and 1.0 does not. The points double
    // with each of the two levels, from 1 to 2 to 4, while the evolution for more bees changes the
    // number of bees and leaves the points at 1.
    const Case cases[] = {
        {{}, 0.0f, summer, 1, 1},
        {{E::MoreBeesAndAntsPerClick}, 0.0f, summer, 2, 1},
        {{E::MoreBPPerClick}, 0.5f, summer, 1, 2},
        {{E::MoreBPPerClick, E::MoreBPPerClickLevel2}, 0.99f, summer, 1, 4},
        {{}, 1.0f, summer, 0, 0},
        {{}, 0.3f, 0.12f, 0, 0}, // after the turn of the year, before spring
    };
    for (const Case& c : cases) {
        state().settings.evolutions = c.evolutions;
        state().winterAmount = c.winter;
        state().yearPhase = c.phase;
        // The bees of earlier cases stay in the world, so bees and points are measured as
        // differences.
        const int before = bees().size();
        const int points = world().balancePoints;
        EXPECT_TRUE(h.onClick(state(), onHive, false)) << "a click on the hive is always consumed";
        EXPECT_EQ(bees().size() - before, c.bees);
        EXPECT_EQ(world().balancePoints - points, c.points);
    }
    // Counts clicks that sent something, not bees: the first four cases count once each although
    // they sent five bees. The two refused clicks and the test click add nothing.
    EXPECT_EQ(
        world().entityStats[T::Click].entries[BPHistoryType::NumberOf].entries[Activity::SpawnWorker].value, 4);
}

TEST_F(BeeHiveTest, TheEraserTakesTheHiveOnceAndItsBeesFollowFreeingTheirFlower) {
    ASSERT_TRUE(BeeHive::Spawn(state(), true, vec2(0.0f), 0.0f));
    // Set to one so that a second lowering would show as a value below zero.
    state().entityInfo(T::BeeHive)->dynamicInfo.unlockedCount = 1;
    BeeHive::SpawnBee(state(), hiveId());
    const uint64_t flower = flowerAt(300.0f);
    // The visit is set up by hand and has two sides, the flower the bee names and the visitor the
    // flower head names. Both must be filled in for the link to be whole.
    Bee& b = bee(0);
    b.state = Bee::State::LandOnFlower;
    b.targetFlowerHeadId = flower;
    b.lastStateSwitchTime = world().t;
    // Long enough that the visit cannot end by itself during the two steps below; the flower is
    // freed because the hive goes.
    b.landOnFlowerDuration = 100.0f;
    head(flower)->targetedByEntityType = T::Bee;
    head(flower)->targetedByEntityId = bees().idOfEntityAtIndex(0);

    world().selectedToolIndex = 0; // the eraser heads the tool list
    const vec2 onHive = hive().position + vec2(0.0f, 30.0f);
    EXPECT_TRUE(hive().onClick(state(), onHive, false));
    // The second click arrives before a step has removed the hive. It is still consumed, but must
    // not lower the count again.
    EXPECT_TRUE(hive().onClick(state(), onHive, false));
    EXPECT_EQ(state().entityInfo(T::BeeHive)->dynamicInfo.unlockedCount, 0) << "lowered once";
    step();
    EXPECT_EQ(hives().size(), 0);
    // The bee goes one step after its hive, because it has to find the hive missing first.
    step();
    EXPECT_EQ(bees().size(), 0) << "a bee without its hive goes";
    // The head is looked up by id again, and must itself outlive the bee that sat on it.
    ASSERT_NE(head(flower), nullptr);
    EXPECT_TRUE(head(flower)->isFree()) << "and lets its flower go";
}

// A bee finds its hive where it stood at its last step, and looks it up again when another hive's going
// has moved it in its container: the bees of the hive that went follow it, the others stay with their
// own hive, which then stands where the first one stood.
TEST_F(BeeHiveTest, BeesKeepToTheirOwnHiveWhenAnotherHivesGoingMovesItInItsContainer) {
    // The second birch is grown like the first, so that it has a place for a hive.
    plant(T::Birch, vec2(1200.0f, 0.0f));
    for (int round = 0; round < 24; ++round)
        growShape(tree(T::Birch, 1), 25.0f);
    // A hive goes to the tree nearest the view, so moving the camera between the two purchases
    // decides which birch each one gets.
    world().cameraCenter = vec2(0.0f, -300.0f);
    ASSERT_TRUE(BeeHive::Spawn(state(), true, vec2(0.0f), 0.0f));
    world().cameraCenter = vec2(1200.0f, -300.0f);
    ASSERT_TRUE(BeeHive::Spawn(state(), true, vec2(0.0f), 0.0f));
    ASSERT_EQ(hives().size(), 2);
    const uint64_t gone = hiveId(0);
    const uint64_t kept = hiveId(1);
    ASSERT_GT(std::abs(hive(0).position.x - hive(1).position.x), 600.0f) << "one hive on each birch";
    // Alternating the hives mixes their bees in the container: the first and third belong to the
    // hive that will go, the second and fourth to the one that stays.
    for (const uint64_t id : {gone, kept, gone, kept})
        BeeHive::SpawnBee(state(), id);
    // Steps the bees while both hives are in place, so that they have a last known place for their
    // hive before it changes. The two runs of 30 steps take about a second together, less than the
    // building time, so no hive adds a bee of its own and the counts below stay exact.
    for (int i = 0; i < 30; ++i)
        step();
    ASSERT_EQ(bees().size(), 4);

    // The deletion is carried out at once, outside a step, so the bees meet the changed container
    // at the start of their next one.
    hives().markEntityForDeletion(0);
    game().entityTypeRecord(T::BeeHive).processPendingDeletions();
    // Removal fills the gap with the other hive. A bee trusting its old index would now find a
    // hive there, but one with a different id.
    ASSERT_EQ(hiveId(0), kept) << "the other hive took the first one's place";
    for (int i = 0; i < 30; ++i)
        step();
    // Two of the four remain, which rules out both bees of the lost hive living on at the other
    // one and bees of the kept hive being lost with it.
    ASSERT_EQ(bees().size(), 2) << "only the bees whose hive went follow it";
    for (int i = 0; i < bees().size(); ++i) {
        EXPECT_EQ(bee(i).hiveId, kept);
        EXPECT_LT(std::abs(bee(i).position.x - hive(0).position.x), 100.0f) << "it hovers at its own hive";
    }
}

// ---------------------------------------------------------------------------------------------------
// Moving and going
// ---------------------------------------------------------------------------------------------------

TEST(BeeHiveMovingTest, AHiveWhoseBranchGoesMovesUnderItsIdWithoutItsBeesAndGoesWhenNoTreeIsLeft) {
    BeeTestWorld meadow(Birch::HandMade);
    meadow.branchOnBirch({vec2(0.0f, -300.0f), vec2(150.0f, -330.0f), vec2(300.0f, -340.0f)});
    ASSERT_TRUE(BeeHive::Spawn(meadow.state(), true, vec2(0.0f), 0.0f));
    meadow.state().entityInfo(T::BeeHive)->dynamicInfo.unlockedCount = 1;
    const uint64_t id = meadow.hiveId();
    BeeHive& h = meadow.hive();
    // The hive must start on the added branch and not on the stem, or cutting that branch would
    // prove nothing.
    ASSERT_NE(h.branchId, meadow.birch().treeBranches.idOfEntityAtIndex(0));
    // Finished and aged by hand, so that the reset to zero after the move can be seen.
    h.buildProgress = 1.0f;
    h.age = 50.0f;
    BeeHive::SpawnBee(meadow.state(), id);
    BeeHive::SpawnBee(meadow.state(), id);

    // The branch is cut shorter than where the hive hangs.
    Branch& branch = *meadow.birch().treeBranches.findEntity(h.branchId);
    // Ends the branch before the hive's offset and keeps it to 150 at most, too short to be chosen
    // again. A hive at 200 gives min(199, 150) = 150; one at 100 gives 99.
    branch.length = std::min(h.branchOffset - 1.0f, 150.0f);
    // Updated directly, so the move is the hive's own doing and no other part of a step takes
    // part.
    meadow.hive().update(meadow.state());
    ASSERT_EQ(meadow.hives().size(), 1);
    EXPECT_EQ(meadow.hiveId(), id) << "the same hive";
    EXPECT_EQ(meadow.hive().branchId, meadow.birch().treeBranches.idOfEntityAtIndex(0))
        << "no branch fits any more: on the stem";
    EXPECT_EQ(meadow.hive().buildProgress, 0.0f);
    EXPECT_EQ(meadow.hive().age, 0.0f);
    // The bees are marked for deletion by the move and leave the container when pending deletions
    // are processed.
    meadow.settle();
    meadow.game().entityTypeRecord(T::Bee).processPendingDeletions();
    EXPECT_EQ(meadow.bees().size(), 0) << "its bees were called in";

    // A hive more than two years old moves when the winter is at its deepest.
    meadow.hive().age = 2.0f * meadow.state().parameters.game.yearDuration + 1.0f;
    meadow.state().winterAmount = 0.99f;
    meadow.hive().update(meadow.state());
    // The age is still the large one set above, so no move has reset it.
    EXPECT_GT(meadow.hive().age, 600.0f) << "not yet";
    meadow.state().winterAmount = 1.0f;
    meadow.hive().update(meadow.state());
    // A move starts the age again from zero, which is how it is recognised here.
    EXPECT_LT(meadow.hive().age, 1.0f) << "moved";

    // With the tree gone there is nowhere to go.
    meadow.container(T::Birch).markEntityForDeletion(0);
    meadow.settle();
    meadow.hive().update(meadow.state());
    meadow.game().entityTypeRecord(T::BeeHive).processPendingDeletions();
    EXPECT_EQ(meadow.hives().size(), 0);
    // Losing the hive for good lowers the count from the one set above.
    EXPECT_EQ(meadow.state().entityInfo(T::BeeHive)->dynamicInfo.unlockedCount, 0);
}

TEST(BeeHiveMovingTest, WaterRisingUnderAHiveMovesIt) {
    BeeTestWorld meadow;
    meadow.plant(T::Birch, vec2(1500.0f, 0.0f));
    // Puts the hive on the first birch, the one the lake will cover.
    meadow.world().cameraCenter = vec2(0.0f, -300.0f);
    ASSERT_TRUE(BeeHive::Spawn(meadow.state(), true, vec2(0.0f), 0.0f));
    ASSERT_EQ(meadow.hive().treeId, meadow.birchId());
    // A lake over the first birch's foot whose surface lies less than 50 below the hive.
    meadow.addWater(-400.0f, 400.0f, meadow.hive().position.y + 40.0f, 500.0f);
    // The surface is 40 below the hive: for a hive at y = -300 it lies at -260. The hive itself is
    // still dry, yet that is close enough to make it move.
    meadow.hive().update(meadow.state());
    EXPECT_EQ(meadow.hive().treeId, meadow.container(T::Birch).idOfEntityAtIndex(1))
        << "the only tree out of water";
}

// ---------------------------------------------------------------------------------------------------
// Bees at the flowers
// ---------------------------------------------------------------------------------------------------

TEST_F(BeeHiveTest, BeesVisitFlowersOneAtATimeAndEarnTenTimesTheMultiplier) {
    ASSERT_TRUE(BeeHive::Spawn(state(), true, vec2(0.0f), 0.0f));
    // A sundew's head, or one outside the kind's range, is no bee's flower.
    BeeHive::SpawnBee(state(), hiveId());
    // Two heads that must be passed over: one of a kind bees do not visit, and one at 1900, beyond
    // the eastern edge set to 1800 below.
    AddFlowerHead(state(), T::Sundew, birchId(), 5.0f, vec2(-250.0f, -30.0f));
    AddFlowerHead(state(), T::Birch, birchId(), 5.0f, vec2(1900.0f, -30.0f));
    state().entityInfo(T::BeeHive)->dynamicInfo.habitatEdgeEast = 1800.0f;
    // Called directly, so that the choice does not depend on when an idle bee would next look for
    // a flower.
    bee(0).chooseFlower(state());
    EXPECT_EQ(bee(0).state, Bee::State::Idle);
    EXPECT_EQ(bee(0).targetFlowerHeadId, 0u);
    // The first head the bee may use, with a multiplier of 2, so a visit is worth 20.
    const uint64_t near = flowerAt(250.0f, 2.0f);
    bee(0).chooseFlower(state());
    EXPECT_EQ(bee(0).state, Bee::State::FlyToFlower);
    EXPECT_EQ(bee(0).targetFlowerHeadId, near);
    EXPECT_GE(bee(0).flyToFlowerDuration, 5.0f);
    EXPECT_LE(bee(0).flyToFlowerDuration, 8.0f);

    // Watch for a minute and a half: every bee that lands holds the head alone, and pays 20 per visit.
    std::set<uint64_t> visitors;
    // Derived from the points gained, then compared with the world's own statistics at the end.
    int visits = 0;
    for (int i = 0; i < 90 * 60; ++i) {
        const int points = world().balancePoints;
        step();
        // Taken over a single step, so a gain comes from visits ending in that very step: 20
        // points are one visit.
        const int gained = world().balancePoints - points;
        if (gained > 0) {
            EXPECT_EQ(gained % 20, 0) << "10 × the multiplier 2, each";
            visits += gained / 20;
        }
        int landed = 0;
        for (int k = 0; k < bees().size(); ++k) {
            const Bee& b = bee(k);
            if (b.state == Bee::State::LandOnFlower) {
                ++landed;
                visitors.insert(bees().idOfEntityAtIndex(k));
                // The link must hold from both sides: the bee says it has landed, and the head
                // names that same bee as its visitor.
                EXPECT_EQ(head(near)->targetedByEntityId, bees().idOfEntityAtIndex(k));
            }
        }
        // Checked after each step, since two bees sharing the head for a moment would break the
        // rule just as well.
        EXPECT_LE(landed, 1) << "one visitor at a time";
    }
    // At least two different bees must have had their turn, so the head is really freed after a
    // visit.
    EXPECT_GE(visitors.size(), 2u);
    EXPECT_GE(visits, 2);
    EXPECT_EQ(
        world().entityStats[T::BeeHive].entries[BPHistoryType::NumberOf].entries[Activity::EatNectar].value,
        visits);
    // A lower limit here, while the hive's own entry must match exactly.
    EXPECT_GE(world().entityStats[T::Birch].entries[BPHistoryType::NumberOf].entries[Activity::EatNectar].value,
              visits)
        << "booked for the kind that carries the flower";
}

TEST_F(BeeHiveTest, AVisitEndingAwayFromTheBlossomPaysNothingButStillRests) {
    ASSERT_TRUE(BeeHive::Spawn(state(), true, vec2(0.0f), 0.0f));
    BeeHive::SpawnBee(state(), hiveId());
    const uint64_t flower = flowerAt(250.0f);
    // The same bee is used for both rounds, first 40 above the blossom and then 3 above it, so the
    // distance is what differs.
    for (const bool close : {false, true}) {
        Bee& b = bee(0);
        b.state = Bee::State::LandOnFlower;
        b.targetFlowerHeadId = flower;
        // The visit began 10 seconds ago and lasts 5, so the next update is bound to end it.
        b.lastStateSwitchTime = world().t - 10.0f;
        b.landOnFlowerDuration = 5.0f;
        b.velocity = vec2(0.0f);
        b.position = head(flower)->position - vec2(0.0f, close ? 3.0f : 40.0f);
        // Set anew in each round, because the visit that ended has freed the head.
        head(flower)->targetedByEntityType = T::Bee;
        head(flower)->targetedByEntityId = bees().idOfEntityAtIndex(0);
        const int points = world().balancePoints;
        b.update(state());
        // Near the blossom a visit pays 10 for this head; too far away it pays nothing.
        EXPECT_EQ(world().balancePoints - points, close ? 10 : 0);
        // Resting and freeing the flower do not depend on the pay, so a failed visit cannot keep
        // the head occupied.
        EXPECT_EQ(b.state, Bee::State::Idle);
        EXPECT_GE(b.idleDuration, 12.0f);
        EXPECT_LE(b.idleDuration, 20.0f);
        EXPECT_TRUE(head(flower)->isFree());
    }
}

TEST(BeeWinterTest, InWinterTheHiveRestsAndTheBeesGoHome) {
    BeeTestWorld meadow;
    meadow.flowerAt(300.0f);
    meadow.flowerAt(-350.0f);
    meadow.startAt(0.84f); // late autumn, about 23 s before the first touch of winter
    ASSERT_TRUE(BeeHive::Spawn(meadow.state(), true, vec2(0.0f), 0.0f));
    // Three bees must be out before winter starts, or the checks on their way home would have
    // nothing to look at.
    ASSERT_TRUE(meadow.runUntil([&] { return meadow.bees().size() >= 3; }, 30 * 60))
        << meadow.bees().size() << " bees at phase " << meadow.state().yearPhase << ", winter "
        << meadow.state().winterAmount << ", t " << meadow.world().t;
    // Stops at the first step with any winter at all, far from its deepest, so the checks below
    // concern its very beginning.
    ASSERT_TRUE(meadow.runUntil([&] { return meadow.state().winterAmount > 0.0f; }, 60 * 60));
    int most = meadow.bees().size();
    // From the first touch of winter no bee comes out on its own, none sits on a flower and every flight
    // turns back.
    for (int k = 0; k < meadow.bees().size(); ++k)
        EXPECT_NE(meadow.bee(k).state, Bee::State::LandOnFlower);
    for (int k = 0; k < meadow.heads().size(); ++k)
        EXPECT_TRUE(meadow.heads().at<FlowerHead>(k).isFree());
    // Besides waiting for the last bee, the condition checks at each call that the number has not
    // risen since the call before, so a bee sent out in winter fails the test even if it goes home
    // in time.
    const bool allHome = meadow.runUntil(
        [&] {
            EXPECT_LE(meadow.bees().size(), most);
            most = meadow.bees().size();
            return most == 0;
        },
        40 * 60);
    EXPECT_TRUE(allHome) << meadow.bees().size() << " still out at phase " << meadow.state().yearPhase;
    // Looked at again after the last bee has gone, as a head still held now would have no visitor
    // left to free it.
    for (int k = 0; k < meadow.heads().size(); ++k)
        EXPECT_TRUE(meadow.heads().at<FlowerHead>(k).isFree());
}

// ---------------------------------------------------------------------------------------------------
// Saving
// ---------------------------------------------------------------------------------------------------

std::string BeeContainerText(BeeTestWorld& world, EntityType type) {
    // Lends its allocator to the JSON value. The text is built before the document is destroyed,
    // so the result does not depend on it.
    rapidjson::Document document;
    return JsonToText(world.container(type).JSONRepresentation(document.GetAllocator(), world.game()));
}

TEST(BeeSavingTest, HivesAndBeesComeBackTheSame) {
    BeeTestWorld saving;
    saving.flowerAt(200.0f, 1.5f);
    ASSERT_TRUE(BeeHive::Spawn(saving.state(), true, vec2(0.0f), 0.0f));
    // Waits for three bees with at least one of them not idle, so that the saved world holds a bee
    // that is flying or landed as well as the hive's number of bees.
    ASSERT_TRUE(saving.runUntil(
        [&] {
            for (int k = 0; k < saving.bees().size(); ++k)
                if (saving.bee(k).state != Bee::State::Idle) return saving.bees().size() >= 3;
            return false;
        },
        60 * 60));
    // Set by hand to known values, so that the comparison covers them too.
    saving.hive().isFlipped = true;
    saving.hive().noiseOffset = 3.5f;

    saving.world().maxGeneratedWaterEdge = 3000.0f;
    saving.world().minGeneratedWaterEdge = -3000.0f;
    rapidjson::Document out;
    const std::string text = JsonToText(GameWorldToJSON(saving.world(), out.GetAllocator(), saving.state()));
    // Starts without a birch, so the hive, the bees and the tree they belong to must come from the
    // saved text.
    BeeTestWorld loading(Birch::None);
    rapidjson::Document in;
    ASSERT_EQ(ParseJsonText(text, in), "");
    ASSERT_EQ(GameWorldFromJSON(loading.world(), in, loading.state()), "");
    // The count is compared first, which makes a lost entity easier to tell from a changed field.
    for (EntityType type : {T::BeeHive, T::Bee}) {
        EXPECT_EQ(loading.count(type), saving.count(type)) << ToInt(type);
        EXPECT_EQ(BeeContainerText(loading, type), BeeContainerText(saving, type)) << ToInt(type);
    }
    EXPECT_TRUE(text.find("\"FlyToFlower\"") != std::string::npos ||
                text.find("\"LandOnFlower\"") != std::string::npos)
        << "states are saved by name";

    // A state name the bee does not know reads as Idle.
    rapidjson::Document document;
    // One real record is reused for both names, with its state replaced and its other fields left
    // as they were saved.
    JSONValue record = saving.bee(0).JSONRepresentation(document.GetAllocator(), saving.state());
    for (const char* name : {"Unknown", "Hovering"}) {
        record["state"].SetString(name, document.GetAllocator());
        Bee read;
        // Begins from a state other than Idle, so that Idle afterwards must come from the reading
        // and not from what the bee held before.
        read.state = Bee::State::LandOnFlower;
        read.setupFromJSON(record, saving.state());
        EXPECT_EQ(read.state, Bee::State::Idle) << name;
        // An unknown state does not stop the rest of the record from being read.
        EXPECT_EQ(read.hiveId, saving.bee(0).hiveId);
    }
}

} // namespace
} // namespace Process::testing
