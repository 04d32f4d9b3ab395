#include "entities/smallplants/TallGrass.h"
#include "entities/smallplants/MeadowTestWorld.h"
#include "entities/smallplants/PlantShared.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/TerrainEdit.h"
#include "registry/EntityTypeRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace Process::testing {
namespace {

using T = EntityType;

using TallGrassTest = MeadowFixture;

TEST_F(TallGrassTest, ARowSpreadsTenBladesOverItsWidthDrawingEachBladesValuesInOrder) {
    const TallGrassParameters& p = state().parameters.plants.tallGrass;
    ASSERT_EQ(p.info.countPerPlacement, 10);
    ASSERT_EQ(p.spawnWidth, 30.0f);
    Random replay = state().world.random;
    EXPECT_TRUE(SpawnTallGrass(state(), false, vec2(100.0f, -40.0f), 0.0f));
    ASSERT_EQ(count(T::TallGrass), 10);
    for (int i = 0; i < 10; ++i) {
        const TallGrassLeaf& blade = plant<TallGrassLeaf>(T::TallGrass, i);
        EXPECT_NEAR(blade.position.x, 100.0f + (static_cast<float>(i) / 9.0f - 0.5f) * 30.0f, 1e-3f);
        EXPECT_NEAR(blade.position.y, 0.0f, 1e-3f) << "on the ground under its x";
        EXPECT_EQ(blade.up, LeanUp(replay.uniform(-0.1f, 0.1f)));
        EXPECT_EQ(blade.maxSize, replay.uniformIn(p.lengthSpan));
        EXPECT_EQ(blade.colorMixFactor, replay.uniform(0.0f, 1.0f));
        EXPECT_EQ(blade.noiseOffset, replay.uniform(0.0f, 30.0f));
        EXPECT_EQ(blade.maxWinterAmount, replay.uniform(0.0f, 0.5f));
        EXPECT_EQ(blade.sizePerSecond, replay.uniformIn(p.sizePerSecondSpan));
        EXPECT_EQ(blade.size, 0.0f);
        EXPECT_NEAR(blade.groundOffset, state().world.ground().path.distanceAtX(blade.position.x), 0.5f);
    }
    EXPECT_EQ(state().world.random, replay);
}

// (where the row is placed, blades planted): a second row on the same spot, a row beside it, the
// world's edges.
TEST_F(TallGrassTest, BladesKeepTheirSpacingAndStayInsideTheUnlockedWorld) {
    const float west = state().unlockedWorldWest();
    const float east = state().unlockedWorldEast();
    struct Case {
        float x;
        int planted;
    };
    const Case cases[] = {
        {0.0f, 10},       // a fresh row
        {0.0f, 0},        // the same spot again: every blade is within 3 of the first row
        {31.0f, 9},       // beside it: only the west end meets the first row
        {west + 6.0f, 7}, // at the west edge the three westmost blades fall outside
        {east - 6.0f, 7}, // and at the east edge the three eastmost
    };
    for (const Case& c : cases) {
        const int before = count(T::TallGrass);
        const bool any = SpawnTallGrass(state(), false, vec2(c.x, 0.0f), 0.0f);
        EXPECT_EQ(count(T::TallGrass) - before, c.planted) << "at " << c.x;
        EXPECT_EQ(any, c.planted > 0) << "a row that planted nothing says so, so it is not charged";
    }
    for (int i = 0; i < count(T::TallGrass); ++i) {
        const float x = plant<TallGrassLeaf>(T::TallGrass, i).position.x;
        EXPECT_GE(x, west);
        EXPECT_LE(x, east);
    }
}

TEST_F(TallGrassTest, ABladeGrowsBelowItsWinterThresholdAndFallsToNothingAtTheWinterStart) {
    SpawnTallGrass(state(), false, vec2(0.0f), 0.0f);
    TallGrassLeaf& blade = plant<TallGrassLeaf>(T::TallGrass, 0);
    blade.maxWinterAmount = 0.3f;
    blade.sizePerSecond = 30.0f;
    blade.maxSize = 60.0f;
    const float perStep = 30.0f * state().stepLength;
    season(0.5f, 0.0f);
    blade.update(state());
    EXPECT_EQ(blade.size, 0.0f) << "planted in winter, it waits";
    season(0.29f, 0.0f);
    blade.update(state());
    EXPECT_FLOAT_EQ(blade.size, perStep);
    season(0.0f, 0.0f);
    for (int i = 0; i < 200; ++i)
        blade.update(state());
    EXPECT_EQ(blade.size, 60.0f);
    EXPECT_EQ(blade.boundsMin, vec2(blade.position.x - 10.0f, blade.position.y - 60.0f));
    season(0.3f, 0.0f);
    blade.size = 30.0f;
    blade.update(state());
    EXPECT_EQ(blade.size, 30.0f) << "stops once the winter reaches its threshold";
    season(0.5f, 0.0f, true);
    blade.update(state());
    EXPECT_EQ(blade.size, 0.0f);
}

// Two meadows planted alike and stepped through the game's step, one whose pass leaves still blades
// unvisited and one whose pass visits every blade: after every step of a short year, with blades
// planted, erased, moved by the ground under them and read back from a save, both hold the same blades
// bit for bit.
class StillBladesTwins : public ::testing::Test {
  protected:
    MeadowTestWorld kept;
    MeadowTestWorld full;

    void SetUp() override {
        for (MeadowTestWorld* world : {&kept, &full}) {
            world->state().parameters.game.yearDuration = 30.0f;
            world->state().world.balancePoints = 100000;
        }
    }
    void bothDo(const std::function<void(MeadowTestWorld&)>& change) {
        change(kept);
        change(full);
    }
    // One step of each; the pass is chosen around each world's step.
    void stepBoth(const std::string& when) {
        TallGrassLeaf::leaveStillBladesUnvisited(true);
        kept.step();
        TallGrassLeaf::leaveStillBladesUnvisited(false);
        full.step();
        TallGrassLeaf::leaveStillBladesUnvisited(true);
        expectSame(when);
    }
    void runBoth(int steps, const std::string& when) {
        for (int i = 0; i < steps && !::testing::Test::HasFailure(); ++i)
            stepBoth(when + ", step " + std::to_string(i));
    }
    void expectSame(const std::string& when) {
        EntityVectorV2& a = kept.container(T::TallGrass);
        EntityVectorV2& b = full.container(T::TallGrass);
        ASSERT_EQ(a.size(), b.size()) << when;
        for (int i = 0; i < a.size(); ++i) {
            const TallGrassLeaf& x = a.at<TallGrassLeaf>(i);
            const TallGrassLeaf& y = b.at<TallGrassLeaf>(i);
            const bool same = std::memcmp(&x.position, &y.position, sizeof(vec2)) == 0 &&
                              std::memcmp(&x.size, &y.size, sizeof(float)) == 0 &&
                              std::memcmp(&x.boundsMin, &y.boundsMin, sizeof(vec2)) == 0 &&
                              std::memcmp(&x.boundsMax, &y.boundsMax, sizeof(vec2)) == 0;
            ASSERT_TRUE(same) << when << ": blade " << i << " size " << x.size << " against " << y.size
                              << ", top " << x.boundsMin.y << " against " << y.boundsMin.y;
        }
    }
};

TEST_F(StillBladesTwins, AStillMeadowLeftUnvisitedMatchesTheFullPassThroughTheYearAndEveryOutsideChange) {
    bothDo([](MeadowTestWorld& w) {
        SpawnTallGrass(w.state(), false, vec2(-60.0f, 0.0f), 0.0f);
        SpawnTallGrass(w.state(), false, vec2(40.0f, 0.0f), 0.0f);
        // One blade that can never reach its length and one whose length it has already.
        w.plant<TallGrassLeaf>(T::TallGrass, 3).sizePerSecond = 0.0f;
        TallGrassLeaf& grown = w.plant<TallGrassLeaf>(T::TallGrass, 4);
        grown.size = grown.maxSize;
    });
    runBoth(kept.stepsPerYear() / 3, "spring and summer");

    // The ground raised under the first row (key frame 10 stands at x = 0, the rows lie west of it).
    bothDo(
        [](MeadowTestWorld& w) { EditTerrainAtKeyFrame(w.state(), T::RaiseGround, 10, vec2(0.0f, -5.0f)); });
    ASSERT_NE(kept.plant<TallGrassLeaf>(T::TallGrass, 12).position.y, 0.0f) << "the edit moved blades";
    runBoth(20, "after the ground rose");
    // Raised again: blades that stood on the slope now move by an offset that their boxes, moved along,
    // do not take to the bit.
    bothDo(
        [](MeadowTestWorld& w) { EditTerrainAtKeyFrame(w.state(), T::RaiseGround, 10, vec2(0.0f, -55.0f)); });
    runBoth(20, "after the ground rose again");

    bothDo([](MeadowTestWorld& w) { SpawnTallGrass(w.state(), false, vec2(300.0f, 0.0f), 0.0f); });
    runBoth(20, "after a row was planted");

    bothDo([](MeadowTestWorld& w) {
        w.state()
            .entityTypeRecord(T::TallGrass)
            .removeEntity(&w.plant<TallGrassLeaf>(T::TallGrass, 2), false);
    });
    runBoth(20, "after a blade was erased");

    // A blade erased and another planted between two steps leave the count as it was.
    bothDo([](MeadowTestWorld& w) {
        w.state()
            .entityTypeRecord(T::TallGrass)
            .removeEntity(&w.plant<TallGrassLeaf>(T::TallGrass, 0), false);
        SpawnTallGrass(w.state(), false, vec2(-1000.0f, 0.0f), 0.0f);
    });
    runBoth(20, "after a blade was replaced");

    bothDo([](MeadowTestWorld& w) { w.state().stepLength *= 2.0f; });
    runBoth(20, "with longer steps");
    bothDo([](MeadowTestWorld& w) { w.state().stepLength *= 0.5f; });

    const std::string saved = SavedWorldText(full);
    bothDo([&](MeadowTestWorld& w) { ASSERT_EQ(ReadWorldText(w, saved), ""); });
    runBoth(kept.stepsPerYear(), "through autumn, winter and spring after a load");
}

TEST_F(StillBladesTwins, AWriteThePassIsNotToldOfStaysWhileTheBladesAreStill) {
    bothDo([](MeadowTestWorld& w) {
        SpawnTallGrass(w.state(), false, vec2(0.0f), 0.0f);
        for (int i = 0; i < w.container(T::TallGrass).size(); ++i) {
            TallGrassLeaf& blade = w.plant<TallGrassLeaf>(T::TallGrass, i);
            blade.size = blade.maxSize;
        }
    });
    runBoth(4, "grown");
    // Only the ground's edits move blades behind the pass's back, and they are counted; a write no one
    // counts shows that the still blades are not visited.
    bothDo([](MeadowTestWorld& w) { w.plant<TallGrassLeaf>(T::TallGrass, 0).size = 1.0f; });
    TallGrassLeaf::leaveStillBladesUnvisited(true);
    kept.step();
    EXPECT_EQ(kept.plant<TallGrassLeaf>(T::TallGrass, 0).size, 1.0f);
    TallGrassLeaf::leaveStillBladesUnvisited(false);
    full.step();
    EXPECT_GT(full.plant<TallGrassLeaf>(T::TallGrass, 0).size, 1.0f);
}

} // namespace
} // namespace Process::testing
