// A pond with algae, water lice and sticklebacks in a real window, lived through the game's own step:
// two shots a second apart show the fish (their red bellies under the water's tint) and the lice, and
// that they moved. The PNGs are kept for a person to look at when WILDMERE_TEST_PICTURES names a folder.
#include "ScreenshotWindow.h"
#include "entities/WaterLifeTestWorld.h"
#include "view/TreeGameRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Process::testing {
namespace {

using T = EntityType;

constexpr vec2 kWindowSize(1280.0f, 800.0f);

// Pixels of the sticklebacks' bellies: red under a thin layer of water blue.
int BellyPixels(const Testing::Picture& picture) {
    int count = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const unsigned char* p = picture.at(x, y);
            count += p[0] > 150 && p[0] > p[1] + 60 && p[0] > p[2] + 60;
        }
    return count;
}

TEST(WaterLifeScreenshot, APondOfLiceAndSticklebacksLivesAndMoves) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    WaterLifeTestWorld pond;
    TreeGameState& s = pond.game();
    pond.startAt(0.45f);
    for (float x : {-240.0f, -60.0f, 120.0f, 260.0f})
        pond.algaeAt(x);
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(WaterLouse::Spawn(s, false, vec2(0.0f), 0.0f));
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Stickleback::Spawn(s, false, vec2(0.0f), 0.0f));
    s.entityInfo(T::Stickleback)->dynamicInfo.autoAbilitiesPerYear = 2;
    pond.run(3 * 60); // the algae grow, the lice reach the bed
    s.showMainMenu = false;
    // The habitat's warning circles would hide the animals.
    s.settings.disableBPAndWarningPopups = true;
    pond.useTextTable();
    pond.setView(kWindowSize);
    pond.lookAt(vec2(0.0f, 95.0f), 3.2f);
    TreeGameRenderer renderer;

    Testing::ScreenshotWindow window{ivec2(kWindowSize)};
    ASSERT_TRUE(window.run(4, [&](int frame) {
        if (frame == 2) pond.run(60);
        renderer.render(s);
        if (frame == 1) window.shoot("pond_lice_sticklebacks.png");
        if (frame == 3) window.shoot("pond_lice_sticklebacks_later.png");
    }));
    const Testing::Picture& first = window.picture("pond_lice_sticklebacks.png");
    const Testing::Picture& later = window.picture("pond_lice_sticklebacks_later.png");
    ASSERT_FALSE(first.empty());
    EXPECT_GT(pond.count(T::WaterLouse), 0);
    EXPECT_EQ(pond.count(T::Stickleback), 4);
    EXPECT_GT(BellyPixels(first), 40) << "the sticklebacks show";
    EXPECT_TRUE(Testing::ShotsShowAndDiffer(first, later, 1.0 / 500, 1.0 / 2000)) << "and they move";
}

} // namespace
} // namespace Process::testing
