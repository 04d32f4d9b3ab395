// A small forest with fly agarics and chanterelles in a real window: from above with nothing picked,
// with one mushroom's network highlighted, and with the underground shown, where the threads run
// between the roots of the trees and the groundwater. The PNGs are kept for a person to look at when
// WILDMERE_TEST_PICTURES names a folder.
#include "ScreenshotWindow.h"
#include "entities/fungi/FungiTestWorld.h"
#include "view/SeasonColors.h"
#include "view/TreeGameRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Process::testing {
namespace {

TEST(FungiScreenshot, ThreadsLinkTheRootsUnderTheMushrooms) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    FungiTestWorld world;
    for (const float x : {-420.0f, 0.0f, 420.0f})
        world.plant(x == 0.0f ? EntityType::Spruce : EntityType::Birch, vec2(x, 0.0f));
    world.addGroundwater(vec2(-210.0f, 230.0f), 55.0f);
    world.runYears(0.15f); // roots first, so the threads find them
    const uint64_t firstMycelium = world.container(EntityType::Mycelium).nextEntityId();
    world.spawnFlyAgaric(vec2(-200.0f, 0.0f));
    world.spawnFlyAgaric(vec2(230.0f, 0.0f));
    for (const float x : {-40.0f, -15.0f, 10.0f, 560.0f, 585.0f})
        world.spawnChanterelle(vec2(x, 0.0f));
    world.run(60 * 30);

    TreeGameState& state = world.game();
    state.showMainMenu = false;
    state.yearPhase = 0.6f;
    UpdateSeasonColors(state);
    world.lookAt(vec2(80.0f, 60.0f), 1.1f);
    int linkedTrees = 0;
    for (const Mycelium& m : world.game().world.entityVector<Mycelium>(EntityType::Mycelium))
        for (const EntityNeighbor& n : m.neighbors.entries)
            linkedTrees += isTreeType(n.entityType);
    EXPECT_GE(linkedTrees, 2) << "the threads reached tree roots";

    TreeGameRenderer renderer;
    Testing::ScreenshotWindow window;
    const char* const shots[] = {"fungi_surface.png", "fungi_highlighted.png", "fungi_underground.png"};
    ASSERT_TRUE(window.run(6, [&](int frame) {
        const int shot = frame / 2;
        state.highlightedEntities.clear();
        state.hoveredType = EntityType::None;
        state.pointerBelowGround = shot == 2;
        if (shot == 1) {
            FlyAgaric& agaric = world.container(EntityType::FlyAgaric).at<FlyAgaric>(0);
            EXPECT_TRUE(agaric.onClick(state, agaric.stem.nodes[1].position, true));
            EXPECT_TRUE(state.highlightedEntities.count({EntityType::Mycelium, firstMycelium}));
        }
        renderer.render(state);
        if (frame % 2 == 1) window.shoot(shots[shot]);
    }));

    const Testing::Picture& surface = window.picture(shots[0]);
    const Testing::Picture& highlighted = window.picture(shots[1]);
    const Testing::Picture& underground = window.picture(shots[2]);
    ASSERT_FALSE(surface.empty());
    EXPECT_GT(Testing::DistinctShare(surface), 1.0 / 100) << "not one flat colour";
    EXPECT_GT(Testing::ChangedShare(surface, highlighted), 1.0 / 1000) << "the picked network shows";
    // Every mushroom here shares one network, so the picked one lights up all the threads the
    // underground view shows; only the view's own roots and the hovered mushroom tell them apart.
    EXPECT_GT(Testing::ChangedShare(surface, underground), 1.0 / 100) << "the threads show below";
}

} // namespace
} // namespace Process::testing
