// Ants on a birch in a real window, lived through the game's own step: a hill beside a young birch
// sends its ants up the stem; a close view of the stem shows them as black insects on the bark, and a
// second shot a moment later shows them moved. A view from afar shows the hill. The PNGs are kept for
// a person to look at when WILDMERE_TEST_PICTURES names a folder.
#include "ScreenshotWindow.h"
#include "entities/invertebrates/AntTestWorld.h"
#include "view/TreeGameRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Process::testing {
namespace {

using T = EntityType;

constexpr vec2 kAntWindowSize(1280.0f, 800.0f);

// Pixels dark enough to be an ant: no bark, leaf, sky or ground colour comes near black.
int AntPixels(const Testing::Picture& picture) {
    int count = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const unsigned char* p = picture.at(x, y);
            count += p[0] < 40 && p[1] < 40 && p[2] < 40;
        }
    return count;
}

TEST(AntScreenshot, AntsClimbABirchsStemAndMoveOnIt) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    AntTestWorld glade;
    TreeGameState& s = glade.game();
    glade.startAt(0.45f); // a summer's day, the birch in leaf
    glade.hillAt(-220.0f, 120.0f, 40.0f);
    glade.run(40 * 60); // the hill sends its ants, and they reach the stem
    int onTree = 0;
    for (int i = 0; i < glade.count(T::Ant); ++i)
        onTree += glade.ant(i).currentBranchParentIndex >= 0;
    ASSERT_GT(onTree, 10) << "ants climb the birch";

    s.showMainMenu = false;
    s.settings.disableBPAndWarningPopups = true;
    glade.useTextTable();
    glade.setView(kAntWindowSize);
    const vec2 base = glade.birch().stem().targetPath.pointAtDistance(120.0f);
    TreeGameRenderer renderer;

    Testing::ScreenshotWindow window{ivec2(kAntWindowSize)};
    ASSERT_TRUE(window.run(6, [&](int frame) {
        if (frame == 0) glade.lookAt(base, 6.0f);
        if (frame == 2) glade.run(20);
        if (frame == 4) glade.lookAt(vec2(-100.0f, -250.0f), 1.0f);
        renderer.render(s);
        if (frame == 1) window.shoot("ants_on_birch_stem.png");
        if (frame == 3) window.shoot("ants_on_birch_stem_later.png");
        if (frame == 5) window.shoot("ant_hill_by_birch.png");
    }));
    const Testing::Picture& first = window.picture("ants_on_birch_stem.png");
    const Testing::Picture& later = window.picture("ants_on_birch_stem_later.png");
    ASSERT_FALSE(first.empty());
    EXPECT_GT(AntPixels(first), 200) << "black ants on the bark";
    EXPECT_TRUE(Testing::ShotsShowAndDiffer(first, later, 1.0 / 500, 1.0 / 5000)) << "and they move";
    EXPECT_FALSE(window.picture("ant_hill_by_birch.png").empty());
}

} // namespace
} // namespace Process::testing
