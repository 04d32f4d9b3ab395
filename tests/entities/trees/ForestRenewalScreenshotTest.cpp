// The forest renewing itself in a real window: seeds drifting in the air over a small stand, a broken
// stem lying on the ground with bracket fungi on it, and a hole in a standing stem. The picture with
// the seeds in the air differs from the same view once they have gone. The PNGs are kept for a person
// to look at when WILDMERE_TEST_PICTURES names a folder.
#include "ScreenshotWindow.h"
#include "TreeGameState.h"
#include "entities/fungi/BracketFungi.h"
#include "entities/trees/FallenTrunk.h"
#include "entities/trees/FallingBranch.h"
#include "entities/trees/FlyingSeed.h"
#include "entities/trees/TreeDrawTestWorld.h"
#include "entities/trees/TreeHole.h"
#include "view/TreeGameRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Process::testing {
namespace {

constexpr vec2 kWindowSize(1280.0f, 800.0f);

TEST(ForestRenewalScreenshot, SeedsInTheAirAndAFallenTrunkShow) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    Tree::nextUpdateBucket = 0;
    TreeDrawTestWorld world;
    TreeGameState& state = world.game();
    state.showMainMenu = false;
    world.plant(EntityType::Birch, vec2(-500.0f, 0.0f));
    world.plant(EntityType::Oak, vec2(600.0f, 0.0f));
    world.growYears(1.5f);

    // A stem of 400 to lie on the ground, thick enough for fungi.
    Tree& fallen = world.plant(EntityType::Beech, vec2(0.0f));
    TreeTestWorld::SetPath(fallen.stem(), {vec2(0.0f), vec2(0.0f, -100.0f), vec2(10.0f, -250.0f),
                                           vec2(20.0f, -400.0f), vec2(30.0f, -500.0f)});
    fallen.stem().widthToLength = 0.08f;
    const uint64_t trunkId = fallen.breakBranch(state, fallen.stem(), 1, false);
    ASSERT_NE(trunkId, 0u);
    world.settle();
    world.run(60 * 6);
    const FallingBranch& trunkWood = world.container(EntityType::FallingBranch).at<FallingBranch>(0);
    ASSERT_TRUE(trunkWood.isResting());
    for (const float offset : {40.0f, 120.0f, 190.0f}) {
        // A touch west of the wood, so the fungus stands out on its upper side.
        const vec2 on = trunkWood.branch.targetPath.pointAtDistance(offset) - vec2(2.0f, 8.0f);
        ASSERT_TRUE(PlaceBracketFungi(state, on, EntityType::FallenTrunk, trunkId, 0, offset, false));
    }

    Tree& birch = world.tree(EntityType::Birch, 0);
    TreeHole& hole = world.container(EntityType::TreeHole).addEntity<TreeHole>();
    hole.treeEntityType = EntityType::Birch;
    hole.treeEntityId = birch.treeId;
    hole.targetBranchId = birch.treeBranches.idOfEntityAtIndex(0);
    hole.targetBranchOffset = 0.3f * birch.stem().length;
    hole.holeNormalizedPositionX = 0.5f;
    hole.generateOutline(state);
    world.run(60 * 5); // the fungi grow to their size

    EntityVectorV2& flying = world.container(EntityType::FlyingSeed);
    for (int i = 0; i < 60; ++i) {
        const EntityType species = i % 2 == 0 ? EntityType::Birch : EntityType::Maple;
        const vec2 at(-900.0f + 30.0f * static_cast<float>(i),
                      -250.0f - 9.0f * static_cast<float>(i % 13) * 5.0f);
        flying.addEntity<FlyingSeed>(species, at, state).size *= 2.0f;
    }
    world.run(60);
    ASSERT_EQ(world.count(EntityType::BracketFungi), 3);
    world.setSeason(0.6f, 0.0f);

    TreeGameRenderer renderer;
    Testing::ScreenshotWindow window{ivec2(kWindowSize)};
    ASSERT_TRUE(window.run(4, [&](int frame) {
        if (frame == 2) flying.clear<FlyingSeed>();
        state.viewSize = kWindowSize;
        world.lookAt(vec2(150.0f, -220.0f), 0.9f);
        renderer.render(state);
        if (frame == 1) window.shoot("renewal_seeds_and_trunk.png");
        if (frame == 3) window.shoot("renewal_after_seeds.png");
    }));
    const Testing::Picture& withSeeds = window.picture("renewal_seeds_and_trunk.png");
    const Testing::Picture& without = window.picture("renewal_after_seeds.png");
    ASSERT_FALSE(withSeeds.empty());
    EXPECT_GT(Testing::DistinctShare(withSeeds), 1.0 / 100) << "not one flat colour";
    EXPECT_GT(Testing::ChangedShare(withSeeds, without), 1.0 / 2000) << "the seeds in the air show";
}

} // namespace
} // namespace Process::testing
