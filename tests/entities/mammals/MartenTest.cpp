// The marten: it climbs a tree that holds a squirrel, up the stem and along the branch, catches it and
// drops back to the ground; it climbs by itself only within its yearly allowance, at once when clicked
// near such a tree, and says why when there is none; it falls when dropped; it eats landed eggs; and it
// reads back the same from a save in every state.
#include "entities/mammals/MustelidTestWorld.h"

#include "entities/AnimalKit.h"
#include "entities/interface/HoveringText.h"
#include "entities/trees/TreeSaving.h"

namespace Process {
namespace {

using testing::MustelidWorld;
using MartenState = Marten::State;
using T = EntityType;

TEST(MartenTest, ClimbsTheStemAndTheSideBranchToASquirrelCatchesItAndDropsBackToTheGround) {
    MustelidWorld w;
    Tree& birch = w.birchWithBranch(0.0f, -300.0f, 600.0f);
    w.squirrelOnBranch(birch, 400.0f);
    w.martenInfo().dynamicInfo.autoAbilitiesPerYear = 4;
    Marten& m = w.putMarten(-200.0f, 1.0f);
    const int before = w.points();
    const int worth = w.game().parameters.animals.squirrel.info.currentCost(w.game().settings.evolutions);

    ASSERT_TRUE(w.stepUntil([&] { return w.marten().state == MartenState::ClimbingTree; }));
    EXPECT_EQ(w.martenInfo().dynamicInfo.autoAbilitiesTriggeredThisYear, 1) << "one hunt of the allowance";
    EXPECT_NEAR(w.marten().position.x, 0.0f, 1.0f) << "it starts at the foot of the stem";
    float highest = 0.0f;
    float farthest = -1000.0f;
    ASSERT_TRUE(w.stepUntil([&] {
        highest = std::min(highest, w.marten().position.y);
        farthest = std::max(farthest, w.marten().position.x);
        return w.count(T::Squirrel) == 0;
    }));
    EXPECT_NEAR(highest, -300.0f, 5.0f) << "up the stem to the side branch, no higher";
    EXPECT_GT(farthest, 300.0f) << "out along the branch toward the squirrel";
    EXPECT_EQ(w.points() - before, HuntingAward(worth, 20.0f, w.game().settings));
    ASSERT_TRUE(w.stepUntil([&] { return w.marten().state == MartenState::WalkingOnGround; }));
    EXPECT_NEAR(w.marten().position.y, 0.0f, 2.0f) << "back on the ground";
    (void)m;
}

TEST(MartenTest, WithoutAllowanceItWalksPastAndAClickNearTheTreeSendsItUpWithoutUsingTheAllowance) {
    MustelidWorld w;
    Tree& birch = w.birchWithBranch(0.0f, -300.0f, 600.0f);
    w.squirrelOnBranch(birch, 400.0f);
    w.putMarten(-100.0f, 1.0f);
    bool climbed = false;
    ASSERT_TRUE(w.stepUntil([&] {
        climbed = climbed || w.marten().state != MartenState::WalkingOnGround;
        return w.marten().position.x > 30.0f;
    }));
    EXPECT_FALSE(climbed) << "no hunts bought: it walks past the stem";

    Marten& m = w.marten();
    m.update(w.game());
    const vec2 inside = (m.boundsMin + m.boundsMax) * 0.5f;
    ASSERT_TRUE(m.onClick(w.game(), inside, true));
    ASSERT_TRUE(m.onClick(w.game(), inside, false));
    EXPECT_EQ(m.state, MartenState::ClimbingTree) << "within 80 of the tree";
    EXPECT_EQ(w.martenInfo().dynamicInfo.autoAbilitiesTriggeredThisYear, 0);
    EXPECT_EQ(m.targetEntityType, T::Squirrel);
}

TEST(MartenTest, AClickFarFromAnyTreeWithPreyShowsTheWarningAboveTheClickAndChangesNothing) {
    MustelidWorld w;
    w.useTextTable();
    Tree& birch = w.birchWithBranch(0.0f, -300.0f, 600.0f);
    (void)birch; // a tree without prey
    Marten& m = w.putMarten(-60.0f, 1.0f);
    m.update(w.game());
    const vec2 inside = (m.boundsMin + m.boundsMax) * 0.5f;
    const int texts = w.hoveringTexts();
    ASSERT_TRUE(m.onClick(w.game(), inside, false));
    EXPECT_EQ(m.state, MartenState::WalkingOnGround);
    ASSERT_EQ(w.hoveringTexts(), texts + 1);
    const HoveringText& warning = w.container(T::HoveringText).last<HoveringText>();
    EXPECT_STREQ(warning.text.data(), w.game().localization.text("must_be_close_to_tree_with_prey"));
    EXPECT_NE(std::string(warning.text.data()), "must_be_close_to_tree_with_prey") << "the text, not its key";
    // Where a warning shown 30 above the click starts (the text is centred over its point).
    const vec2 anchor = warning.anchor;
    const std::string shown = warning.text.data(); // the container may move as the next text comes
    ShowWarningText(w.game(), shown, vec2(inside.x, inside.y - 30.0f));
    EXPECT_NEAR(anchor.y, w.container(T::HoveringText).last<HoveringText>().anchor.y, 0.01f);
    EXPECT_NEAR(anchor.x, w.container(T::HoveringText).last<HoveringText>().anchor.x, 0.01f);
}

TEST(MartenTest, DroppedInMidAirItFallsAndWalksOnFromTheGroundBelow) {
    MustelidWorld w;
    Marten& m = w.putMarten(0.0f, -1.0f);
    m.setPosition(w.game(), vec2(500.0f, -700.0f));
    EXPECT_EQ(m.state, MartenState::Jumping);
    ASSERT_TRUE(w.stepUntil([&] { return w.marten().state == MartenState::WalkingOnGround; }));
    EXPECT_NEAR(w.marten().position.y, 0.0f, 2.0f);
    const float x = w.marten().position.x;
    w.run(60);
    EXPECT_LT(w.marten().position.x, x - 50.0f) << "it walks on the way it faced";
}

TEST(MartenTest, EatsTheLandedEggsItMeetsButNotAFallingOne) {
    MustelidWorld w;
    Marten& m = w.putMarten(0.0f, 1.0f);
    m.update(w.game());
    const float middle = (m.boundsMin.y + m.boundsMax.y) * 0.5f;
    w.landedEgg(40.0f, 30.0f);
    w.landedEgg(50.0f, 30.0f);
    // Thrown up through the marten's middle: it is still in the air at the first egg searches.
    Egg& falling = w.landedEgg(45.0f, 30.0f);
    falling.hasLanded = false;
    falling.position.y = middle;
    falling.velocity = vec2(0.0f, -200.0f);
    const int before = w.points();
    ASSERT_TRUE(w.stepUntil([&] { return w.points() != before; }));
    w.run(1); // the marks of the eaten eggs are applied after the step's update pass
    ASSERT_EQ(w.count(T::Egg), 1);
    EXPECT_FALSE(w.container(T::Egg).at<Egg>(0).hasLanded) << "the egg in the air is left";
    EXPECT_EQ(w.points() - before, 60) << "each egg its own worth";
}

std::string SaveWorld(MustelidWorld& world) {
    world.game().world.targetT = world.game().world.t; // set by a level's start, not read from the save
    return testing::SavedWorldText(world);
}

TEST(MartenTest, ReadsBackTheSameWalkingClimbingFallingAndCarried) {
    MustelidWorld first;
    first.bindCaptors();
    Tree& birch = first.birchWithBranch(0.0f, -300.0f, 600.0f);
    first.squirrelOnBranch(birch, 400.0f);
    first.putMarten(-1500.0f, 1.0f); // walks
    first.putMarten(1500.0f, -1.0f); // falls
    first.putMarten(-40.0f, 1.0f);   // climbs
    first.putMarten(2500.0f, 1.0f);  // carried
    first.run(30);
    first.marten(1).setPosition(first.game(), vec2(1500.0f, -900.0f));
    Marten& climber = first.marten(2);
    climber.update(first.game());
    ASSERT_TRUE(climber.onClick(first.game(), (climber.boundsMin + climber.boundsMax) * 0.5f, false));
    const uint64_t owl = first.addCaptor(T::Owl, vec2(2500.0f, -600.0f));
    first.marten(3).setHunter(first.game(), T::Owl, owl);
    first.run(20);
    ASSERT_EQ(first.marten(1).state, MartenState::Jumping);
    ASSERT_EQ(first.marten(2).state, MartenState::ClimbingTree);
    ASSERT_EQ(first.marten(3).state, MartenState::Captured);
    const std::string saved = SaveWorld(first);
    const std::string martens = testing::SavedContainerText(first, T::Marten);

    MustelidWorld second;
    second.bindCaptors();
    ASSERT_EQ(testing::ReadWorldText(second, saved), "");
    // The martens themselves; the set-up's tree measures its light afresh when read, as every tree does.
    EXPECT_EQ(testing::FirstDifference(testing::SavedContainerText(second, T::Marten), martens), "");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(second.marten(i).state, first.marten(i).state);
        EXPECT_EQ(second.marten(i).mesh, first.marten(i).mesh);
    }
    first.run(30);
    second.run(30);
    EXPECT_NEAR(second.marten(2).position.y, first.marten(2).position.y, 0.5f) << "the climber climbs on alike";
}

} // namespace
} // namespace Process
