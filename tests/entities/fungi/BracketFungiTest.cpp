// Bracket fungi on wood, through the game's own step: where they may grow, how they grow and rot
// their host for points, how they spread along dead wood, and when they fall off.
#include "entities/trees/TreeTestWorld.h"

#include "entities/fungi/BracketFungi.h"
#include "entities/trees/FallenTrunk.h"
#include "entities/trees/FallingBranch.h"
#include "parameters/FungusParameters.h"
#include "parameters/GameParameters.h"

#include <gtest/gtest.h>

#include <bit>
#include <utility>
#include <vector>

namespace Process::testing {
namespace {

// Gives the tests one oak on flat ground, with a straight stem of known width, and keeps the ids
// of the tree and its stem. Tests put fungi on the stem through placeOnStem, or on a side branch
// or lying trunk through PlaceBracketFungi, then step the world and read the result from the
// fungus container. Some tests write sizes, times or parameters straight into the live state
// first, so that an event is due at a known moment. After stepping, fungi are fetched from the
// container again instead of through older references. Heights above the ground are negative y.
class BracketFungiTest : public ::testing::Test {
  protected:
    BracketFungiTest() {
        // This counter is static and so outlives a test's world. Setting it back before planting
        // keeps a test's outcome from depending on which tests ran before it.
        Tree::nextUpdateBucket = 0;
        world.flatGround(0.0f, -4000.0f, 4000.0f);
        Tree& oak = world.plant(EntityType::Oak, vec2(0.0f));
        // A stem 60 wide at its foot, thinning to nothing at 600.
        TreeTestWorld::SetPath(oak.stem(),
                               {vec2(0.0f), vec2(0.0f, -200.0f), vec2(0.0f, -400.0f), vec2(0.0f, -600.0f)});
        // The width at an offset is 0.1 times the length left to the tip: 50 at offset 100,
        // exactly 10 at 500 and 9.5 at 505. The thickness cases below rest on these numbers.
        oak.stem().widthToLength = 0.1f;
        oakId = oak.treeId;
        stemId = oak.treeBranches.idOfEntityAtIndex(0);
    }

    TreeGameState& state() { return world.game(); }
    BracketFungiParameters& values() { return BracketFungiValues(state()); }
    EntityVectorV2& fungi() { return world.container(EntityType::BracketFungi); }
    Tree& oak() { return world.tree(EntityType::Oak, 0); }

    // The offset runs up the stem from its foot, so the point handed over is at y = -offset. The
    // sign of side picks west (negative) or east. The refusal flag is cleared first, so what a
    // test reads afterwards comes from this call and not from an earlier refusal.
    bool placeOnStem(float offset, float side = -10.0f, bool pay = false) {
        state().placementRefused = false;
        return PlaceBracketFungi(state(), vec2(side, -offset), EntityType::Oak, oakId, stemId, offset, pay);
    }

    // A trunk lying at rest 50 above the ground, 300 long and 30 thick at its foot.
    uint64_t lyingTrunk(float x) {
        Branch wood;
        wood.widthToLength = 0.1f;
        TreeTestWorld::SetPath(wood, {vec2(x, -50.0f), vec2(x + 150.0f, -50.0f), vec2(x + 300.0f, -50.0f)});
        EntityVectorV2& pieces = world.container(EntityType::FallingBranch);
        FallingBranch& piece = pieces.addEntity<FallingBranch>(state().world.random, wood, EntityType::Oak);
        // The path has three points, so indices 0 to 2 take in the whole length.
        piece.intersectionIndex1 = 0;
        piece.intersectionIndex2 = 2;
        piece.minHealth = -1.0f;
        piece.position = vec2(x, -50.0f);
        EntityVectorV2& trunks = world.container(EntityType::FallenTrunk);
        // The trunk holds no path here and names the piece that does by its id. The id returned
        // below is the trunk's, and that is what a fungus on it takes as its target.
        trunks.addEntity<FallenTrunk>().fallingBranchId = pieces.lastEntityId();
        return trunks.lastEntityId();
    }

    TreeTestWorld world;
    uint64_t oakId = 0;
    uint64_t stemId = 0;
};

TEST_F(BracketFungiTest, GrowsOnlyOnWoodThickEnoughOutOfWaterAndApartFromOthers) {
    values().minDistance = 20.0f;
    struct Case {
        const char* name;
        float offset;
        bool water;
        bool grows;
    };
    // The cases share one stem, so their order matters. The fungus at 100 makes 110 too close (10
    // is less than 20) and leaves 125 free. The flooded case comes last because the water stays.
    // Offset 300 is 30 thick and 175 from the nearest fungus, so water is what refuses it.
    const Case cases[] = {
        {"thick stem", 100.0f, false, true},         {"too close to the first", 110.0f, false, false},
        {"far enough from it", 125.0f, false, true}, {"thinner than 10 near the top", 505.0f, false, false},
        {"exactly 10 thick", 500.0f, false, true},   {"under water", 300.0f, true, false},
    };
    for (const Case& c : cases) {
        if (c.water) world.addWater(-500.0f, 500.0f, -400.0f, 400.0f);
        const int before = fungi().size();
        EXPECT_EQ(placeOnStem(c.offset), c.grows) << c.name;
        EXPECT_EQ(fungi().size(), before + (c.grows ? 1 : 0)) << c.name;
        EXPECT_EQ(state().placementRefused, !c.grows) << c.name;
    }
    const BracketFungi& first = fungi().at<BracketFungi>(0);
    EXPECT_TRUE(first.isWest) << "placed west of the stem";
    EXPECT_GE(first.maxSize, values().maxLengthRange.x);
    EXPECT_LE(first.maxSize, values().maxLengthRange.y);
    EXPECT_GE(first.randomSeed, 1000.0f);
}

TEST_F(BracketFungiTest, APaidPlacementChargesItsPriceAndARefusalChargesNothing) {
    // The price is read before buying, and 5 points are added on top. The refused placement must
    // leave the whole sum, and the paid one exactly 5, which has to be below the price of the next
    // fungus for the last refusal to hold.
    const int cost = state().parameters.plants.bracketFungi.info.nextCost(state().settings.evolutions);
    ASSERT_GT(cost, 0);
    state().world.balancePoints = cost + 5;
    EXPECT_FALSE(placeOnStem(505.0f, -10.0f, true)) << "too thin";
    EXPECT_EQ(state().world.balancePoints, cost + 5);
    EXPECT_TRUE(placeOnStem(100.0f, -10.0f, true));
    EXPECT_EQ(state().world.balancePoints, 5);
    const EntityStats& stats = state().world.entityStats[EntityType::BracketFungi];
    EXPECT_EQ(stats.entries.at(BPHistoryType::BPSpent).value, cost);
    EXPECT_EQ(stats.entries.at(BPHistoryType::NumberOf).entries.at(Activity::Purchase).value, 1);
    EXPECT_FALSE(placeOnStem(200.0f, -10.0f, true)) << "5 balance points are not enough";
    EXPECT_EQ(fungi().size(), 1);
}

TEST_F(BracketFungiTest, GrowsToItsSizeOnTheStemsSideAndRotsTheTreeForPoints) {
    ASSERT_TRUE(placeOnStem(100.0f, 10.0f));
    BracketFungi& fungus = fungi().at<BracketFungi>(0);
    // Placement picks the final size from a range, so it is pinned here. The fungus gains 10 in 60
    // steps: it reaches 20 after 120 steps, and after 300 it would be at 50 if 40 did not stop it.
    fungus.maxSize = 40.0f;
    fungus.outProgress = 1.0f;
    world.run(60 * 2);
    EXPECT_NEAR(fungi().at<BracketFungi>(0).size, 20.0f, 0.2f);
    world.run(60 * 3);
    const BracketFungi& grown = fungi().at<BracketFungi>(0);
    EXPECT_FLOAT_EQ(grown.size, 40.0f);
    // East of the stem on its surface, swaying a little with the wind.
    const float halfWidth = 0.5f * oak().stem().widthAtOffset(100.0f);
    EXPECT_NEAR(grown.position.x, halfWidth, 5.0f);
    EXPECT_NEAR(grown.position.y, -100.0f, 5.0f);

    const int pointsBefore = state().world.balancePoints;
    const float healthBefore = oak().health;
    ASSERT_GT(healthBefore, 0.0f);
    // A due time in the past makes the next step rot the host once, instead of waiting out the
    // interval.
    fungi().at<BracketFungi>(0).nextDecomposeT = state().world.t - 1.0f;
    world.run(1);
    EXPECT_NEAR(oak().health, healthBefore - 0.01f, 1e-6f);
    EXPECT_EQ(state().world.balancePoints, pointsBefore + static_cast<int>(values().decomposePoints));
    // The new due time was set during the step, so the time left may already be slightly under the
    // shortest interval. That is why the lower bound has a slack of 1 and the upper bound has
    // none.
    const float next = fungi().at<BracketFungi>(0).nextDecomposeT - state().world.t;
    const float year = state().parameters.game.yearDuration;
    EXPECT_GE(next, year * values().decomposeIntervalSpanInYears.x - 1.0f);
    EXPECT_LE(next, year * values().decomposeIntervalSpanInYears.y);
}

// The fungus keeps what it read of its branch's path while the path stays as it was: a path drawn anew
// moves it at once.
TEST_F(BracketFungiTest, FollowsItsBranchWhenTheBranchsPathChanges) {
    ASSERT_TRUE(placeOnStem(100.0f, 10.0f));
    fungi().at<BracketFungi>(0).outProgress = 0.0f; // on the centre line
    world.run(2);
    EXPECT_NEAR(fungi().at<BracketFungi>(0).position.x, 0.0f, 5.0f);
    EXPECT_NEAR(fungi().at<BracketFungi>(0).position.y, -100.0f, 5.0f);

    // The stem leans 30 degrees east: 100 along it lies at (50, -86.6).
    TreeTestWorld::SetPath(oak().stem(),
                           {vec2(0.0f), vec2(100.0f, -173.2f), vec2(200.0f, -346.4f), vec2(300.0f, -519.6f)});
    // One step has to be enough. A fungus still using the old path would stay near (0, -100), 50
    // away in x and far outside the tolerance of 5.
    world.run(1);
    EXPECT_NEAR(fungi().at<BracketFungi>(0).position.x, 50.0f, 5.0f);
    EXPECT_NEAR(fungi().at<BracketFungi>(0).position.y, -86.6f, 5.0f);
}

// The kind's pass asks two swaying fungi's noises at once: it leaves every fungus as its own update
// would, bit for bit, with one swaying fungus left over at the end, and when a fungus's rot kills the
// tree the fungus before it sways on.
TEST_F(BracketFungiTest, ThePassStepsEveryFungusAsItsOwnUpdateWould) {
    // Three fungi end up on the east side and two on the west. With the one on the trunk this
    // makes six, and the container order is the order both runs below go through.
    for (const float offset : {60.0f, 110.0f, 160.0f, 210.0f, 260.0f})
        ASSERT_TRUE(placeOnStem(offset, offset < 150.0f ? -10.0f : 10.0f));
    const uint64_t trunkId = lyingTrunk(-1000.0f);
    ASSERT_TRUE(PlaceBracketFungi(state(), vec2(-900.0f, -60.0f), EntityType::FallenTrunk, trunkId, 0, 100.0f,
                                  false));
    world.run(3);
    ASSERT_EQ(fungi().size(), 6);
    // Noise with strength on both axes makes positions depend on the noise values, so a mix-up
    // between two fungi would show in the comparison.
    WindParameters& wind = state().parameters.game.currentWind;
    wind.noiseFrequency = 0.013f;
    wind.noiseIntensity = vec2(7.0f, 3.0f);
    wind.noiseSpeed = 0.37f;
    // The fourth fungus rots the oak to death: the third sways still, the fourth and fifth no longer.
    oak().health = 0.005f;
    // Rot takes 0.01 of health, so 0.005 drops below zero within this fungus's turn, between the
    // third and the fourth on the stem.
    fungi().at<BracketFungi>(3).nextDecomposeT = state().world.t - 1.0f;

    std::vector<BracketFungi> before;
    for (const BracketFungi& fungus : EntityRange<BracketFungi>(fungi()))
        before.push_back(fungus);
    // The generator is copied along with the fungi, so that both runs draw the same numbers.
    // Neither run goes through the world's step, so both also see the same time.
    const Random random = state().world.random;
    BracketFungi::updateContainer(state(), fungi());
    std::vector<BracketFungi> passed;
    for (const BracketFungi& fungus : EntityRange<BracketFungi>(fungi()))
        passed.push_back(fungus);
    const float healthAfterPass = oak().health;
    ASSERT_LE(healthAfterPass, 0.0f);

    oak().health = 0.005f;
    state().world.random = random;
    // Health and generator are already back at their starting values. Here a fungus is put back
    // just before its own update, in container order, so the oak dies at the same point of the
    // sequence as in the pass.
    for (int i = 0; i < fungi().size(); ++i) {
        fungi().at<BracketFungi>(i) = before[static_cast<std::size_t>(i)];
        fungi().at<BracketFungi>(i).update(state());
    }
    EXPECT_EQ(oak().health, healthAfterPass);
    // Comparing bit patterns is stricter than comparing floats, where 0 and -0 count as equal.
    const auto bits = [](vec2 v) {
        return std::pair(std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y));
    };
    for (int i = 0; i < fungi().size(); ++i) {
        const BracketFungi& own = fungi().at<BracketFungi>(i);
        const BracketFungi& pass = passed[static_cast<std::size_t>(i)];
        EXPECT_EQ(bits(pass.position), bits(own.position)) << "fungus " << i;
        EXPECT_EQ(bits(pass.boundsMin), bits(own.boundsMin)) << "fungus " << i;
        EXPECT_EQ(bits(pass.boundsMax), bits(own.boundsMax)) << "fungus " << i;
        EXPECT_EQ(std::bit_cast<uint32_t>(pass.size), std::bit_cast<uint32_t>(own.size)) << "fungus " << i;
        EXPECT_EQ(pass.nextDecomposeT, own.nextDecomposeT) << "fungus " << i;
    }
}

TEST_F(BracketFungiTest, FallsOffWithThePartOfTheBranchThatBreaks) {
    Branch& limb = TreeTestWorld::AddBranch(
        oak(), oak().treeBranches, 0, {vec2(0.0f, -200.0f), vec2(150.0f, -200.0f), vec2(300.0f, -200.0f)});
    limb.widthToLength = 0.1f;
    // Matches the limb's first path point: 200 along the upright stem is (0, -200).
    limb.parentOffset = 200.0f;
    const int32_t limbIndex = limb.index;
    const uint64_t limbId = oak().treeBranches.idOfEntityAtIndex(limbIndex);
    // At 50 the limb is 25 thick and at 180 it is 12, so both spots are above the limit of 10.
    for (const float offset : {50.0f, 180.0f})
        ASSERT_TRUE(
            PlaceBracketFungi(state(), vec2(offset, -210.0f), EntityType::Oak, oakId, limbId, offset, false));
    // Path point 1 lies 150 along the limb, between the two fungi: 50 stays on the stump and 180
    // goes with the broken part.
    oak().breakBranch(state(), oak().treeBranches[limbIndex], 1, false);
    world.settle();
    world.run(1);
    ASSERT_EQ(fungi().size(), 1);
    EXPECT_FLOAT_EQ(fungi().at<BracketFungi>(0).offset, 50.0f) << "the one nearer the stem stays";
}

TEST_F(BracketFungiTest, SpreadsAlongATrunkByItselfButNotAcrossOpenGround) {
    const uint64_t trunkId = lyingTrunk(-1000.0f);
    ASSERT_TRUE(PlaceBracketFungi(state(), vec2(-900.0f, -60.0f), EntityType::FallenTrunk, trunkId, 0, 100.0f,
                                  false));
    // Equal ends fix the distance. From offset 100, 500 either way gives -400 or 600, both off a
    // trunk that runs from 0 to 300.
    values().spreadDistanceRange = vec2(500.0f);
    EXPECT_FALSE(TrySpreadBracketFungi(state(), fungi().at<BracketFungi>(0))) << "no wood 500 away";

    // Now the new offset is about 60 or 140, where the trunk is 24 or 16 thick, so either
    // direction finds wood that can carry a fungus.
    values().spreadDistanceRange = vec2(40.0f);
    EntityInfo& info = state().parameters.plants.bracketFungi.info;
    // One spread a year with none used yet lets the world's own step trigger it, without a direct
    // call.
    info.dynamicInfo.reproductionPerYear = 1;
    info.dynamicInfo.autoReproductionsTriggeredThisYear = 0;
    world.step();
    ASSERT_EQ(fungi().size(), 2);
    const BracketFungi& spread = fungi().at<BracketFungi>(1);
    EXPECT_EQ(spread.targetEntityType, EntityType::FallenTrunk);
    EXPECT_EQ(spread.targetEntityId, trunkId);
    EXPECT_GT(std::abs(spread.offset - 100.0f), 10.0f);
}

} // namespace
} // namespace Process::testing
