// A spider's finished web in a real window, lived through the game's own step: the spider spins its web
// between a birch's branches, a mosquito flies into it and hangs there. A close view shows the white
// threads (the same view with the threads taken away is darker where they ran) and the dark insect near
// the hub. The PNGs are kept for a person to look at when WILDMERE_TEST_PICTURES names a folder.
#include "ScreenshotWindow.h"
#include "entities/invertebrates/SpiderTestWorld.h"
#include "view/TreeGameRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

namespace Process::testing {
namespace {

using T = EntityType;

constexpr vec2 kWebWindowSize(1280.0f, 800.0f);

// Pixels of `web` clearly lighter than the same pixel of `bare`: where threads run.
int ThreadPixels(const Testing::Picture& web, const Testing::Picture& bare) {
    int count = 0;
    for (int y = 0; y < web.height; ++y)
        for (int x = 0; x < web.width; ++x) {
            const unsigned char* a = web.at(x, y);
            const unsigned char* b = bare.at(x, y);
            count += a[0] + a[1] + a[2] > b[0] + b[1] + b[2] + 60;
        }
    return count;
}

// Dark grey pixels within `radius` of the point: the caught insect (and the spider, if it sits there).
int DarkPixelsNear(const Testing::Picture& picture, vec2 at, int radius) {
    int count = 0;
    for (int y = std::max(0, static_cast<int>(at.y) - radius); y < std::min(picture.height, static_cast<int>(at.y) + radius); ++y)
        for (int x = std::max(0, static_cast<int>(at.x) - radius); x < std::min(picture.width, static_cast<int>(at.x) + radius); ++x) {
            const unsigned char* p = picture.at(x, y);
            count += p[0] < 110 && p[1] < 110 && p[2] < 110;
        }
    return count;
}

TEST(SpiderScreenshot, AFinishedWebShowsItsThreadsAndTheMosquitoItHolds) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    SpiderTestWorld glade;
    TreeGameState& s = glade.game();
    glade.spiderByTree();
    ASSERT_TRUE(glade.stepToFinishedWeb());
    glade.info(T::Spider).dynamicInfo.autoAbilitiesPerYear = 4;
    const vec2 caughtAt = glade.web().rawCenterPoint + vec2(12.0f, 8.0f);
    glade.mosquitoAt(caughtAt);
    glade.step();
    ASSERT_EQ(glade.web().stuckEntities.size(), 1u);
    // The spider waits a moment before it walks over; the picture is taken before it gets there.
    ASSERT_EQ(glade.spider().currentState, Spider::State::WaitingForPrey);

    s.showMainMenu = false;
    s.settings.disableBPAndWarningPopups = true;
    glade.useTextTable();
    glade.setView(kWebWindowSize);
    const vec2 hub = glade.web().rawCenterPoint;
    TreeGameRenderer renderer;
    std::vector<SpiderWebLine> threads;

    Testing::ScreenshotWindow window{ivec2(kWebWindowSize)};
    ASSERT_TRUE(window.run(5, [&](int frame) {
        if (frame == 0) glade.lookAt(hub, 5.0f);
        if (frame == 2) std::swap(threads, glade.web().lines);
        renderer.render(s);
        if (frame == 1) window.shoot("spider_web_with_mosquito.png");
        if (frame == 3) window.shoot("spider_web_threads_taken_away.png");
    }));
    std::swap(threads, glade.web().lines);
    const Testing::Picture& web = window.picture("spider_web_with_mosquito.png");
    const Testing::Picture& bare = window.picture("spider_web_threads_taken_away.png");
    ASSERT_FALSE(web.empty());
    ASSERT_FALSE(bare.empty());
    EXPECT_GT(ThreadPixels(web, bare), 3000) << "white threads across the web";
    const vec2 insectOnScreen = s.worldToScreen(glade.mosquito().position);
    EXPECT_GT(DarkPixelsNear(web, insectOnScreen, 40), 30) << "the mosquito hangs where it was caught";
}

} // namespace
} // namespace Process::testing
