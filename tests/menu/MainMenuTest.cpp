// The main menu on a headless interface with synthetic input: its set-up, its camera, the deferred level
// start behind the loading overlay, the pages and windows plugged into it, and Escape.
#include "app/AppRunner.h"
#include "TempFolder.h"
#include "TestPaths.h"
#include "TestWorld.h"
#include "entities/mammals/Deer.h"
#include "entities/terrain/PooBall.h"
#include "menu/MainMenuGUI.h"
#include "menu/MenuFixture.h"
#include "model/Achievement.h"
#include "platform/UserFolder.h"
#include "view/Keys.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <tuple>

namespace Process {
namespace {

using testing::TestWorld;

class MainMenuTest : public testing::MenuFixture {
  protected:
    // Runs one menu frame. The first callback stands in for the world's update and merely counts,
    // so whatever changes in the world during a frame comes from the menu itself. Input set on the
    // ImGuiIO stays as it is until a later frame changes it, so tests must release keys and
    // buttons themselves.
    void frame(const std::function<void(ImGuiIO&)>& input = nullptr) {
        menuFrame(input, {[this] { ++worldUpdates; }, nullptr}, true);
    }
    // Takes two frames, one with the key down and one with it up. Without the second, the next
    // call would find the key still held and no new press would be seen.
    void pressEscape() {
        frame([](ImGuiIO& io) { io.KeysDown[static_cast<int>(Key::Escape)] = true; });
        frame([](ImGuiIO& io) { io.KeysDown[static_cast<int>(Key::Escape)] = false; });
    }

    int worldUpdates = 0;
};

TEST_F(MainMenuTest, TheFirstFrameSetsUpAndShowsTheBackgroundWorld) {
    frame();
    EXPECT_TRUE(menu.initialized);
    EXPECT_TRUE(state().inputDisabled);
    EXPECT_EQ(worldUpdates, 1) << "the world moves on under the menu";
    EXPECT_TRUE(state().currentLevelKey.empty());
    EXPECT_TRUE(state().world.disableTutorial);
    EXPECT_GT(state().world.untypedContainer(EntityType::Birch).size(), 0) << "the grown birch";
    EXPECT_TRUE(state().world.hasAchievement(ACH_CAMPAIGN_COMPLETE)) << "only the menu's own can be earned";
    EXPECT_FALSE(state().world.hasAchievement(ACH_PLANT_TREE_MAIN_MENU_1));
    EXPECT_EQ(state().yearPhase, 0.5f) << "drawn at midsummer";
}

TEST_F(MainMenuTest, TheCameraZoomsOutOnViewsLowerThanEightHundredUnits) {
    // The expected values follow 1 - (800 - height / scale) / 1000, capped at 1. A height of 600
    // gives 1 - 0.2 = 0.8, 1200 at an interface scale of 2 is again 600 units and gives 0.8, and a
    // height of 0 still gives 0.2 rather than a scale of zero.
    for (const auto& [height, scale, raw] :
         std::vector<std::tuple<float, float, float>>{{800.0f, 1.0f, 1.0f},
                                                      {1200.0f, 1.0f, 1.0f},
                                                      {600.0f, 1.0f, 0.8f},
                                                      {1200.0f, 2.0f, 0.8f},
                                                      {0.0f, 1.0f, 0.2f}}) {
        EXPECT_NEAR(MenuCameraRawScale(height, scale), raw, 1e-5f) << height << " at " << scale;
    }
}

TEST_F(MainMenuTest, SetUpRecomputesProgressAndTrimsEvolutions) {
    UserSettings& settings = state().settings;
    settings.levelProgress["no_such_level"].completed = true;
    CampaignLevel& first = state().campaign.levels[0];
    CampaignLevel& second = state().campaign.levels[1];
    // The first level's stored counts meet its goals, though the entry was never marked.
    LevelProgress& met = settings.levelProgress[first.key];
    // The stored counts are set to exactly the goal's number, so reaching a goal has to be enough
    // without exceeding it. All three kinds of goals are filled in, as one left short would keep
    // the level open.
    for (const SpeciesRatio& goal : first.info.requirements.species)
        met.species[goal.type] = goal.countRatio.x;
    for (const AttributeRatio& goal : first.info.requirements.attributes)
        met.attributes[goal.type] = goal.countRatio.x;
    for (const StatisticRatio& goal : first.info.requirements.statistics)
        met.statistics[goal.type] = goal.countRatio.x;
    // The second was marked completed with counts that fall short: it stays completed.
    settings.levelProgress[second.key].completed = true;
    // Six evolutions are more than two completed levels allow: 2 × 2 = 4, so set-up has to drop
    // two of them. The values start at 1 because 0 is the empty value.
    for (int value : {1, 2, 3, 4, 5, 6})
        settings.evolutions.insert(static_cast<Evolution>(value));

    frame();
    EXPECT_FALSE(settings.levelProgress.contains("no_such_level"));
    EXPECT_TRUE(first.completed);
    EXPECT_TRUE(settings.levelProgress[first.key].completed) << "written with the next settings save";
    EXPECT_TRUE(second.completed);
    EXPECT_FALSE(state().campaign.levels[2].completed);
    // One level counts through its recomputed goals and one through its earlier mark. The unknown
    // key was marked completed too, but adds nothing.
    EXPECT_EQ(menu.completedLevelCount, 2);
    EXPECT_EQ(settings.evolutions.size(), 4u) << "two per completed level";

    // Two entries are within the limit, so the size alone gives no reason to drop one. The empty
    // value has to go all the same.
    settings.evolutions = {static_cast<Evolution>(0), static_cast<Evolution>(1)};
    TrimEvolutions(state(), 2);
    EXPECT_EQ(settings.evolutions, EvolutionSet{static_cast<Evolution>(1)}) << "the empty value never counts";
}

TEST_F(MainMenuTest, ALevelStartsBehindTheLoadingOverlayInTheSecondFrame) {
    frame();
    // Two requests are made before any frame runs, so the second has to replace the first instead
    // of queueing behind it.
    CampaignLevel other = state().campaign.levels[1];
    menu.requestLevelStart(other, false);
    menu.requestLevelStart(state().campaign.levels[0], false);
    // This frame draws the overlay and leaves the menu up. Starting the level here already would
    // leave the player without a picture of the overlay during the load.
    frame();
    EXPECT_TRUE(menu.loadingWindowShown) << "the frame of the request shows the overlay";
    EXPECT_TRUE(state().showMainMenu);
    frame();
    EXPECT_FALSE(state().showMainMenu) << "started in the next frame";
    EXPECT_EQ(state().currentLevelKey, state().campaign.levels[0].key) << "the later request counts";
    EXPECT_FALSE(state().inputDisabled);
    EXPECT_FALSE(menu.initialized) << "the next visit sets the menu up again";
    EXPECT_FALSE(menu.loadingWindowShown);
    EXPECT_FALSE(menu.startRequested);
}

// Stand-ins for pages and windows that come with their own code.
int pageFrames = 0;
// The counter lives outside the fixture because a plain function has no access to it. It therefore
// outlives a test and has to be set to zero before use.
void CountingPage(MainMenuGUI&, TreeGameState&, float) {
    ++pageFrames;
}
bool OpenWindow(MainMenuGUI&, TreeGameState&) {
    return false;
}

TEST_F(MainMenuTest, PagesSlideInAndEscapeClosesTheNewestThingFirst) {
    frame();
    // Stand-ins count the page's frames and keep the windows open until closed.
    menu.content.freeplayList = CountingPage;
    menu.content.settings = OpenWindow;
    menu.content.credits = OpenWindow;
    menu.content.createForest = OpenWindow;

    pageFrames = 0;
    menu.openPage(MenuPage::FreeplayList);
    // 150 frames make up two and a half seconds, so a frame stands for 1/60 s. The slide needs
    // that time to come within 2 units of its target.
    for (int i = 0; i < 150; ++i)
        frame();
    EXPECT_NEAR(menu.scroll, menu.pageTarget(MenuPage::FreeplayList, state()), 2.0f)
        << "in after two and a half seconds";
    EXPECT_GT(pageFrames, 100);

    // With everything open at once, the Escape presses below show the order of closing: the
    // create-forest window, the credits, the page, then the settings. A change to that order in
    // the menu has to be made here too.
    menu.settingsWindowOpen = true;
    menu.creditsWindowOpen = true;
    menu.createForestWindowOpen = true;
    pressEscape();
    EXPECT_FALSE(menu.createForestWindowOpen);
    EXPECT_TRUE(menu.creditsWindowOpen);
    pressEscape();
    EXPECT_FALSE(menu.creditsWindowOpen);
    pressEscape();
    EXPECT_EQ(menu.requestedPage, MenuPage::Main) << "the page goes before the settings";
    EXPECT_TRUE(menu.settingsWindowOpen);
    // The requested page changes at once, while the shown page lags behind until the slide is
    // over. Code that asks which page is open has to choose between the two.
    EXPECT_EQ(menu.shownPage, MenuPage::FreeplayList) << "drawn while it slides out";
    pressEscape();
    EXPECT_FALSE(menu.settingsWindowOpen);
    pressEscape();
    EXPECT_TRUE(menu.settingsWindowOpen) << "Escape on the bare menu opens the settings";

    menu.settingsWindowOpen = false;
    // At 1/60 s a frame this is over three seconds, enough for the page to leave. The count is
    // then taken and one more frame must not raise it.
    for (int i = 0; i < 200; ++i)
        frame();
    const int framesOut = pageFrames;
    frame();
    EXPECT_EQ(pageFrames, framesOut) << "not drawn once it has slid out";
}

TEST_F(MainMenuTest, AltXWalksThroughTheLanguagesAndWraps) {
    frame();
    // Index 8 is the last language, so the next step has to wrap to 0.
    state().localization.setLanguage(8);
    frame([](ImGuiIO& io) {
        io.KeyAlt = true;
        io.KeysDown[static_cast<int>(Key::X)] = true;
    });
    EXPECT_EQ(state().localization.language(), 0);
    // Held on over a slow frame (a language's glyphs being loaded): still one language a press.
    menuFrame(nullptr, {[this] { ++worldUpdates; }, nullptr}, true, 1.5f);
    // Alt and X are still down from the frame before, as nothing released them. If key repeat
    // counted as a press, the long frame would have moved the language on from 0.
    EXPECT_EQ(state().localization.language(), 0);
}

TEST_F(MainMenuTest, TheMenuWaitsForASaveStillBeingWritten) {
    frame();
    // Imitates a save under way without writing one: the flag is up and one write is in flight.
    // The menu may lower the flag only once the number in flight is zero.
    state().isSaving = true;
    state()._savesInFlight = 1;
    frame();
    EXPECT_TRUE(state().isSaving);
    // The error is set before the number in flight drops, so the frame that sees the save finished
    // also finds its error.
    state()._saveError = "disk full";
    state()._savesInFlight = 0;
    frame();
    EXPECT_FALSE(state().isSaving);
    EXPECT_TRUE(state()._saveError.empty()) << "logged and cleared";
}

// The background world's deer: it carries a willow seed, a pointer over it highlights it, a click drops
// a dropping with that seed and earns the menu's achievement, and a button pressed elsewhere and held
// over it does nothing.
TEST_F(MainMenuTest, TheMenusDeerCarriesAWillowSeedAndDropsItWhenClicked) {
    frame();
    EntityVectorV2& herd = state().world.untypedContainer(EntityType::Deer);
    ASSERT_EQ(herd.size(), 1) << "the background world's deer";
    Deer& deer = herd.at<Deer>(0);
    EXPECT_EQ(deer.eatenSeedTreeEntityType, EntityType::Willow);
    // A screen point over its body: the middle of its bounds may fall between its legs.
    std::optional<vec2> onDeer;
    // Tries points 4 units apart across the deer's bounds until one hits. With true as the last
    // argument onClick just tests the point: the deer still has its seed for the real click below.
    // The hit is turned into a screen position, which is what the pointer needs.
    for (float y = deer.boundsMin.y; y <= deer.boundsMax.y && !onDeer; y += 4.0f)
        for (float x = deer.boundsMin.x; x <= deer.boundsMax.x && !onDeer; x += 4.0f)
            if (deer.onClick(state(), vec2(x, y), true)) onDeer = state().worldToScreen(vec2(x, y));
    ASSERT_TRUE(onDeer.has_value());
    const ImVec2 pointer(onDeer->x, onDeer->y);
    EntityVectorV2& droppings = state().world.untypedContainer(EntityType::PooBall);
    // Counted after the probing above, so the new dropping is expected at index before, at the end
    // of the container.
    const int before = droppings.size();

    // The button goes down in the corner, away from the deer, and stays down while the pointer
    // moves onto it in the next frame. Hovering starts only after the release.
    frame([](ImGuiIO& io) {
        io.MousePos = ImVec2(5.0f, 5.0f);
        io.MouseDown[0] = true;
    });
    frame([pointer](ImGuiIO& io) { io.MousePos = pointer; });
    EXPECT_EQ(state().hoveredType, EntityType::None) << "a held button is no new press";
    frame([](ImGuiIO& io) { io.MouseDown[0] = false; });
    EXPECT_EQ(state().hoveredType, EntityType::Deer);
    // The hovered entity is kept by its id, not by its index in the container.
    EXPECT_EQ(state().hoveredId, herd.idOfEntityAtIndex(0));
    EXPECT_EQ(droppings.size(), before) << "hovering drops nothing";

    frame([](ImGuiIO& io) { io.MouseDown[0] = true; });
    ASSERT_EQ(droppings.size(), before + 1);
    EXPECT_EQ(droppings.at<PooBall>(before).seedTreeEntityType, EntityType::Willow);
    EXPECT_TRUE(droppings.at<PooBall>(before).comesFromClick);
    EXPECT_TRUE(state().world.hasAchievement(ACH_POOP_IN_MAIN_MENU));
    EXPECT_FALSE(state().world.hasAchievement(ACH_PLANT_TREE_MAIN_MENU_1)) << "the deer answered first";
    // The button has to be up for a frame, or the second click would be read as the first one
    // still held.
    frame([](ImGuiIO& io) { io.MouseDown[0] = false; });
    frame([](ImGuiIO& io) { io.MouseDown[0] = true; });
    ASSERT_EQ(droppings.size(), before + 2) << "every click drops one";
    EXPECT_EQ(droppings.at<PooBall>(before + 1).seedTreeEntityType, EntityType::None) << "the seed went once";
}

// Only in the depth of winter do the menu's deer stop looking for leaves: they are fed.
TEST_F(MainMenuTest, TheMenusDeerAreFedOnlyInTheDepthOfWinter) {
    frame();
    Deer& deer = state().world.untypedContainer(EntityType::Deer).at<Deer>(0);
    // The value 0.99 pins the limit: the deer are fed at a winter amount of 1 and not just below
    // it.
    for (const auto& [winter, fed] :
         std::vector<std::tuple<float, bool>>{{1.0f, true}, {0.99f, false}, {0.0f, false}}) {
        // Set five seconds back on every pass, so the time can equal the world's clock only if
        // this pass's frame wrote it, and a result from the pass before cannot carry over.
        deer.lastFoodSeekTime = state().world.t - 5.0f;
        state().winterAmount = winter;
        frame();
        EXPECT_EQ(deer.lastFoodSeekTime == state().world.t, fed) << winter;
    }
}

} // namespace
} // namespace Process
