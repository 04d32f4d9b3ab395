// A burning birch in a real window: the tree before the fire, then the same view a second after the
// player lit it, with the orange glow, the rising sparks and the bolt of lightning still in the sky.
// Set WILDMERE_TEST_PICTURES to a folder to keep the pictures for a look.
#include "ScreenshotWindow.h"
#include "SimulationStep.h"
#include "TreeGameState.h"
#include "entities/terrain/Fire.h"
#include "entities/terrain/PlacingWorld.h"
#include "entities/trees/TreeDrawTestWorld.h"
#include "view/CameraInput.h"
#include "view/TreeGameRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Process::testing {
namespace {

// Pixels clearly warmer than the sky and the leaves: much more red than blue.
std::size_t FieryPixels(const Testing::Picture& picture) {
    std::size_t count = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const unsigned char* p = picture.at(x, y);
            count += p[0] > 200 && p[0] > p[2] + 80;
        }
    return count;
}

TEST(FireScreenshot, ABurningTreeGlowsThrowsSparksAndIsStruckByLightning) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    TreeDrawTestWorld world;
    TreeGameState& state = world.game();
    world.plant(EntityType::Birch, vec2(0.0f, 0.0f));
    world.growYears(1.0f);
    state.showMainMenu = false;
    state.world.balancePoints = 100000;
    const Branch& stem = world.tree(EntityType::Birch, 0).stem();
    const vec2 point = stem.targetPath.pointAtDistance(stem.length * 0.7f);
    world.lookAt(vec2(point.x, point.y - 150.0f), 0.8f);
    TreeGameRenderer renderer;

    Testing::ScreenshotWindow window;
    ASSERT_TRUE(window.run(4, [&](int frame) {
        if (frame == 2) {
            Arm(state, EntityType::Fire);
            ClickSound sound = ClickSound::None;
            ASSERT_TRUE(HitTestWorld(point, state, false, sound)); // the player's click
            EXPECT_EQ(sound, ClickSound::Normal);
            ProcessAllPendingDeletions(state);
            world.run(50); // the glow has risen and the bolt is still there
        }
        renderer.render(state);
        if (frame == 1) window.shoot("fire_before.png");
        if (frame == 3) window.shoot("fire_burning.png");
    }));
    const Testing::Picture& before = window.picture("fire_before.png");
    const Testing::Picture& burning = window.picture("fire_burning.png");
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(burning.empty());
    EXPECT_GT(world.count(EntityType::FireParticle), 20);
    EXPECT_GT(Testing::ChangedShare(before, burning), 0.2) << "the flash brightens the whole view";
    EXPECT_GT(FieryPixels(burning), FieryPixels(before)) << "orange sparks";
    EXPECT_GT(Testing::BrightPixels(burning, 250), Testing::BrightPixels(before, 250) + 2000)
        << "the glow and the bolt";
}

} // namespace
} // namespace Process::testing
