// The wild boar through the real step: a click (or, within its allowance and away from water, plants
// under its head) makes it lower its snout and root up every plant within reach of its nose, each paid
// once at its worth of the moment, plus the bonus once; a rooting boar takes no click; it reads back the
// same from a save in any action.
#include "entities/mammals/BeaverBoarTestWorld.h"

#include "entities/smallplants/TallGrass.h"
#include "entities/trees/TreeSaving.h"
#include "model/EntityInfo.h"

namespace Process {
namespace {

using testing::BeaverBoarWorld;
using T = EntityType;

vec2 ClickPointOf(const WildBoar& b) {
    return b.position - vec2(0.0f, 20.0f);
}

vec2 NoseOf(const WildBoar& b) {
    return b.mesh.posedPosition(b.animator._noseJointI);
}

int WorthOf(BeaverBoarWorld& w, EntityType type) {
    const EntityInfo& info = w.infoOf(type);
    return info.currentCost(w.game().settings.evolutions) / std::max(info.countPerPlacement, 1);
}

TallGrassLeaf& GrassAt(BeaverBoarWorld& w, float x) {
    TallGrassLeaf& leaf = w.container(T::TallGrass).addEntity<TallGrassLeaf>();
    leaf.position = vec2(x, w.ground().path.pointAtX(x).y);
    return leaf;
}

// Where the nose of a boar put at x facing east and clicked at once is when it starts eating (the
// world is the same every time, so a second world sees it there too).
vec2 NoseWhenRooting(float x) {
    BeaverBoarWorld w;
    WildBoar& b = w.putBoar(x, 1.0f);
    EXPECT_TRUE(b.onClick(w.game(), ClickPointOf(b), false));
    EXPECT_TRUE(w.stepUntil([&] { return w.boar().animator.action() == WildBoarAction::Eating; }, 120));
    return NoseOf(w.boar());
}

TEST(WildBoarTest, AClickedBoarRootsUpTheGrassAndFlowersAtItsNoseAndIsPaidOncePerPlant) {
    BeaverBoarWorld w;
    w.infoOf(T::TallGrass).dynamicInfo.unlockedCount = 40;
    w.infoOf(T::Poppy).dynamicInfo.unlockedCount = 10;
    const vec2 nose = NoseWhenRooting(-600.0f);
    EXPECT_LT(w.ground().path.pointAtX(nose.x).y - nose.y, 40.0f) << "the snout comes down to the ground";
    const float noseX = nose.x;
    WildBoar& b = w.putBoar(-600.0f, 1.0f);
    GrassAt(w, noseX);
    GrassAt(w, noseX - 10.0f);
    ASSERT_TRUE(w.spawnOnGround(T::Poppy, noseX + 8.0f));
    GrassAt(w, noseX + 200.0f); // out of reach
    const int grass = w.count(T::TallGrass);
    const int poppies = w.count(T::Poppy);
    const int grassWorth = WorthOf(w, T::TallGrass);
    const int poppyWorth = WorthOf(w, T::Poppy);
    const int before = w.points();

    ASSERT_TRUE(b.onClick(w.game(), ClickPointOf(b), false));
    EXPECT_EQ(w.boarInfo().dynamicInfo.autoAbilitiesTriggeredThisYear, 0) << "a click uses no allowance";
    const float x = w.boar().position.x;
    ASSERT_TRUE(w.stepUntil([&] { return w.boar().animator.action() == WildBoarAction::Eating; }, 120));
    w.step();
    EXPECT_EQ(w.count(T::TallGrass), grass - 2);
    EXPECT_EQ(w.count(T::Poppy), poppies - 1);
    // The second tuft is paid at the worth left after the first went.
    const int secondGrass = WorthOf(w, T::TallGrass);
    EXPECT_LE(secondGrass, grassWorth);
    const int paid = w.points() - before;
    EXPECT_GE(paid, grassWorth + poppyWorth + 100);
    EXPECT_LE(paid, 2 * grassWorth + poppyWorth + 100);
    EXPECT_FALSE(w.boar().onClick(w.game(), ClickPointOf(w.boar()), true)) << "a rooting boar takes no click";

    ASSERT_TRUE(w.stepUntil([&] { return w.boar().animator.action() == WildBoarAction::MoveForwards; }, 300));
    EXPECT_NEAR(w.boar().position.x, x, 0.5f) << "it stood while it rooted";
    EXPECT_EQ(w.points() - before, paid) << "one rooting pays once";
    w.run(30);
    EXPECT_GT(w.boar().position.x, x + 20.0f) << "and walks on by itself";
}

TEST(WildBoarTest, APlantSomeoneElseHasAlreadyTakenIsNeitherPaidNorCounted) {
    BeaverBoarWorld w;
    w.infoOf(T::TallGrass).dynamicInfo.unlockedCount = 40;
    WildBoar& b = w.putBoar(-600.0f, 1.0f);
    // Both tufts right at its nose, wherever that is.
    w.container(T::TallGrass).addEntity<TallGrassLeaf>().position = NoseOf(b);
    TallGrassLeaf& taken = w.container(T::TallGrass).addEntity<TallGrassLeaf>();
    taken.position = NoseOf(b) + vec2(3.0f, 0.0f);
    // Taken in this step before the boar's turn: it is marked and still in its place.
    ASSERT_TRUE(MarkForRemoval(w.game(), T::TallGrass, taken));
    const int unlocked = w.infoOf(T::TallGrass).dynamicInfo.unlockedCount;
    const int worth = WorthOf(w, T::TallGrass);
    const int before = w.points();
    WildBoar& boar = w.boar();
    boar.animator.setAction(WildBoarAction::Eating);
    boar.hasAte = false;
    boar.update(w.game());
    EXPECT_EQ(w.points() - before, worth + 100);
    EXPECT_EQ(w.infoOf(T::TallGrass).dynamicInfo.unlockedCount, unlocked - 1);
    EXPECT_EQ(w.count(T::TallGrass), 0);
}

TEST(WildBoarTest, ItsAllowanceRootsByItselfOnlyAwayFromWater) {
    struct Case {
        float x;
        int allowance;
        bool roots;
    };
    // x = 1100 is out in the lake, where it swims.
    for (const Case c : {Case{-600.0f, 1, true}, Case{-600.0f, 0, false}, Case{1100.0f, 1, false}}) {
        BeaverBoarWorld w;
        w.boarInfo().dynamicInfo.autoAbilitiesPerYear = c.allowance;
        WildBoar& b = w.putBoar(c.x, 1.0f);
        for (float dx = -400.0f; dx <= 400.0f; dx += 10.0f)
            GrassAt(w, b.position.x + dx);
        w.game().world.t = 10.0f; // its last search long past
        const bool rooted = w.stepUntil([&] { return w.boar().isRooting(); }, 240);
        EXPECT_EQ(rooted, c.roots) << c.x << " " << c.allowance;
        EXPECT_EQ(w.boarInfo().dynamicInfo.autoAbilitiesTriggeredThisYear, c.roots ? 1 : 0);
    }
}

TEST(WildBoarTest, TheEraserTakesAWalkingBoarOnceButNotARootingOne) {
    BeaverBoarWorld w;
    w.putBoar(-600.0f, 1.0f);
    w.putBoar(-1600.0f, 1.0f);
    ASSERT_TRUE(w.boar(1).onClick(w.game(), ClickPointOf(w.boar(1)), false));
    w.step();
    ASSERT_TRUE(w.boar(1).isRooting());
    const auto& tools = w.game().parameters.toolParameters();
    for (std::size_t i = 0; i < tools.size(); ++i)
        if (tools[i]->type == T::Eraser) w.game().world.selectedToolIndex = static_cast<int32_t>(i);
    ASSERT_TRUE(w.game().isEraserSelected());
    w.boarInfo().dynamicInfo.unlockedCount = 2;
    EXPECT_FALSE(w.boar(1).onClick(w.game(), ClickPointOf(w.boar(1)), false));
    // A click 900 × its scale beside it still reaches it.
    const vec2 beside = ClickPointOf(w.boar(0)) + vec2(900.0f * w.boar(0).scale, 0.0f);
    EXPECT_TRUE(w.boar(0).onClick(w.game(), beside, false));
    EXPECT_TRUE(w.boar(0).onClick(w.game(), beside, false));
    EXPECT_EQ(w.boarInfo().dynamicInfo.unlockedCount, 1) << "counted once";
    w.step();
    EXPECT_EQ(w.count(T::WildBoar), 1);
}

TEST(WildBoarTest, BoarsWalkingAndRootingReadBackTheSame) {
    BeaverBoarWorld first;
    first.putBoar(-1600.0f, -1.0f);
    WildBoar& rooting = first.putBoar(-600.0f, 1.0f);
    ASSERT_TRUE(rooting.onClick(first.game(), ClickPointOf(rooting), false));
    first.run(20);
    ASSERT_TRUE(first.boar(1).isRooting());
    first.game().world.targetT = first.game().world.t;
    const std::string saved = testing::SavedWorldText(first);

    BeaverBoarWorld second;
    ASSERT_EQ(testing::ReadWorldText(second, saved), "");
    second.game().world.targetT = second.game().world.t;
    EXPECT_EQ(testing::FirstDifference(testing::SavedWorldText(second), saved), "");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(second.boar(i).mesh, first.boar(i).mesh);
        EXPECT_EQ(second.boar(i).animator._action, first.boar(i).animator._action);
    }
    first.run(120);
    second.run(120);
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(second.boar(i).position.x, first.boar(i).position.x, 0.5f) << i;
}

} // namespace
} // namespace Process
