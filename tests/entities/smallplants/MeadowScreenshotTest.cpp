// A meadow of every meadow kind in a real window, grown through the game's own step: in bloom in
// summer, gone to seed in autumn, and in winter. The PNGs are kept for a person to look at when
// WILDMERE_TEST_PICTURES names a folder.
#include "ScreenshotWindow.h"
#include "entities/smallplants/Bellflower.h"
#include "entities/smallplants/Daisy.h"
#include "entities/smallplants/Dandelion.h"
#include "entities/smallplants/MeadowTestWorld.h"
#include "entities/smallplants/Poppy.h"
#include "entities/smallplants/StemFlower.h"
#include "entities/smallplants/TallGrass.h"
#include "view/TreeGameRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>

namespace Process::testing {
namespace {

using T = EntityType;

constexpr vec2 kWindowSize(1280.0f, 800.0f);

class Meadow {
  public:
    Meadow() {
        TreeGameState& s = world.game();
        world.startAt(0.42f);
        // Each kind twice, tall grass in three rows behind and between them.
        float x = -330.0f;
        for (auto spawn : {SpawnPoppy, SpawnDaisy, SpawnLily, SpawnOrchid, SpawnBellflower, SpawnDandelion}) {
            spawn(s, false, vec2(x, 0.0f), 0.0f);
            spawn(s, false, vec2(x + 55.0f, 0.0f), 0.0f);
            x += 120.0f;
        }
        for (float row : {-390.0f, -90.0f, 250.0f})
            SpawnTallGrass(s, false, vec2(row, 0.0f), 0.0f);
        world.run(600); // ten seconds of summer: every kind full grown
        s.showMainMenu = false;
        world.setView(kWindowSize);
        world.lookAt(vec2(0.0f, -70.0f), 1.6f);
    }

    // One update of every plant in the given season, as the step would make it (a winter shot is taken
    // right after the winter start).
    void season(float phase, float winter, float autumn) {
        TreeGameState& s = world.game();
        s.yearPhase = phase;
        s.winterAmount = winter;
        s.autumnAmount = autumn;
        s.winterStarted = winter > 0.0f;
        for (EntityType type :
             {T::TallGrass, T::Poppy, T::Dandelion, T::Lily, T::Orchid, T::Daisy, T::Bellflower}) {
            const EntityTypeRecord& record = s.entityTypeRecord(type);
            for (EntityIterator it = record.begin(), end = record.end(); it != end; ++it)
                it->update(s);
        }
        s.winterStarted = false;
    }

    void draw() { renderer.render(world.game()); }

    MeadowTestWorld world;
    TreeGameRenderer renderer;
};

TEST(MeadowScreenshot, EveryMeadowKindBloomsGoesToSeedAndRestsInWinter) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    Meadow meadow;
    for (EntityType type : {T::Poppy, T::Daisy, T::Lily, T::Orchid, T::Bellflower, T::Dandelion})
        EXPECT_EQ(meadow.world.count(type), 2) << ToInt(type);
    EXPECT_EQ(meadow.world.count(T::FlowerHead), 12) << "every flower in bloom offers its head";

    struct Shot {
        const char* name;
        float phase;
        float winter;
        float autumn;
    };
    const Shot shots[] = {{"meadow_summer.png", 0.45f, 0.0f, 0.0f},
                          {"meadow_autumn.png", 0.72f, 0.0f, 0.8f},
                          {"meadow_winter.png", 0.05f, 1.0f, 0.0f}};
    Testing::ScreenshotWindow window{ivec2(kWindowSize)};
    ASSERT_TRUE(window.run(2 * static_cast<int>(std::size(shots)), [&](int frame) {
        const Shot& shot = shots[frame / 2];
        if (frame % 2 == 0) meadow.season(shot.phase, shot.winter, shot.autumn);
        meadow.draw();
        if (frame % 2 == 1) window.shoot(shot.name);
    }));

    const Testing::Picture& summer = window.picture("meadow_summer.png");
    const Testing::Picture& autumn = window.picture("meadow_autumn.png");
    const Testing::Picture& winter = window.picture("meadow_winter.png");
    ASSERT_FALSE(summer.empty());
    EXPECT_GT(Testing::DistinctShare(summer), 1.0 / 100) << "the meadow is not one flat colour";
    EXPECT_GT(Testing::ChangedShare(summer, autumn), 1.0 / 200) << "the flowers go to seed";
    EXPECT_GT(Testing::ChangedShare(summer, winter), 1.0 / 50) << "winter takes the flowers";

    // Poppy red, dandelion yellow and bellflower blue all show in summer.
    int red = 0, yellow = 0, blue = 0;
    for (int y = 0; y < summer.height; ++y) {
        for (int x = 0; x < summer.width; ++x) {
            const unsigned char* p = summer.at(x, y);
            red += p[0] > 180 && p[1] < 90 && p[2] < 80;
            yellow += p[0] > 220 && p[1] > 170 && p[2] < 90;
            blue += p[2] > 170 && p[0] < 160 && p[1] < 150;
        }
    }
    EXPECT_GT(red, 50);
    EXPECT_GT(yellow, 50);
    EXPECT_GT(blue, 50);
}

} // namespace
} // namespace Process::testing
