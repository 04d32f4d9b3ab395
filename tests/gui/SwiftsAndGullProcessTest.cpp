// A player brings swifts and a gull to a pond in the real game on a display of its own. A free-play
// forest is prepared with a lake in the middle of the bought land, six sticklebacks in it (what a gull
// needs), a dozen mosquitoes drifting over it, the other insects and spiders a swift needs counted as
// introduced, and the swifts' yearly hunts already bought, the whole bought land and the sky above it in
// view. The player buys two swifts and a gull in the animal panel. The gull glides to the edges of its
// range and turns; the swifts sweep the sky, and one goes after a mosquito by itself. Pictures of the
// sky with the birds in flight and of a swift in mid-chase are kept for a look (WILDMERE_TEST_PICTURES).
//
// At an interface scale of 1 on the 1280 × 800 display a free-play forest's column holds the animals
// button at (30, 634); the animal panel's search button stands at (104, 268), the first row a search
// leaves at (160, 325) and the details' purchase button at (465, 353).
#include "GameProcess.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "entities/WaterLifeTestWorld.h"
#include "entities/invertebrates/Mosquito.h"
#include "gui/AnimalPanelProcess.h"
#include "serialization/EntityNames.h"
#include "serialization/WorldFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace Process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace Testing;
using T = EntityType;

// The sky from the lake up to about 1,350 above it, over the whole bought land (-800 to 800).
const ScriptedView kSkyView{vec2(0.0f, -650.0f), 0.55f};

void MakeSkyPond(const std::string& path) {
    testing::WaterLifeTestWorld world;
    TreeGameState& state = world.game();
    state.world.unlockedChunksWest = 1;
    state.world.unlockedChunksEast = 1;
    state.world.balancePoints = 20000;
    state.world.disableTutorial = true;
    state.world.cameraCenter = kSkyView.camera;
    state.world.rawCameraScale = kSkyView.scale;
    const float west = state.unlockedWorldWest();
    const float east = state.unlockedWorldEast();
    for (int i = 0; i < 6; ++i)
        world.fishAt(vec2(-450.0f + 180.0f * static_cast<float>(i), 80.0f));
    world.introduce(T::Stickleback, 6);
    EntityInfo& mosquitoes = *state.entityInfo(T::Mosquito);
    mosquitoes.dynamicInfo.habitatEdgeWest = west;
    mosquitoes.dynamicInfo.habitatEdgeEast = east;
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(state.entityTypeRecord(T::Mosquito).spawn(state, false, vec2(0.0f), 0.0f));
    world.introduce(T::Mosquito, 12);
    // The swift's other prey kinds, counted as the player's.
    for (const T kind : {T::Housefly, T::Spider, T::Dragonfly}) {
        DynamicEntityInfo& range = state.entityInfo(kind)->dynamicInfo;
        range.unlockedCount = 4;
        range.habitatEdgeWest = west;
        range.habitatEdgeEast = east;
    }
    state.entityInfo(T::SwiftBird)->dynamicInfo.autoAbilitiesPerYear = 40;
    world.run(30);
    state.updateStatistics();
    state.updateUnlockedAndMaxEntityCount();
    for (const T kind : {T::SwiftBird, T::Seagull}) {
        EntityInfo& info = *state.entityInfo(kind);
        info.dynamicInfo.habitatEdgeWest = west;
        info.dynamicInfo.habitatEdgeEast = east;
        ASSERT_TRUE(state.habitatSupports(info, kind == T::SwiftBird ? 2 : 1)) << EntityTypeToString(kind);
    }
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(SaveWorldToFile(path, state), "");
}

// Swift pixels: the bird's near-black, in the sky above the lake's surface line.
int SwiftPixels(const Picture& picture) {
    const int surface = static_cast<int>(kSkyView.toScreen(vec2(0.0f, -30.0f)).y);
    // Clear of the interface's top bar and its column of buttons.
    return PixelsIn(picture, 100, 90, picture.width - 20, surface,
                    [](const unsigned char* c) { return c[0] < 70 && c[1] < 70 && c[2] < 70; });
}

class SwiftsAndGullProcessTest : public AnimalPanelProcessTest {
  protected:
    // Buys `count` of the kind found by `text`, one press each, and closes the panel.
    static bool buy(GameOnOwnDisplay& run, T kind, const std::string& text, int count) {
        return AnimalPanelProcessTest::buy(run, text, EntityTypeToString(kind), count);
    }
};

TEST_F(SwiftsAndGullProcessTest, SwiftsAndAGullAreBoughtAndFlyAndASwiftChasesAMosquito) {
    MakeSkyPond(_forests + "Sky.zip");
    if (HasFatalFailure()) return;
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "Sky"}, {"WILDMERE_LOG_DEBUG", "1"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Starting level with identifier: Sky", 120s)) << run.output();
    ASSERT_TRUE(run.waitForPlay()) << run.output();

    ASSERT_TRUE(buy(run, T::Seagull, "gull", 1)) << run.output();
    ASSERT_TRUE(buy(run, T::SwiftBird, "swift", 2)) << run.output();

    // The gull glides out to an edge of its range and turns there.
    ASSERT_TRUE(run.waitFor("A Seagull turned at the", 180s)) << run.output();

    // The swifts sweep across the sky: dark birds that are somewhere else a moment later.
    const Picture first =
        run.shootUntil(PicturePath(_folder, "swifts_and_gull_flying.png"), [](const Picture& p) { return SwiftPixels(p) > 20; });
    ASSERT_GT(SwiftPixels(first), 20) << "the swifts show against the sky";
    ASSERT_TRUE(run.waitForPlayedSeconds(1)) << run.output();
    const Picture later = run.shootUntil(PicturePath(_folder, "swifts_later.png"),
                                         [](const Picture& p) { return SwiftPixels(p) > 20; });
    EXPECT_TRUE(ShotsShowAndDiffer(first, later, 0.01, 0.0001));

    // A hunt of its own: a swift turns after the nearest mosquito; the picture shows it in the chase.
    // A chase lasts a moment of the world's time: it is pictured with the world's clock stopped (see
    // shootMoment), so a slow machine's picture cannot come after it.
    const std::string chases = "A SwiftBird chases a Mosquito";
    const int chasesBefore = CountText(run.outputPath(), chases);
    const auto chase = [&] {
        const int now = CountText(run.outputPath(), chases);
        return now > chasesBefore ? now : -1;
    };
    const Picture inChase = run.shootMoment(
        PicturePath(_folder, "swift_mid_chase.png"), chase,
        [](const Picture& p) { return SwiftPixels(p) > 20; }, 120.0);
    EXPECT_GT(SwiftPixels(inChase), 20) << "the game's last lines:\n" << LastLines(run.outputPath());

    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
    EXPECT_EQ(CountText(run.outputPath(), "Bought 1 Seagull in the forest"), 1);
    EXPECT_EQ(CountText(run.outputPath(), "Bought 1 SwiftBird in the forest"), 2);
}

} // namespace
} // namespace Process
