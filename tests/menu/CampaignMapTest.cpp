// The campaign level map and the level details: the paths between the levels, which disc the pointer
// is on, where the details panel stands, and a player selecting and starting a level with the mouse.
#include "menu/CampaignMap.h"
#include "app/AppRunner.h"
#include "TempFolder.h"
#include "TestPaths.h"
#include "TestWorld.h"
#include "menu/LevelDetails.h"
#include "menu/MainMenuGUI.h"
#include "menu/MenuFixture.h"
#include "model/Campaign.h"
#include "platform/UserFolder.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <functional>

namespace Process {
namespace {

float Distance(vec2 a, vec2 b) {
    return glm::length(a - b);
}

// Walks each level's prerequisites by index, as BuildLevelMapPath takes the index and not the key.
// The ends are compared with the two map positions within one unit, which leaves room for
// rounding.
TEST(CampaignMap, EveryPathRunsFromItsPrerequisiteToItsLevel) {
    Campaign campaign;
    ASSERT_EQ(campaign.levels.size(), 10u);
    int paths = 0;
    for (const CampaignLevel& level : campaign.levels) {
        for (size_t j = 0; j < level.prerequisites.size(); ++j) {
            const Path path = BuildLevelMapPath(campaign, level, j);
            const vec2 from = campaign.levelByKey(level.prerequisites[j])->mapPosition;
            EXPECT_LT(Distance(path.pointAtDistance(0.0f), from), 1.0f) << level.key;
            EXPECT_LT(Distance(path.pointAtDistance(path.getLength()), level.mapPosition), 1.0f) << level.key;
            // A curved path may be longer than the straight line between its ends but not shorter,
            // beyond the same one unit of tolerance.
            EXPECT_GE(path.getLength(), Distance(from, level.mapPosition) - 1.0f);
            ++paths;
        }
    }
    // Two levels with two prerequisites give 4 paths and the other eight levels add 7. Adding a
    // level or a prerequisite changes this number.
    EXPECT_EQ(paths, 11) << "the fjords and the ashfields have two prerequisites each";

    // A changed copy is used, so the campaign's own levels stay intact. An unknown key must give
    // an empty path and must not lock the level for good.
    CampaignLevel stray = campaign.levels[1];
    stray.prerequisites = {"no_such_level"};
    EXPECT_LT(BuildLevelMapPath(campaign, stray, 0).getLength(), 0.01f) << "nothing to draw";
    EXPECT_TRUE(stray.isUnlocked(campaign)) << "and the missing level counts as met";
}

TEST(CampaignMap, TheLastDiscUnderThePointerIsHovered) {
    Campaign campaign;
    // Two real levels are kept and moved 20 units apart, close enough for their discs to overlap.
    campaign.levels.resize(2);
    campaign.levels[0].mapPosition = vec2(100.0f, 100.0f);
    campaign.levels[1].mapPosition = vec2(120.0f, 100.0f);
    const vec2 origin(10.0f, 20.0f);
    // With the origin added, the discs are centred at (110, 120) and (130, 120). The pointer is 10
    // from both, so order decides: the later level wins.
    EXPECT_EQ(HoveredLevelIndex(campaign, origin, vec2(120.0f, 120.0f), 1.0f), 1)
        << "both hit: the later one";
    // The pointer is 30 from the first disc and 50 from the second, so this also pins the radius
    // between those two at scale 1.
    EXPECT_EQ(HoveredLevelIndex(campaign, origin, vec2(80.0f, 120.0f), 1.0f), 0);
    EXPECT_EQ(HoveredLevelIndex(campaign, origin, vec2(300.0f, 120.0f), 1.0f), -1);
    // The pointer that hit the first disc at scale 1 misses it at scale 2, because the disc has
    // moved away from under it.
    EXPECT_EQ(HoveredLevelIndex(campaign, origin, vec2(80.0f, 120.0f), 2.0f), -1) << "positions scale with s";
}

TEST(LevelDetails, ThePanelStandsBesideItsDiscInsideTheWindow) {
    const vec2 window(1280.0f, 800.0f);
    struct Case {
        const char* what;
        vec2 disc;
        int goals;
        bool narrow;
        LevelDetailsPlace expected;
    };
    // Normally the panel starts 50 right of the disc's centre and 35 above it: (400, 300) gives
    // (450, 265). At x = 1200 it would end at 1200 + 50 + 232 = 1482, past 1280, so it flips to
    // 1200 - 50 - 232 = 918. Near the bottom its lower edge is held at 800 - 39 = 761, hence top
    // 579. For a disc at y = 790 it may go lower, to 820, which is 30 below the centre.
    const Case cases[] = {
        {"no goals: the smallest panel", {400.0f, 300.0f}, 0, false, {450.0f, 265.0f, 232.0f, 119.0f, false}},
        {"near the right edge: on the left",
         {1200.0f, 300.0f},
         3,
         false,
         {918.0f, 265.0f, 232.0f, 182.0f, true}},
        {"near the bottom: 39 above it", {400.0f, 700.0f}, 3, false, {450.0f, 579.0f, 232.0f, 182.0f, false}},
        {"at the very bottom: still reaches the disc",
         {400.0f, 790.0f},
         3,
         false,
         {450.0f, 638.0f, 232.0f, 182.0f, false}},
        {"narrow screens have no margin", {400.0f, 700.0f}, 3, true, {450.0f, 618.0f, 232.0f, 182.0f, false}},
    };
    for (const Case& c : cases) {
        // The second argument is the width of the longest goal. At 100 it is too small to matter,
        // so each case shows the smallest width, 232.
        const LevelDetailsPlace place = PlaceLevelDetails(c.disc, 100.0f, c.goals, window, c.narrow, 1.0f);
        EXPECT_FLOAT_EQ(place.left, c.expected.left) << c.what;
        EXPECT_FLOAT_EQ(place.top, c.expected.top) << c.what;
        EXPECT_FLOAT_EQ(place.width, c.expected.width) << c.what;
        EXPECT_FLOAT_EQ(place.height, c.expected.height) << c.what;
        EXPECT_EQ(place.leftOfDisc, c.expected.leftOfDisc) << c.what;
    }
    // 300 for the goal plus 30 gives 330, which is more than the smallest width.
    EXPECT_FLOAT_EQ(PlaceLevelDetails({400.0f, 300.0f}, 300.0f, 1, window, false, 1.0f).width, 330.0f)
        << "a long goal widens the panel";
    EXPECT_EQ(EvolutionPoints(3, 4), 2);
}

// The menu on a headless interface, driven with synthetic pointer input.
class CampaignMapMenu : public testing::MenuFixture {
  protected:
    // As in the game: the menu runs only while it is shown, and the window is focused once; later
    // clicks move the focus as they land.
    void frame(const std::function<void(ImGuiIO&)>& input = nullptr) {
        // Starting a level hides the menu. The interface still needs its frame then, so input goes
        // on being fed without the menu being drawn.
        if (!state().showMainMenu) {
            gui.NextFrame(input);
            return;
        }
        menuFrame(input, {nullptr, nullptr}, focusHost);
        focusHost = false;
    }
    // Moves the pointer there, presses and releases it over three frames.
    void clickAt(vec2 at) {
        // Each stage needs a frame of its own: ImGui works out hovering from the position and a
        // click from the change of the button between frames, so a press and release in one frame
        // would go unseen.
        frame([at](ImGuiIO& io) { io.MousePos = ImVec2(at.x, at.y); });
        frame([](ImGuiIO& io) { io.MouseDown[0] = true; });
        frame([](ImGuiIO& io) { io.MouseDown[0] = false; });
    }
    // A level's disc centre once the page has arrived.
    vec2 discOf(const char* key) {
        const Campaign& campaign = state().campaign;
        // The map is centred in the 1280 by 800 window, but its left edge stays at 50 or more: a
        // map wider than 1180 is no longer centred. This repeats the page's own layout and has to
        // change with it.
        const vec2 origin(std::max(640.0f - 0.5f * campaign.mapSize.x, 50.0f),
                          400.0f - 0.5f * campaign.mapSize.y);
        return origin + campaign.levelByKey(key)->mapPosition;
    }
    // Cleared by the first menu frame; focusing the host again later would take the focus from the
    // window a click has landed on.
    bool focusHost = true;
};

TEST_F(CampaignMapMenu, APlayerSelectsTheFirstLevelAndStartsItFromItsDetails) {
    frame();
    menu.openPage(MenuPage::CampaignMap);
    // The page scrolls in over many frames, and discOf is right only when it has come to rest,
    // which the next check makes sure of.
    for (int i = 0; i < 300; ++i)
        frame();
    ASSERT_NEAR(menu.scroll, menu.pageTarget(MenuPage::CampaignMap, state()), 0.5f);

    clickAt(discOf("level_old_grove"));
    EXPECT_EQ(menu.selectedLevelKey, "level_old_grove") << "a locked level can be selected to read its goals";
    clickAt(discOf("level_old_grove"));
    EXPECT_EQ(menu.selectedLevelKey, "") << "pressing the selected level again deselects it";
    // Selected once more, so that the click on empty map has something to close.
    clickAt(discOf("level_old_grove"));
    clickAt(vec2(640.0f, 40.0f));
    EXPECT_EQ(menu.selectedLevelKey, "") << "pressing empty map closes the details";

    // The locked level's grey button starts nothing.
    const vec2 grove = discOf("level_old_grove");
    clickAt(grove);
    // Passing no goals and no text width is enough to find the button: away from the window's
    // edges the upper left corner depends on the disc alone, so the real, larger panel starts at
    // the same point.
    const LevelDetailsPlace lockedPlace =
        PlaceLevelDetails(grove, 0.0f, 0, vec2(1280.0f, 800.0f), false, 1.0f);
    // 40 right and 25 down from the corner lies on the button, which is 90 right of the disc's
    // centre and 10 above it.
    clickAt(vec2(lockedPlace.left + 40.0f, lockedPlace.top + 25.0f));
    EXPECT_FALSE(menu.startRequested);
    EXPECT_EQ(menu.selectedLevelKey, "level_old_grove") << "a release over the panel keeps the selection";
    // It says which level opens it, under the button, in light red: pressing it is never silent.
    const std::string reason = LockedLevelReason(state(), *state().campaign.levelByKey("level_old_grove"));
    // The reason has to name the missing level as the player reads it, so the translated title is
    // looked for and not the key.
    EXPECT_NE(reason.find(state().localization.text("level_a_new_seed")), std::string::npos) << reason;
    EXPECT_TRUE(LockedLevelReason(state(), *state().campaign.levelByKey("level_a_new_seed")).empty());
    int reasonVertices = 0;
    // Text cannot be read back from ImGui, so the panel's vertices in the reason's colour are
    // counted instead. Windows outlive the frames that drew them; Active keeps to those drawn in
    // the current one.
    for (const ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
        if (window->Active && std::string(window->Name).find("/Level Details_") != std::string::npos)
            for (const ImDrawVert& v : window->DrawList->VtxBuffer)
                reasonVertices += v.col == 0xFF7A7AFF;
    EXPECT_GT(reasonVertices, 0);

    const vec2 first = discOf("level_a_new_seed");
    clickAt(first);
    ASSERT_EQ(menu.selectedLevelKey, "level_a_new_seed");
    const LevelDetailsPlace place = PlaceLevelDetails(first, 0.0f, 0, vec2(1280.0f, 800.0f), false, 1.0f);
    clickAt(vec2(place.left + 40.0f, place.top + 25.0f));
    // The request may already have been carried out in the frame of the release, so either sign of
    // a start is accepted.
    EXPECT_TRUE(menu.startRequested || state().currentLevelKey == "level_a_new_seed");
    // Two more frames give a pending request time to be carried out before the level key is
    // checked.
    frame();
    frame();
    EXPECT_EQ(state().currentLevelKey, "level_a_new_seed");
    EXPECT_FALSE(state().showMainMenu);
    EXPECT_TRUE(menu.selectedLevelKey.empty()) << "starting clears the selection";
}

TEST_F(CampaignMapMenu, ACompletedLevelIsCelebratedAndTheCelebrationEnds) {
    // The progress entry makes the level count as completed; completedLevelIndex tells the menu
    // which one to celebrate.
    state().settings.levelProgress["level_a_new_seed"].completed = true;
    state().completedLevelIndex = 0;
    frame();
    EXPECT_EQ(menu.completedLevelCount, 1);
    EXPECT_EQ(menu.celebratedLevelIndex, 0);
    menu.openPage(MenuPage::CampaignMap);
    state().time = 0.0f;
    // At most 540 frames of 1/60 second, nine seconds, so a celebration that did not end fails the
    // check below instead of hanging the test. The clock is moved by hand because nothing else
    // advances it here.
    for (int i = 0; i < 60 * 9 && menu.celebratedLevelIndex != -1; ++i) {
        state().time += 1.0f / 60.0f;
        frame();
    }
    EXPECT_EQ(menu.celebratedLevelIndex, -1) << "over within eight seconds";
    EXPECT_EQ(menu.celebrationStartTime, -1.0f);

    // Then the narrator tells of the evolution points: the bubble, with the speech tail of the world's
    // popups on its left, reaching out towards the portrait.
    ASSERT_FALSE(state().settings.hasShownEvolutionInfo);
    // One more second lets the bubble appear after the celebration has ended.
    for (int i = 0; i < 60; ++i) {
        state().time += 1.0f / 60.0f;
        frame();
    }
    const ImGuiWindow* bubble = nullptr;
    const ImGuiWindow* page = nullptr;
    for (const ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
        if (!window->Active) continue;
        if (std::string(window->Name).find("/Evolution Info Window_") != std::string::npos) bubble = window;
    }
    ASSERT_NE(bubble, nullptr) << "the bubble shows";
    // The tail reaches outside the bubble, where the bubble's own window would clip it, so it is
    // looked for in the draw list of the page around it.
    page = bubble->ParentWindow;
    ASSERT_NE(page, nullptr);
    int tail = 0;
    // Counts vertices of the tail's colour from 1 to 31 pixels left of the bubble, between its top
    // and 100 below its bottom. The mask drops the alpha, so a bubble that is still fading counts
    // too.
    for (const ImDrawVert& v : page->DrawList->VtxBuffer)
        tail += (v.col & 0x00FFFFFF) == 0x00212121 && v.pos.x < bubble->Pos.x - 1.0f &&
                v.pos.x >= bubble->Pos.x - 31.0f && v.pos.y >= bubble->Pos.y &&
                v.pos.y <= bubble->Pos.y + bubble->Size.y + 100.0f;
    EXPECT_GT(tail, 0) << "the tail left of the bubble";
}

} // namespace
} // namespace Process
