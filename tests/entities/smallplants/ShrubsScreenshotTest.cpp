// Berry bushes, heather, moss, a sundew and a pond with algae, pond weed, reed and a water lily in a
// real window, grown through the game's own step, in summer and in winter. The PNGs are kept for a
// person to look at when WILDMERE_TEST_PICTURES names a folder.
#include "ScreenshotWindow.h"
#include "entities/smallplants/BerryBushes.h"
#include "entities/smallplants/Heather.h"
#include "entities/smallplants/MeadowTestWorld.h"
#include "entities/smallplants/Moss.h"
#include "entities/smallplants/Sundew.h"
#include "entities/smallplants/WaterPlants.h"
#include "parameters/GameParameters.h"
#include "parameters/Path.h"
#include "view/SeasonColors.h"
#include "view/TreeGameRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iterator>

namespace Process::testing {
namespace {

using T = EntityType;

// The view and the window both take this size, so one unit of the view's width or height is one
// pixel of the saved pictures.
constexpr vec2 kShrubsWindowSize(1280.0f, 800.0f);
// The kinds that season() steps by hand and that the test requires to be present. Flower heads are
// not among them; the test counts those on their own.
constexpr EntityType kShrubKinds[] = {T::BlueberryBush, T::LingonberryBush, T::Heather,  T::Moss,
                                      T::Sundew,        T::GreenAlgae,      T::PondWeed, T::Reed,
                                      T::WaterLily};

// One scene for both pictures. The constructor plants and grows it once; after that season()
// changes only the time of year and the looks that follow from it, and draw() renders whatever is
// current. Plants therefore stand in the same places in summer and winter, and the two pictures
// can be compared pixel by pixel.
class Heath {
  public:
    Heath() {
        TreeGameState& s = world.game();
        world.startAt(0.6f); // late summer: berries ripe
        world.addWater(60.0f, 420.0f, -110.0f, 110.0f);
        SpawnBlueberryBush(s, false, vec2(-340.0f, 0.0f), 0.0f);
        SpawnBlueberryBush(s, false, vec2(-300.0f, 0.0f), 0.0f);
        SpawnLingonberryBush(s, false, vec2(-250.0f, 0.0f), 0.0f);
        SpawnLingonberryBush(s, false, vec2(-215.0f, 0.0f), 0.0f);
        SpawnHeather(s, false, vec2(-150.0f, 0.0f), 0.0f);
        // Moss needs a tree over it; this picture has none, so its row is laid straight down.
        const uint64_t ground = world.container(T::Ground).lastEntityId();
        // Ten patches, at -95, -87.5 and so on to -27.5; the next, -20, is past the end. The step
        // of 7.5 is exact in a float, so the count can't drift by rounding.
        for (float x = -95.0f; x <= -25.0f; x += 7.5f) {
            Moss& moss = world.container(T::Moss).addEntity<Moss>();
            moss.position = vec2(x, 0.0f);
            // Already at full size, so the row does not depend on the growing below.
            moss.size = moss.maxSize = 9.0f;
            // Taken from x so that each patch has its own seed and gets the same one in every run:
            // at x = -95 it is 1000 + 37 * 9025 = 334925.
            moss.randomSeed = 1000.0f + 37.0f * x * x;
            moss.surfaceEntityId = ground;
        }
        SpawnSundew(s, false, vec2(10.0f, 0.0f), 0.0f);
        SpawnSundew(s, false, vec2(30.0f, 0.0f), 0.0f);
        SpawnGreenAlgae(s, false, vec2(100.0f, 0.0f), 0.0f);
        SpawnPondWeed(s, false, vec2(170.0f, 0.0f), 0.0f);
        SpawnPondWeed(s, false, vec2(230.0f, 0.0f), 0.0f);
        SpawnReed(s, false, vec2(395.0f, 0.0f), 0.0f);
        SpawnWaterLily(s, false, vec2(300.0f, 0.0f), 0.0f);
        SpawnWaterLily(s, false, vec2(350.0f, 0.0f), 0.0f);
        world.run(60 * 20); // every kind full grown, the lily's pad open
        s.showMainMenu = false;
        world.setView(kShrubsWindowSize);
        world.lookAt(vec2(40.0f, -90.0f), 1.5f);
    }

    // Sets the season without running the game's step, then gives each plant one update so that
    // what it keeps about the season is brought up to date. Each call is one more step for the
    // plants. Autumn is held at 0, so the pictures differ by phase and winter alone.
    void season(float phase, float winter) {
        TreeGameState& s = world.game();
        s.yearPhase = phase;
        s.winterAmount = winter;
        s.autumnAmount = 0.0f;
        for (EntityType type : kShrubKinds) {
            const EntityTypeRecord& record = s.entityTypeRecord(type);
            for (EntityIterator it = record.begin(), end = record.end(); it != end; ++it)
                it->update(s);
        }
        UpdateSeasonColors(s);
    }

    void draw() { renderer.render(world.game()); }

    // Declared before the renderer, so it is built first and destroyed last.
    MeadowTestWorld world;
    TreeGameRenderer renderer;
};

TEST(ShrubsScreenshot, BushesHeatherMossAndAPondInSummerAndWinter) {
    // The skip returns from the test here, before any world is grown or window opened.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    Heath heath;
    for (EntityType type : kShrubKinds)
        EXPECT_GT(heath.world.count(type), 0) << ToInt(type);
    // An exact count: a lily that stayed closed, or another of the planted kinds that began to put
    // heads, would change the nine.
    EXPECT_EQ(heath.world.count(T::FlowerHead), 5 + 2 + 2) << "heather, sundews and open lilies";

    struct Shot {
        const char* name;
        float phase;
        float winter;
    };
    // The summer phase is the one the world was started at.
    const Shot shots[] = {{"shrubs_summer.png", 0.6f, 0.0f}, {"shrubs_winter.png", 0.05f, 1.0f}};
    Testing::ScreenshotWindow window{ivec2(kShrubsWindowSize)};
    // Two frames for each shot, four in all: frames 0 and 1 are summer, 2 and 3 winter. The even
    // frame sets the season and draws, the odd one draws again and is kept.
    ASSERT_TRUE(window.run(2 * static_cast<int>(std::size(shots)), [&](int frame) {
        const Shot& shot = shots[frame / 2];
        if (frame % 2 == 0) heath.season(shot.phase, shot.winter);
        heath.draw();
        if (frame % 2 == 1) window.shoot(shot.name);
    }));
    const Testing::Picture& summer = window.picture("shrubs_summer.png");
    const Testing::Picture& winter = window.picture("shrubs_winter.png");
    ASSERT_FALSE(summer.empty());
    EXPECT_GT(Testing::DistinctShare(summer), 1.0 / 100);
    EXPECT_GT(Testing::ChangedShare(summer, winter), 1.0 / 50) << "winter strips leaves, berries and flowers";

    // Blueberries, lingonberries and heather flowers show in their own colours in summer only.
    const auto near = [](const unsigned char* p, vec4 c) {
        // Alpha is not compared. A channel of 0.5 becomes 127, so pixel values from 113 to 141
        // pass.
        for (int k = 0; k < 3; ++k)
            if (std::abs(static_cast<int>(p[k]) - static_cast<int>(c[k] * 255.0f)) > 14) return false;
        return true;
    };
    const GameParameters& parameters = heath.world.game().parameters;
    // The heather's colour is a gradient, and its middle stands for it here; flowers near the ends
    // of the gradient may fall outside the tolerance and go uncounted.
    const vec4 colors[3] = {parameters.plants.blueberry.berryColor, parameters.plants.lingonberry.berryColor,
                            EvaluateGradient(parameters.plants.heather.flowerColor, 0.5f)};
    const auto count = [&](const Testing::Picture& picture, vec4 color) {
        int n = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                n += near(picture.at(x, y), color);
        return n;
    };
    for (const vec4& color : colors) {
        // The winter limit is relative to the summer count and uses whole-number division: with 21
        // matching pixels in summer, 21 / 4 is 5, so winter may show at most 4.
        const int inSummer = count(summer, color);
        EXPECT_GT(inSummer, 20) << color.r << " " << color.g << " " << color.b;
        EXPECT_LT(count(winter, color), inSummer / 4) << color.r << " " << color.g << " " << color.b;
    }
}

} // namespace
} // namespace Process::testing
