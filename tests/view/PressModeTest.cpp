// What a press over the world does with what the player holds: act on the entity the hit test finds
// first (by the kinds' hit priorities), or pan the view; the eraser, the move tool and the
// auto-clicker's repeats. One table of cases through the real input pass on a window-less GUI.
#include "view/CameraInput.h"

#include "entities/smallplants/PlantShared.h"
#include "entities/terrain/PlacingWorld.h"
#include "entities/trees/TreeTestWorld.h"
#include "registry/RegistryTestClasses.h"
#include "view/ScreenMapping.h"
#include "view/WorldInputPass.h"
#include "widgets/HeadlessGui.h"

#include <functional>

namespace Process {
namespace {

using T = EntityType;

// An entity the move tool can carry: it goes where it is put.
struct Carried : Entity {
    // Only the position changes here. The bounds the hit test box is set up with stay where the
    // test put them.
    void setPosition(TreeGameState&, const vec2& point) override { position = point; }
};

// A flat world with normal soil seen through a 1280 × 800 view, a window-less GUI, and plenty of points.
struct PressWorld {
    testing::TestWorld world{testing::TestParameters::BuiltIn};
    // A reference into world, so it has to be declared after it: members are initialised in the
    // order of their declaration.
    TreeGameState& state = world.game();
    testing::HeadlessGui gui;

    // Puts the pointer in the middle of the view, over world (0, 0), and runs one frame, so that a
    // test starts from a state the input pass has already seen.
    PressWorld() {
        world.setView();
        world.setFlatProfile(41);
        world.ground().soil = {SoilRange{{}, SoilNutrientLevel::NutrientNormal, 0.0f, 1.0e6f}};
        state.world.balancePoints = 100000;
        ImGui::GetIO().MousePos = ImVec2(640.0f, 400.0f);
        Frame();
    }

    // One input pass of a sixtieth of a second. The callback changes the mouse before the pass;
    // without one the pointer and button are meant to stay as the last frame left them, which the
    // tests of a held button count on.
    void Frame(const std::function<void(ImGuiIO&)>& input = nullptr) {
        testing::WorldInputPass(gui, state, input, 1.0f / 60.0f);
    }
    // Takes screen pixels and spends a frame of its own, so the hit test has seen the new place
    // before a press follows.
    void MoveTo(vec2 screen) {
        Frame([=](ImGuiIO& io) { io.MousePos = ImVec2(screen.x, screen.y); });
    }
    // Leaves the button down, so a test can look at the state during the press; a Release has to
    // follow to end it.
    void Press() {
        Frame([](ImGuiIO& io) { io.MouseDown[0] = true; });
    }
    void Release() {
        Frame([](ImGuiIO& io) { io.MouseDown[0] = false; });
    }
    void Click() {
        Press();
        Release();
    }

    // The birch armed, free to stand anywhere on the ground.
    void ArmBirch() {
        EntityInfo& birch = testing::Arm(state, T::Birch);
        // Clears every requirement first, then asks only for the normal soil that the constructor
        // laid, so that nothing but the place of the press decides whether a birch can stand
        // there.
        birch.requirements = {};
        birch.requirements.soilTypes = {SoilNutrientLevel::NutrientNormal};
    }
    testing::PlainEntity& AddDaisy(vec2 at) {
        EntityInfo& daisies = *state.entityInfo(T::Daisy);
        daisies.canBeRemovedOnGround = true;
        // The class is bound on the first call only, so a second daisy joins the first in the same
        // container.
        if (!state.world.untypedContainer(T::Daisy).holdsClass<testing::PlainEntity>())
            testing::BindForTest<testing::PlainEntity>(state.world, T::Daisy, &daisies);
        testing::PlainEntity& daisy = world.container(T::Daisy).addEntity<testing::PlainEntity>();
        daisy.position = at;
        // A box of 20 x 20 units about the point: a daisy at (300, -100) spans (290, -110) to
        // (310, -90).
        daisy.boundsMin = at - vec2(10.0f);
        daisy.boundsMax = at + vec2(10.0f);
        return daisy;
    }
};

using PressModeTest = PressWorld;

TEST(PressModeTest, APressActsOnWhatTheHitTestFindsFirstOrPansTheView) {
    // The setup runs before the pointer moves and the check after the release; the mode is
    // compared in between.
    struct Case {
        const char* name;
        std::function<void(PressModeTest&)> setup;
        vec2 screen; // the view shows world (0, 0) at (640, 400); the ground line is y = 400
        PressMode mode;
        std::function<void(PressModeTest&)> check;
    };
    // The count is captured by value because the returned check outlives this call.
    auto trees = [](int n) { return [n](PressModeTest& t) { EXPECT_EQ(t.world.count(T::Birch), n); }; };
    const Case cases[] = {
        {"nothing held: the world pans", [](PressModeTest&) {}, vec2(640.0f, 405.0f), PressMode::Pan,
         trees(0)},
        {"a species on the ground line is planted", [](PressModeTest& t) { t.ArmBirch(); },
         vec2(640.0f, 410.0f), PressMode::Act, trees(1)},
        {"a species high above the ground pans", [](PressModeTest& t) { t.ArmBirch(); }, vec2(640.0f, 300.0f),
         PressMode::Pan, trees(0)},
        {"a species beyond the unlocked world pans",
         [](PressModeTest& t) {
             t.ArmBirch();
             // Moves the view instead of the pointer: the same screen point now lies over world x
             // = 1300 rather than 0.
             t.state.world.cameraCenter.x = 1300.0f;
         },
         vec2(640.0f, 405.0f), PressMode::Pan, trees(0)},
        {"the eraser with nothing to erase pans", [](PressModeTest& t) { testing::Arm(t.state, T::Eraser); },
         vec2(640.0f, 405.0f), PressMode::Pan, [](PressModeTest&) {}},
        {"the ground answers before the plants on it: it erases around its point",
         [](PressModeTest& t) {
             testing::Arm(t.state, T::Eraser);
             // The press falls on world (0, 2). The daisy 10 units away is within the eraser's
             // reach and the one at 200 is not, so the count drops from two to one.
             t.AddDaisy(vec2(10.0f, 0.0f));
             t.AddDaisy(vec2(200.0f, 0.0f));
         },
         vec2(640.0f, 402.0f), PressMode::Act,
         [](PressModeTest& t) { EXPECT_EQ(t.world.count(T::Daisy), 1); }},
        {"a tree answers where the ground does not",
         [](PressModeTest& t) {
             testing::Arm(t.state, T::Eraser);
             // An upright stem 200 units tall. Screen (641, 350) is world (1, -50), one unit
             // beside it and a quarter of the way up, clear of the ground.
             testing::TreeTestWorld::SetPath(t.world.plant(T::Birch, vec2(0.0f, 0.0f)).stem(),
                                             {vec2(0.0f, 0.0f), vec2(0.0f, -200.0f)});
         },
         vec2(641.0f, 350.0f), PressMode::Act,
         [](PressModeTest& t) {
             // The tree's removal is carried out with the pending deletions, so they are processed
             // before the trees are counted.
             t.state.entityTypeRecord(T::Birch).processPendingDeletions();
             EXPECT_EQ(t.world.count(T::Birch), 0);
         }},
    };
    for (const Case& c : cases) {
        // A new world for each case, so no planted tree, armed tool or moved camera carries over
        // to the next.
        PressWorld fresh;
        c.setup(fresh);
        fresh.MoveTo(c.screen);
        fresh.Press();
        // Read while the button is still down, since the mode belongs to the press in progress.
        EXPECT_EQ(fresh.state.pointerMode, c.mode) << c.name;
        fresh.Release();
        c.check(fresh);
    }
}

// Follows the selection through plant, empty sky, tree, erased plant and ground. Moving the
// pointer alone must update it; no click is needed until the erasing.
TEST(PressModeTest, WhatThePointerPicksOutIsSelectedUntilItMovesAway) {
    PressWorld w;
    TreeGameState& state = w.state;
    testing::Arm(state, T::Eraser);
    // Well above the ground, so the ground leaves the point to the plant.
    testing::PlainEntity& daisy = w.AddDaisy(vec2(300.0f, -100.0f));
    const uint64_t daisyId = state.entityTypeRecord(T::Daisy).idOfEntity(daisy);
    Tree& birch = w.world.plant(T::Birch, vec2(-300.0f, 0.0f));
    testing::TreeTestWorld::SetPath(birch.stem(), {vec2(-300.0f, 0.0f), vec2(-300.0f, -200.0f)});
    testing::TreeTestWorld::Refresh(birch.treeBranches);

    // World (300, -100), the middle of the daisy. The next move goes up to y = -250, well past the
    // top of its box at -110.
    w.MoveTo(vec2(940.0f, 300.0f));
    EXPECT_EQ(state.selectedType, T::Daisy);
    EXPECT_EQ(state.selectedId, daisyId);
    EXPECT_TRUE(IsSelected(state, T::Daisy, daisyId)) << "the plant's own drawing lights it up";
    w.MoveTo(vec2(940.0f, 150.0f));
    EXPECT_EQ(state.selectedType, T::None) << "empty sky picks out nothing";
    EXPECT_FALSE(IsSelected(state, T::Daisy, daisyId));

    // World (-299, -100): one unit beside the stem and half-way up it.
    w.MoveTo(vec2(341.0f, 300.0f));
    EXPECT_EQ(state.selectedType, T::Birch) << "the eraser over a stem picks out the tree";
    EXPECT_EQ(state.selectedId, birch.treeId);

    // Once the click has erased it, nothing is left under the pointer to pick out.
    w.MoveTo(vec2(940.0f, 300.0f));
    w.Press();
    w.Release();
    EXPECT_EQ(w.world.count(T::Daisy), 0) << "erased";
    EXPECT_EQ(state.selectedType, T::None);

    // Arming the birch takes the eraser's place. The hit test still reports the ground as hovered,
    // while the selection stays empty.
    w.ArmBirch();
    w.MoveTo(vec2(640.0f, 402.0f));
    EXPECT_EQ(state.hoveredType, T::Ground);
    EXPECT_EQ(state.selectedType, T::None) << "the ground is where things go, not a thing picked out";
}

// The move takes two clicks: the first picks the bird up and the second puts it down. In between,
// movingEntityType holds what is carried, with the button up.
TEST(PressModeTest, TheMoveToolPicksUpAndPutsDownForItsPrice) {
    PressWorld w;
    TreeGameState& state = w.state;
    testing::TestWorld& world = w.world;
    EntityInfo& chaffinches = *state.entityInfo(T::Chaffinch);
    chaffinches.canBeMoved = true;
    testing::BindForTest<Carried>(state.world, T::Chaffinch, &chaffinches);
    Carried& bird = world.container(T::Chaffinch).addEntity<Carried>();
    bird.position = vec2(0.0f, -100.0f);
    bird.boundsMin = vec2(-10.0f, -110.0f);
    bird.boundsMax = vec2(10.0f, -90.0f);
    testing::Arm(state, T::MoveEntity);
    // A known price, so the balance at the end shows that the whole move is charged once: 100000 -
    // 5, not once for each click.
    state.parameters.tools.moveEntity.cost = 5.0f;

    w.MoveTo(vec2(640.0f, 300.0f));
    w.Press();
    EXPECT_EQ(state.pointerMode, PressMode::Act);
    w.Release();
    EXPECT_EQ(state.movingEntityType, T::Chaffinch);
    // World (200, -150), which is why the bird's x is expected near 200.
    w.MoveTo(vec2(840.0f, 250.0f));
    w.Click();
    EXPECT_EQ(state.movingEntityType, T::None);
    EXPECT_NEAR(world.container(T::Chaffinch).at<Carried>(0).position.x, 200.0f, 0.5f);
    EXPECT_EQ(state.world.balancePoints, 100000 - 5);
}

TEST(PressModeTest, TheAutoClickerRepeatsAPlacementOnlyWhereThePointerMoved) {
    PressWorld w;
    TreeGameState& state = w.state;
    testing::TestWorld& world = w.world;
    // The repeats depend on this evolution, so it is in place before the button goes down.
    state.settings.evolutions.insert(Evolution::AutoClicker);
    w.ArmBirch();
    w.MoveTo(vec2(400.0f, 402.0f));
    w.Frame([](ImGuiIO& io) { io.MouseDown[0] = true; });
    EXPECT_EQ(world.count(T::Birch), 1);
    // The world's clock is moved on by hand, far more than a frame's sixtieth of a second, so that
    // a repeat is due and only the unmoved pointer holds it back.
    state.world.t += 0.3f;
    w.Frame();
    EXPECT_EQ(world.count(T::Birch), 1) << "held still: the repeat places nothing";
    state.world.t += 0.3f;
    w.Frame([](ImGuiIO& io) { io.MousePos = ImVec2(600.0f, 402.0f); });
    EXPECT_EQ(world.count(T::Birch), 2) << "moved while held: one more";
    // The pointer moves another 50 pixels, but the clock gets no further 0.3 seconds, so movement
    // alone is shown not to be enough.
    w.Frame([](ImGuiIO& io) { io.MousePos = ImVec2(650.0f, 402.0f); });
    EXPECT_EQ(world.count(T::Birch), 2) << "not before the interval";
    w.Frame([](ImGuiIO& io) { io.MouseDown[0] = false; });
}

} // namespace
} // namespace Process
