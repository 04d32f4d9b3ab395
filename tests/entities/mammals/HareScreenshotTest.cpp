// A hare swimming across a lake in a real window, lived through the game's own step: its feet 12 under
// the surface, its back, head and ears stand above the water. The PNG is kept for a person to look at
// when WILDMERE_TEST_PICTURES names a folder.
#include "ScreenshotWindow.h"
#include "entities/mammals/Hare.h"
#include "entities/mammals/MammalTestWorld.h"
#include "view/TreeGameRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Process::testing {
namespace {

using T = EntityType;

constexpr vec2 kWindowSize(1280.0f, 800.0f);
const vec2 kCamera(0.0f, -20.0f);
constexpr float kZoom = 3.0f;

// The hare's brown coat: warmer and lighter than the ground, not the sky's or the water's blue.
bool IsCoat(const unsigned char* p) {
    return p[0] > 110 && p[0] > p[2] + 35 && p[1] > p[2];
}

TEST(HareScreenshot, ASwimmingHareKeepsItsBackHeadAndEarsAboveTheWater) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    MammalTestWorld world;
    TreeGameState& s = world.game();
    // A lake 200 deep from x -700 to 700, its bed level at 200 between its shores.
    std::vector<vec2> valley;
    for (float x = -4000.0f; x <= 4000.0f; x += 200.0f)
        valley.push_back(vec2(x, std::abs(x) < 700.0f ? 200.0f : 0.0f));
    world.setGroundPoints(valley);
    world.addWater(-700.0f, 700.0f, 0.0f, 200.0f);
    EntityInfo& info = world.infoOf(T::Hare);
    info.dynamicInfo.habitatEdgeWest = -3000.0f;
    info.dynamicInfo.habitatEdgeEast = 3000.0f;
    s.world.cameraCenter = vec2(-60.0f, 0.0f);
    ASSERT_TRUE(Hare::Spawn(s, true, vec2(0.0f), 0.0f));
    Hare& hare = world.container(T::Hare).last<Hare>();
    hare.directionX = 1.0f;
    hare.setPosition(s, vec2(-60.0f, 40.0f));
    world.run(30);
    ASSERT_TRUE(world.container(T::Hare).last<Hare>().isUnderwater);
    const vec2 at = world.container(T::Hare).last<Hare>().position;
    EXPECT_NEAR(at.y, 12.0f, 0.01f);

    s.showMainMenu = false;
    s.settings.disableBPAndWarningPopups = true;
    world.useTextTable();
    world.setView(kWindowSize);
    world.lookAt(vec2(at.x, kCamera.y), kZoom);
    TreeGameRenderer renderer;
    Testing::ScreenshotWindow window{ivec2(kWindowSize)};
    ASSERT_TRUE(window.run(2, [&](int frame) {
        renderer.render(s);
        if (frame == 1) window.shoot("hare_swimming.png");
    }));
    const Testing::Picture& picture = window.picture("hare_swimming.png");
    ASSERT_FALSE(picture.empty());
    // Above the surface (y 0 in the world) and below it, within the hare's width.
    const float surface = s.worldToScreen(vec2(at.x, 0.0f)).y;
    int above = 0;
    for (int y = 0; y < static_cast<int>(surface) - 2; ++y)
        for (int x = 440; x < 840; ++x)
            above += IsCoat(picture.at(x, y)) ? 1 : 0;
    EXPECT_GT(above, 1500) << "the hare shows above the water, its surface at " << surface;
}

} // namespace
} // namespace Process::testing
