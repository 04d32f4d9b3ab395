// The badger: beside a hill it digs a den, walking level into the hill, clearing the stones it meets
// (500 each), eating the roots in its way (silently) and throwing dirt, turns at the den's end and walks
// out; the den is drawn as a filled outline only while its front is inside the hill and its floor meets
// the hill's face, and while it digs in view the ground opens to show what lies below. By itself it
// tries for a den every four seconds and nowhere else. On flat ground a click says why nothing happens;
// a digging badger takes no click; and it reads back the same from a save, digging or not.
#include "entities/mammals/MustelidTestWorld.h"

#include "TestPaths.h"
#include "audio/AudioManager.h"
#include "entities/interface/HoveringText.h"
#include "entities/terrain/Stone.h"
#include "entities/trees/TreeSaving.h"
#include "view/DrawState.h"
#include "view/TreeGameRenderer.h"
#include "widgets/HeadlessGui.h"

namespace Process {
namespace {

using testing::MustelidWorld;
using T = EntityType;

vec2 ClickPointOf(const Badger& b) {
    return b.position - vec2(0.0f, 50.0f);
}

// The vertices the badger's den adds to the frame's draw list.
int DenVertices(MustelidWorld& w, const Badger& b) {
    ImDrawList* drawList = ImGui::GetBackgroundDrawList();
    const int before = drawList->VtxBuffer.Size;
    b.renderDen(DrawState(w.game()), drawList);
    return drawList->VtxBuffer.Size - before;
}

// Flat at 0 to x 200, a shallow hollow at the hill's foot (20 down at 400), then the hill: 300 up at
// 600 and level at -600 beyond. A den dug from the hollow's slope has a floor that leaves the hill's face.
void HillWithAHollowAtItsFoot(MustelidWorld& w) {
    w.groundOf([](float x) {
        return x <= 200.0f ? 0.0f : x <= 400.0f ? 20.0f : x <= 600.0f ? -300.0f : -600.0f;
    });
}

TEST(BadgerTest, DigsADenIntoAHillClearingAStoneEatingARootAndWalksBackOut) {
    testing::HeadlessGui gui;
    MustelidWorld w;
    HillWithAHollowAtItsFoot(w);
    w.lookAt(vec2(600.0f, -200.0f), 0.5f);
    Stone& stone = w.addStone(vec2(620.0f, -40.0f), 20.0f, true);
    (void)stone;
    // A birch on the hill with one root straight down through the den's way.
    Tree& birch = w.plant(T::Birch, vec2(760.0f, -600.0f));
    testing::TreeTestWorld::AddBranch(birch, birch.rootBranches, 0, {vec2(760.0f, -590.0f), vec2(760.0f, 100.0f)});
    const int roots = birch.rootBranches.size();
    const int stones = w.count(T::Stone);
    Badger& b = w.putBadger(300.0f, 1.0f);
    b.update(w.game());
    const int before = w.points();

    ASSERT_TRUE(b.onClick(w.game(), ClickPointOf(b), false));
    ASSERT_TRUE(w.badger().isDigging()) << "a hill rises 230 ahead";
    EXPECT_EQ(w.badgerInfo().dynamicInfo.autoAbilitiesTriggeredThisYear, 0) << "a click uses no allowance";
    const float digY = w.badger().animator.digY;
    const float denEnd = w.badger().denPositionX;
    const float entrance = w.badger().digStartPositionX;
    EXPECT_NEAR(entrance, 300.0f, 5.0f);
    EXPECT_GT(denEnd, 300.0f + 600.0f - 1.0f);
    EXPECT_EQ(DenVertices(w, w.badger()), 0) << "not drawn before its front is inside the hill";

    int drawnInside = 0;
    bool dirt = false;
    float deepest = 0.0f;
    ASSERT_TRUE(w.stepUntil([&] {
        const Badger& d = w.badger();
        if (d.isDigging() && d.position.x > 520.0f) drawnInside = std::max(drawnInside, DenVertices(w, d));
        dirt = dirt || w.count(T::DirtParticle) > 0;
        if (d.isDigging()) EXPECT_NEAR(d.position.y, digY, 0.5f) << "level through the hill";
        deepest = std::max(deepest, d.position.x);
        return d.isReturningFromDen;
    }));
    EXPECT_GT(drawnInside, 6) << "a filled outline while inside";
    EXPECT_TRUE(dirt);
    EXPECT_GE(deepest, denEnd - 1.0f);
    EXPECT_EQ(w.count(T::Stone), stones - 1);
    EXPECT_LT(w.tree(T::Birch, 0).rootBranches.size(), roots) << "the root in its way is eaten";
    EXPECT_GE(w.points() - before, 500 + 100) << "the stone's 500 and at least one root's points";

    ASSERT_TRUE(w.stepUntil([&] { return !w.badger().isDigging(); }));
    EXPECT_LE(w.badger().position.x, entrance) << "out at the entrance";
    EXPECT_GT(w.badger().position.x, entrance - 10.0f) << "and no further than a step";
    EXPECT_EQ(DenVertices(w, w.badger()), 0) << "the den is gone";
    const float x = w.badger().position.x;
    w.run(30);
    EXPECT_LT(w.badger().position.x, x - 30.0f) << "it walks on, west, on the ground";
    EXPECT_NEAR(w.badger().position.y, w.ground().path.pointAtX(w.badger().position.x).y, 2.0f);
}

// The den's outline runs from where its roof leaves the hill to where its floor does; a floor that only
// grazes level ground before the hill meets no face, and the den is not drawn.
TEST(BadgerTest, ADenWhoseFloorMeetsNoHillFaceIsNotDrawn) {
    testing::HeadlessGui gui;
    MustelidWorld w;
    w.hillEastOf(400.0f);
    w.lookAt(vec2(600.0f, -200.0f), 0.5f);
    Badger& b = w.putBadger(300.0f, 1.0f);
    b.update(w.game());
    ASSERT_TRUE(b.onClick(w.game(), ClickPointOf(b), false));
    int drawn = 0;
    ASSERT_TRUE(w.stepUntil([&] {
        drawn = std::max(drawn, DenVertices(w, w.badger()));
        return w.badger().isReturningFromDen;
    }));
    EXPECT_EQ(drawn, 0);
}

// While a badger digs in view the ground opens (roots, mycelium, stones and water below the surface);
// a digging badger out of view, or a walking one in view, leaves it closed.
TEST(BadgerTest, ADiggingBadgerInViewOpensTheGroundBelow) {
    MustelidWorld w;
    w.hillEastOf(400.0f);
    w.lookAt(vec2(300.0f, -100.0f), 0.5f);
    Badger& b = w.putBadger(300.0f, 1.0f);
    b.update(w.game());
    EXPECT_FALSE(UndergroundViewOn(w.game())) << "walking";
    ASSERT_TRUE(b.onClick(w.game(), ClickPointOf(b), false));
    w.step();
    ASSERT_TRUE(w.badger().isDigging());
    EXPECT_TRUE(UndergroundViewOn(w.game()));
    w.lookAt(vec2(-3000.0f, -100.0f), 0.5f);
    EXPECT_FALSE(UndergroundViewOn(w.game())) << "out of view";
    w.lookAt(vec2(300.0f, -100.0f), 0.5f);
    w.game().inputDisabled = true;
    EXPECT_FALSE(UndergroundViewOn(w.game())) << "never behind a menu";
}

// The vole chews roots aloud; the badger, whose den is heard by its digging, eats them without a sound
// of its own.
TEST(BadgerTest, EatingTheRootsInItsWayMakesNoChewingSound) {
    AudioManager audio; // outlives the world that plays through it
    MustelidWorld w;
    HillWithAHollowAtItsFoot(w);
    w.lookAt(vec2(600.0f, -200.0f), 0.5f);
    audio.output = AudioOutput::Loopback;
    audio.assetFolder = std::string(WILDMERE_SOURCE_DIR) + "/assets/";
    w.game().audio = &audio;
    audio.setup(w.game());
    ASSERT_TRUE(audio.chewingSound.loaded());
    Tree& birch = w.plant(T::Birch, vec2(760.0f, -600.0f));
    testing::TreeTestWorld::AddBranch(birch, birch.rootBranches, 0,
                                      {vec2(760.0f, -590.0f), vec2(760.0f, 100.0f)});
    const int roots = birch.rootBranches.size();
    Badger& b = w.putBadger(300.0f, 1.0f);
    b.update(w.game());
    ASSERT_TRUE(b.onClick(w.game(), ClickPointOf(b), false));
    bool chewed = false;
    ASSERT_TRUE(w.stepUntil([&] {
        chewed = chewed || audio.isPlaying(audio.chewingSound);
        return w.badger().isReturningFromDen;
    }));
    ASSERT_LT(w.tree(T::Birch, 0).rootBranches.size(), roots) << "it ate the root in its way";
    EXPECT_FALSE(chewed);
}

TEST(BadgerTest, ItsAllowanceDigsByItselfAndADiggingBadgerTakesNoClick) {
    MustelidWorld w;
    w.hillEastOf(400.0f);
    w.badgerInfo().dynamicInfo.autoAbilitiesPerYear = 1;
    // Its last try at a den long past (it tries every few seconds): it tries at its first step, 230
    // short of the hill's upper slope, facing it.
    w.putBadger(300.0f, 1.0f).lastChewT = w.game().world.t - 10.0f;
    ASSERT_TRUE(w.stepUntil([&] { return w.badger().isDigging(); }));
    EXPECT_EQ(w.badgerInfo().dynamicInfo.autoAbilitiesTriggeredThisYear, 1);
    Badger& b = w.badger();
    EXPECT_FALSE(b.onClick(w.game(), ClickPointOf(b), true));
}

// A badger that has just tried for a den meets the hill's steep step within a second: it turns away from
// it, and tries again only four seconds after its last try, wherever it then is.
TEST(BadgerTest, ByItselfItTriesForADenOnlyEveryFourSeconds) {
    MustelidWorld w;
    w.hillEastOf(400.0f);
    w.badgerInfo().dynamicInfo.autoAbilitiesPerYear = 1;
    Badger& b = w.putBadger(300.0f, 1.0f);
    b.lastChewT = w.game().world.t; // it has just tried, on the flat
    const float triedAt = b.lastChewT;
    ASSERT_TRUE(w.stepUntil([&] { return w.badger().directionX < 0.0f || w.badger().isDigging(); }, 150));
    EXPECT_FALSE(w.badger().isDigging()) << "it turned at the step without digging";
    EXPECT_EQ(w.badger().lastChewT, triedAt);
    ASSERT_TRUE(w.stepUntil([&] { return w.badger().lastChewT != triedAt; }, 400));
    EXPECT_NEAR(w.badger().lastChewT - triedAt, 4.0f, 1.5f * w.game().stepLength) << "its next try";
    EXPECT_FALSE(w.badger().isDigging()) << "by then it walked far from the hill";
    EXPECT_EQ(w.badgerInfo().dynamicInfo.autoAbilitiesTriggeredThisYear, 0)
        << "a try without a den uses nothing";
}

TEST(BadgerTest, OnFlatGroundAClickShowsTheWarningAboveTheClickAndNoDenStarts) {
    MustelidWorld w;
    w.useTextTable();
    Badger& b = w.putBadger(0.0f, 1.0f);
    b.update(w.game());
    const int texts = w.hoveringTexts();
    const vec2 p = ClickPointOf(b);
    ASSERT_TRUE(b.onClick(w.game(), p, false));
    EXPECT_FALSE(w.badger().isDigging());
    ASSERT_EQ(w.hoveringTexts(), texts + 1);
    const HoveringText& warning = w.container(T::HoveringText).last<HoveringText>();
    EXPECT_STREQ(warning.text.data(), w.game().localization.text("must_be_next_to_hill"));
    // Where a warning shown 40 above the click starts (the text is centred over its point).
    const vec2 anchor = warning.anchor;
    const std::string shown = warning.text.data(); // the container may move as the next text comes
    ShowWarningText(w.game(), shown, vec2(p.x, p.y - 40.0f));
    EXPECT_NEAR(anchor.y, w.container(T::HoveringText).last<HoveringText>().anchor.y, 0.01f);
    EXPECT_NEAR(anchor.x, w.container(T::HoveringText).last<HoveringText>().anchor.x, 0.01f);
}

TEST(BadgerTest, PutDownWhileDiggingItWalksOnTheGroundAtOnce) {
    MustelidWorld w;
    w.hillEastOf(400.0f);
    Badger& b = w.putBadger(300.0f, 1.0f);
    b.update(w.game());
    ASSERT_TRUE(b.onClick(w.game(), ClickPointOf(b), false));
    w.run(120);
    ASSERT_TRUE(w.badger().isDigging());
    w.badger().setPosition(w.game(), vec2(-500.0f, -300.0f));
    EXPECT_FALSE(w.badger().isDigging());
    w.run(2);
    EXPECT_NEAR(w.badger().position.y, 0.0f, 2.0f);
}

TEST(BadgerTest, ReadsBackTheSameWalkingAndDigging) {
    MustelidWorld first;
    first.hillEastOf(400.0f);
    first.putBadger(-1000.0f, -1.0f);
    Badger& digger = first.putBadger(300.0f, 1.0f);
    digger.update(first.game());
    ASSERT_TRUE(digger.onClick(first.game(), ClickPointOf(digger), false));
    first.run(90);
    ASSERT_TRUE(first.badger(1).isDigging());
    first.game().world.targetT = first.game().world.t;
    const std::string saved = testing::SavedWorldText(first);

    MustelidWorld second;
    second.hillEastOf(400.0f);
    ASSERT_EQ(testing::ReadWorldText(second, saved), "");
    second.game().world.targetT = second.game().world.t;
    EXPECT_EQ(testing::FirstDifference(testing::SavedWorldText(second), saved), "");
    ASSERT_TRUE(second.badger(1).isDigging());
    EXPECT_EQ(second.badger(1).mesh, first.badger(1).mesh);
    first.run(30);
    second.run(30);
    EXPECT_NEAR(second.badger(1).position.x, first.badger(1).position.x, 0.5f) << "it digs on alike";
}

} // namespace
} // namespace Process
