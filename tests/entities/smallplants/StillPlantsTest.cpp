// The passes that leave still small plants unvisited, against passes that visit every plant.
#include "entities/smallplants/StillPlants.h"
#include "entities/smallplants/BerryBushes.h"
#include "entities/smallplants/Daisy.h"
#include "entities/smallplants/Heather.h"
#include "entities/smallplants/MeadowTestWorld.h"
#include "entities/smallplants/Moss.h"
#include "entities/smallplants/StemFlower.h"
#include "entities/smallplants/TallGrass.h"
#include "entities/smallplants/WaterPlants.h"
#include "entities/terrain/Stone.h"
#include "entities/terrain/TerrainEdit.h"
#include "registry/EntityTypeRecord.h"
#include "serialization/EntityNames.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Process::testing {
namespace {

using T = EntityType;

// The kinds whose passes keep a look, and the heads some of them put.
constexpr T kStillKinds[] = {T::TallGrass,  T::Heather,       T::Daisy,          T::Lily, T::Orchid,
                             T::Moss,       T::GreenAlgae,    T::PondWeed,       T::Reed, T::WaterLily,
                             T::FlowerHead, T::BlueberryBush, T::LingonberryBush};

// A patch of moss on the surface, as a placement leaves it.
void AddMoss(MeadowTestWorld& w, vec2 at, T surface, uint64_t surfaceId) {
    Moss& moss = w.container(T::Moss).addEntity<Moss>();
    moss.position = at;
    moss.maxSize = 20.0f;
    moss.surfaceEntityType = surface;
    moss.surfaceEntityId = surfaceId;
}

// Two meadows planted alike and stepped through the game's step, one whose passes leave still plants
// unvisited and one whose passes visit every plant.
class StillPlantsTwins : public ::testing::Test {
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
    // One step of each, the passes chosen around each world's step; then the plants and their heads
    // as a save writes them (every float to the bit) must be the same.
    void stepBoth(const std::string& when) {
        LeaveStillPlantsUnvisited(true);
        kept.step();
        LeaveStillPlantsUnvisited(false);
        full.step();
        LeaveStillPlantsUnvisited(true);
        for (const T type : kStillKinds)
            ASSERT_EQ(SavedContainerText(kept, type), SavedContainerText(full, type)) << when;
    }
    void runBoth(int steps, const std::string& when) {
        for (int i = 0; i < steps && !HasFailure(); ++i)
            stepBoth(when + ", step " + std::to_string(i));
    }
};

// Through a short year, with plants planted, erased, moved by the ground under them and read back from a
// save, and steps of another length.
TEST_F(StillPlantsTwins,
       StillMeadowPlantsLeftUnvisitedMatchTheFullPassesThroughTheYearAndEveryOutsideChange) {
    bothDo([](MeadowTestWorld& w) {
        SpawnTallGrass(w.state(), false, vec2(-60.0f, 0.0f), 0.0f);
        SpawnTallGrass(w.state(), false, vec2(40.0f, 0.0f), 0.0f);
        // One blade that can never reach its length and one whose length it has already.
        w.plant<TallGrassLeaf>(T::TallGrass, 3).sizePerSecond = 0.0f;
        TallGrassLeaf& grown = w.plant<TallGrassLeaf>(T::TallGrass, 4);
        grown.size = grown.maxSize;
        SpawnHeather(w.state(), false, vec2(-150.0f, 0.0f), 0.0f);
        for (const float x : {-120.0f, -20.0f, 90.0f})
            SpawnDaisy(w.state(), false, vec2(x, 0.0f), 0.0f);
        SpawnLily(w.state(), false, vec2(-90.0f, 0.0f), 0.0f);
        SpawnOrchid(w.state(), false, vec2(120.0f, 0.0f), 0.0f);
        SpawnOrchid(w.state(), false, vec2(-30.0f, 0.0f), 0.0f);
        AddMoss(w, vec2(-70.0f, 0.0f), T::Ground, w.container(T::Ground).lastEntityId());
        SpawnStone(w.state(), false, vec2(600.0f, 10.0f), 0.0f);
        AddMoss(w, vec2(600.0f, -10.0f), T::Stone, w.container(T::Stone).lastEntityId());
        w.addWater(250.0f, 550.0f, -100.0f, 100.0f);
        SpawnGreenAlgae(w.state(), false, vec2(300.0f, 0.0f), 0.0f);
        SpawnPondWeed(w.state(), false, vec2(400.0f, 0.0f), 0.0f);
        SpawnReed(w.state(), false, vec2(500.0f, 0.0f), 0.0f);
        SpawnWaterLily(w.state(), false, vec2(350.0f, 0.0f), 0.0f);
        SpawnWaterLily(w.state(), false, vec2(450.0f, 0.0f), 0.0f);
        SpawnBlueberryBush(w.state(), false, vec2(-250.0f, 0.0f), 0.0f);
        SpawnBlueberryBush(w.state(), false, vec2(-280.0f, 0.0f), 0.0f);
        SpawnLingonberryBush(w.state(), false, vec2(-40.0f, 0.0f), 0.0f);
    });
    runBoth(kept.stepsPerYear() / 3, "spring and summer");

    // The ground raised under the plants west of key frame 10 (x = 0), then again: the plants that
    // stood on the slope move by an offset that their boxes, moved along, do not take to the bit.
    for (const float y : {-5.0f, -55.0f}) {
        bothDo(
            [y](MeadowTestWorld& w) { EditTerrainAtKeyFrame(w.state(), T::RaiseGround, 10, vec2(0.0f, y)); });
        runBoth(20, "after the ground rose to " + std::to_string(y));
    }
    ASSERT_NE(kept.plant<TallGrassLeaf>(T::TallGrass, 12).position.y, 0.0f) << "the edits moved blades";

    bothDo([](MeadowTestWorld& w) {
        SpawnTallGrass(w.state(), false, vec2(-400.0f, 0.0f), 0.0f);
        SpawnHeather(w.state(), false, vec2(-500.0f, 0.0f), 0.0f);
        SpawnDaisy(w.state(), false, vec2(-600.0f, 0.0f), 0.0f);
    });
    runBoth(20, "after plants were planted");

    for (const T type : {T::TallGrass, T::Heather, T::Daisy, T::Lily, T::Orchid, T::Stone, T::GreenAlgae,
                         T::FlowerHead, T::WaterLily, T::WaterBody, T::BlueberryBush}) {
        bothDo([type](MeadowTestWorld& w) {
            EntityTypeRecord& record = w.state().entityTypeRecord(type);
            record.removeEntity(record.begin().entityAt(record.begin().count - 1), false);
        });
        runBoth(20, "after a " + std::string(EntityTypeToString(type)) + " was erased");
    }

    // A blade erased and another added between two steps leave the count as it was.
    bothDo([](MeadowTestWorld& w) {
        const TallGrassLeaf copy = w.plant<TallGrassLeaf>(T::TallGrass, 5);
        const int before = w.container(T::TallGrass).size();
        w.state().entityTypeRecord(T::TallGrass).removeEntity(&w.plant<TallGrassLeaf>(T::TallGrass, 0), true);
        TallGrassLeaf& added = w.container(T::TallGrass).addEntity<TallGrassLeaf>();
        added = copy;
        added.position.x -= 300.0f;
        added.size = 0.0f;
        ASSERT_EQ(w.container(T::TallGrass).size(), before);
    });
    runBoth(20, "after a blade was replaced");

    bothDo([](MeadowTestWorld& w) { w.state().stepLength *= 2.0f; });
    runBoth(20, "with longer steps");
    bothDo([](MeadowTestWorld& w) { w.state().stepLength *= 0.5f; });

    const std::string saved = SavedWorldText(full);
    bothDo([&](MeadowTestWorld& w) { ASSERT_EQ(ReadWorldText(w, saved), ""); });
    runBoth(kept.stepsPerYear() * 3 / 2, "through winter and into the next summer after a load");
}

// The seasons set by hand, each kind's pass called straight: a table of seasons, each held for some
// steps, through which both meadows' plants must stay the same. The thresholds of the blades lie in
// [0, 0.5), so a winter of 0.2 stops some of them and not others.
TEST_F(StillPlantsTwins, EachKindsPassMatchesTheFullOneThroughSeasonsSetByHand) {
    bothDo([](MeadowTestWorld& w) {
        SpawnTallGrass(w.state(), false, vec2(-60.0f, 0.0f), 0.0f);
        SpawnHeather(w.state(), false, vec2(-150.0f, 0.0f), 0.0f);
        SpawnDaisy(w.state(), false, vec2(-120.0f, 0.0f), 0.0f);
        SpawnDaisy(w.state(), false, vec2(-20.0f, 0.0f), 0.0f);
        SpawnLily(w.state(), false, vec2(-90.0f, 0.0f), 0.0f);
        SpawnOrchid(w.state(), false, vec2(120.0f, 0.0f), 0.0f);
        AddMoss(w, vec2(-70.0f, 0.0f), T::Ground, w.container(T::Ground).lastEntityId());
        w.addWater(250.0f, 550.0f, -100.0f, 100.0f);
        SpawnGreenAlgae(w.state(), false, vec2(300.0f, 0.0f), 0.0f);
        SpawnPondWeed(w.state(), false, vec2(400.0f, 0.0f), 0.0f);
        SpawnReed(w.state(), false, vec2(500.0f, 0.0f), 0.0f);
        SpawnWaterLily(w.state(), false, vec2(350.0f, 0.0f), 0.0f);
        SpawnBlueberryBush(w.state(), false, vec2(-250.0f, 0.0f), 0.0f);
        SpawnLingonberryBush(w.state(), false, vec2(-40.0f, 0.0f), 0.0f);
    });
    const auto passes = [](MeadowTestWorld& w) {
        TreeGameState& state = w.state();
        TallGrassLeaf::updateContainer(state, w.container(T::TallGrass));
        Heather::updateContainer(state, w.container(T::Heather));
        Daisy::updateContainer(state, w.container(T::Daisy));
        Lily::updateContainer(state, w.container(T::Lily));
        Orchid::updateContainer(state, w.container(T::Orchid));
        Moss::updateContainer(state, w.container(T::Moss));
        GreenAlgae::updateContainer(state, w.container(T::GreenAlgae));
        PondWeed::updateContainer(state, w.container(T::PondWeed));
        Reed::updateContainer(state, w.container(T::Reed));
        WaterLily::updateContainer(state, w.container(T::WaterLily));
        BlueberryBush::updateContainer(state, w.container(T::BlueberryBush));
        LingonberryBush::updateContainer(state, w.container(T::LingonberryBush));
    };
    struct Season {
        float winter;
        float autumn;
        bool winterStarts;
        int steps;
    };
    const Season seasons[] = {
        {0.0f, 0.0f, false, 600}, // summer: everything grows to its length
        {0.0f, 0.5f, false, 30},  // autumn
        {0.2f, 1.0f, false, 30},  // the first winter
        {0.5f, 1.0f, true, 1},    // the winter starts: every plant falls to nothing
        {1.0f, 1.0f, false, 30},  // deep winter
        {0.2f, 0.0f, false, 200}, // late winter: the blades below 0.2 grow again
        {0.45f, 0.0f, false, 30}, // a colder spell stops most of them
        {0.0f, 0.0f, false, 30},  // spring: all grow again
        {0.0f, 0.0f, true, 1},    // a winter start without winter
        {0.0f, 0.0f, false, 30},
    };
    int phase = 0;
    for (const Season& season : seasons) {
        for (int i = 0; i < season.steps && !HasFailure(); ++i) {
            bothDo([&](MeadowTestWorld& w) { w.season(season.winter, season.autumn, season.winterStarts); });
            LeaveStillPlantsUnvisited(true);
            passes(kept);
            LeaveStillPlantsUnvisited(false);
            passes(full);
            LeaveStillPlantsUnvisited(true);
            for (const T type : kStillKinds)
                ASSERT_EQ(SavedContainerText(kept, type), SavedContainerText(full, type))
                    << "season " << phase << ", step " << i;
        }
        ++phase;
    }
}

TEST_F(StillPlantsTwins, AWriteThePassIsNotToldOfStaysWhileTheBladesAreStill) {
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
    LeaveStillPlantsUnvisited(true);
    kept.step();
    EXPECT_EQ(kept.plant<TallGrassLeaf>(T::TallGrass, 0).size, 1.0f);
    LeaveStillPlantsUnvisited(false);
    full.step();
    EXPECT_GT(full.plant<TallGrassLeaf>(T::TallGrass, 0).size, 1.0f);
}

} // namespace
} // namespace Process::testing
