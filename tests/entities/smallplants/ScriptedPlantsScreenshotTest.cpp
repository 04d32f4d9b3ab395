// Cow parsley, cranesbill and fern in a real window through a year: young shoots in spring, full grown
// and in bloom in summer, duller in autumn, faded in winter. The PNGs are
// kept for a person to look at when WILDMERE_TEST_PICTURES names a folder.
#include "ScreenshotWindow.h"
#include "entities/smallplants/CowParsley.h"
#include "entities/smallplants/Cranesbill.h"
#include "entities/smallplants/Fern.h"
#include "entities/smallplants/MeadowTestWorld.h"
#include "view/TreeGameRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>

namespace Process::testing {
namespace {

using T = EntityType;

constexpr vec2 kScriptedPlantsWindowSize(1280.0f, 800.0f);
constexpr EntityType kKinds[] = {T::CowParsley, T::Cranesbill, T::Fern};

class ScriptedBed {
  public:
    ScriptedBed() {
        TreeGameState& s = world.game();
        world.startAt(0.05f);
        float x = -240.0f;
        for (int copy = 0; copy < 2; ++copy)
            for (EntityType type : kKinds) {
                s.entityTypeRecord(type).spawn(s, false, vec2(x, 0.0f), 0.0f);
                x += 100.0f;
            }
        s.showMainMenu = false;
        world.setView(kScriptedPlantsWindowSize);
        world.lookAt(vec2(0.0f, -60.0f), 2.0f);
    }

    // `steps` updates of every plant and head in the season, as the step would make them.
    void grow(float phase, float winter, float autumn, int steps) {
        TreeGameState& s = world.game();
        s.yearPhase = phase;
        s.behaviorTrees.dt = s.stepLength;
        world.season(winter, autumn);
        for (int i = 0; i < steps; ++i)
            for (EntityType type : {T::FlowerHead, T::CowParsley, T::Cranesbill, T::Fern}) {
                const EntityTypeRecord& record = s.entityTypeRecord(type);
                for (EntityIterator it = record.begin(), end = record.end(); it != end; ++it)
                    it->update(s);
                record.processPendingDeletions();
            }
    }

    void draw() { renderer.render(world.game()); }

    MeadowTestWorld world;
    TreeGameRenderer renderer;
};

TEST(ScriptedPlantsScreenshot, TheThreeGrowInSpringBloomInSummerAndFadeInWinter) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    ScriptedBed bed;
    struct Shot {
        const char* name;
        float phase;
        float winter;
        float autumn;
        int steps; // of growth before the shot
    };
    // Two weeks into spring they are young shoots; a season later they stand full grown.
    const int week = bed.world.stepsPerYear() / 52;
    const Shot shots[] = {{"scripted_spring.png", 0.1f, 0.0f, 0.0f, 2 * week},
                          {"scripted_summer.png", 0.4f, 0.0f, 0.0f, 11 * week},
                          {"scripted_autumn.png", 0.7f, 0.0f, 0.8f, 60},
                          {"scripted_winter.png", 0.9f, 1.0f, 0.0f, 2}};
    Testing::ScreenshotWindow window{ivec2(kScriptedPlantsWindowSize)};
    int heads = 0;
    ASSERT_TRUE(window.run(2 * static_cast<int>(std::size(shots)), [&](int frame) {
        const Shot& shot = shots[frame / 2];
        if (frame % 2 == 0) bed.grow(shot.phase, shot.winter, shot.autumn, shot.steps);
        if (frame == 2) heads = bed.world.count(T::FlowerHead);
        bed.draw();
        if (frame % 2 == 1) window.shoot(shot.name);
    }));
    EXPECT_GE(heads, 4) << "every umbel and every cranesbill flower offers its head in summer";
    EXPECT_EQ(bed.world.count(T::FlowerHead), 0) << "winter takes the heads";

    const Testing::Picture& spring = window.picture("scripted_spring.png");
    const Testing::Picture& summer = window.picture("scripted_summer.png");
    const Testing::Picture& autumn = window.picture("scripted_autumn.png");
    const Testing::Picture& winter = window.picture("scripted_winter.png");
    ASSERT_FALSE(summer.empty());
    EXPECT_GT(Testing::ChangedShare(spring, summer), 1.0 / 100) << "they grow up";
    EXPECT_GT(Testing::ChangedShare(summer, autumn), 1.0 / 200) << "autumn dulls them";
    EXPECT_GT(Testing::ChangedShare(summer, winter), 1.0 / 100) << "winter fades them";

    // Cranesbill violet and cow parsley white show in summer.
    int violet = 0, white = 0;
    for (int y = 0; y < summer.height; ++y)
        for (int x = 0; x < summer.width; ++x) {
            const unsigned char* p = summer.at(x, y);
            violet += p[2] > 170 && p[0] > 120 && p[1] < 140;
            white += p[0] > 215 && p[1] > 215 && p[2] > 215;
        }
    EXPECT_GT(violet, 50);
    EXPECT_GT(white, 50);
}

} // namespace
} // namespace Process::testing
