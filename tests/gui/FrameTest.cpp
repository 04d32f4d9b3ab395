// The in-game frame over a running world, on a headless interface with synthetic input: the layout
// mode, the controls column, the speed buttons, the goals with their victory, and text with links.
#include "TestPaths.h"
#include "TestWorld.h"
#include "audio/AudioManager.h"
#include "entities/terrain/WaterBody.h"
#include "gui/ControlsColumn.h"
#include "gui/InGameMenu.h"
#include "gui/LevelGoals.h"
#include "gui/ListPanel.h"
#include "gui/TextWithLinks.h"
#include "gui/ToolList.h"
#include "gui/WorldSaving.h"
#include "gui/TreeGameGUI.h"
#include "model/Achievement.h"
#include "model/Campaign.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Process {
namespace {

using testing::TestWorld;

// A world with a view and the texts, and a headless interface whose frames draw the whole in-game
// frame (plus anything else the test wants) inside a full-screen host window.
class FrameTest : public ::testing::Test {
  protected:
    // Ground and soil first, then the texts and a view of 1280 by 800, the size the host window in
    // frame() has as well. Points given in the tests are therefore screen pixels and interface
    // units alike, as long as uiScale is 1.
    FrameTest() {
        world.flatGround(0.0f);
        world.normalSoil();
        world.useTextTable();
        world.setView(vec2(1280.0f, 800.0f));
    }

    // Runs one whole interface frame. `input` goes to NextFrame, while `extra` is called after the
    // game's interface has drawn and before the host window ends, so it can add widgets to that
    // window or read what was just drawn. `frameTime` matters to tests of held keys; the others
    // take a sixtieth of a second.
    void frame(const std::function<void(ImGuiIO&)>& input = nullptr,
               const std::function<void()>& extra = nullptr, float frameTime = 1.0f / 60.0f) {
        gui.NextFrame(input, frameTime);
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(1280.0f, 800.0f));
        // ImGui reads the window padding in Begin, so the zero padding is popped right after it:
        // the host's content starts at the screen's corner, and the windows the game opens inside
        // keep their own padding.
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
        ImGui::Begin("##host", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
        ImGui::PopStyleVar();
        ShowTreeGameGUI(state());
        if (extra) extra();
        ImGui::End();
    }

    // Press and release the left button at a point, one frame each, after a frame hovering it.
    void click(ImVec2 at, const std::function<void()>& extra = nullptr) {
        // ImGui finds the window under the pointer from the windows of the frame before, and an
        // ordinary button fires on release after a press that began on it. Hence three frames in
        // this order; moving and pressing in one frame could miss. `extra` goes into all three,
        // since a widget left out of one of them would lose the press. The pointer stays at the
        // point afterwards.
        frame([at](ImGuiIO& io) { io.MousePos = at; }, extra);
        frame([](ImGuiIO& io) { io.MouseDown[0] = true; }, extra);
        frame([](ImGuiIO& io) { io.MouseDown[0] = false; }, extra);
    }

    TreeGameState& state() { return world.game(); }

    TestWorld world;
    testing::HeadlessGui gui;
};

// The limit of 600 belongs to the narrow layout: 600 is still narrow, 601 is not.
TEST_F(FrameTest, TheNarrowLayoutAppliesUpToItsWidth) {
    for (const auto& [width, narrow] :
         std::vector<std::pair<float, bool>>{{599.0f, true}, {600.0f, true}, {601.0f, false}}) {
        state().viewSize = vec2(width, 800.0f);
        frame();
        EXPECT_EQ(state().ui.narrowScreen, narrow) << width;
    }
    // At scale 2 the 1199 pixels are 599.5 interface units, which is narrow. Compared as raw
    // pixels they would be far over 600 and the test would fail.
    state().uiScale = 2.0f;
    state().viewSize = vec2(1199.0f, 800.0f);
    frame();
    EXPECT_TRUE(state().ui.narrowScreen) << "the width counts in interface units";
}

TEST_F(FrameTest, TheControlsColumnOffersToolsOnlyWhenTheLevelHasSome) {
    frame();
    EXPECT_TRUE(state().ui.toolRows.empty()) << "no level record: no tools";
    EXPECT_EQ(ControlsColumnHeight(state()), 136.0f);

    world.playLevel("level_a_new_seed");
    frame();
    EXPECT_TRUE(state().ui.toolRows.empty()) << "the first level offers no tools";

    // CutBranch goes in before Eraser although Eraser is expected first, so the rows cannot pass
    // by merely repeating the order of insertion.
    state().settings.evolutions.insert(Evolution::CutBranch);
    state().settings.evolutions.insert(Evolution::Eraser);
    frame();
    ASSERT_EQ(state().ui.toolRows.size(), 2u);
    EXPECT_EQ(state().ui.toolRows[0]->type, EntityType::Eraser) << "evolution tools first, in their order";
    EXPECT_EQ(state().ui.toolRows[1]->type, EntityType::CutBranch);
    // The tools button makes the column 44 taller, 180 instead of 136, however many tools stand
    // behind it: two rows are offered here.
    EXPECT_EQ(ControlsColumnHeight(state()), 180.0f);

    // The plants button is the top one of the column; it toggles the plant list.
    const float top = 800.0f - (216.0f + 14.0f);
    // With the tools button present, top is 800 - 230 = 570. The plants button is pressed at 590
    // and the animals button at 630. Without tools the column is 44 shorter and every button sits
    // lower, so this offset holds just for a level with tools.
    click(ImVec2(30.0f, top + 20.0f));
    EXPECT_EQ(state().ui.openPanel, OpenPanel::Plants);
    click(ImVec2(30.0f, top + 20.0f));
    EXPECT_EQ(state().ui.openPanel, OpenPanel::None);
    click(ImVec2(30.0f, top + 60.0f));
    EXPECT_EQ(state().ui.openPanel, OpenPanel::Animals);
}

TEST_F(FrameTest, SpeedButtonsSetOneThreeAndNine) {
    const std::vector<std::pair<float, float>> buttons = {{21.0f, 1.0f}, {61.0f, 3.0f}, {105.0f, 9.0f}};
    for (const auto& [x, speed] : buttons) {
        // The speed starts at 18, a value none of the three buttons sets, so each click has to
        // change it to pass.
        state().speed = 18.0f;
        click(ImVec2(x, 74.0f));
        EXPECT_EQ(state().speed, speed) << x;
        EXPECT_TRUE(state().speedButtonHovered) << "the camera leaves clicks over the buttons alone";
    }
    // The loop leaves the speed at 9 from its last button. The click on the first button would
    // make it 1 if the held input did not keep the buttons away.
    state().inputDisabled = true;
    click(ImVec2(21.0f, 74.0f));
    EXPECT_EQ(state().speed, 9.0f) << "no speed buttons while the menu holds the input";
}

// The colours of the vertices the frame's host window holds inside a box: a speed button's icon is
// the only thing the frame draws there.
std::vector<ImU32> ColoursWithin(ImVec2 min, ImVec2 max) {
    // The name must be exactly "##host": child windows carry their parent's name as a prefix and
    // have draw lists of their own, which would mix other colours in. Inactive windows are skipped
    // because their draw lists are left from an earlier frame. Corners on the box's border count
    // as inside.
    std::vector<ImU32> colours;
    for (const ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
        if (!window->Active || std::string(window->Name) != "##host") continue;
        for (const ImDrawVert& vertex : window->DrawList->VtxBuffer)
            if (vertex.pos.x >= min.x && vertex.pos.x <= max.x && vertex.pos.y >= min.y &&
                vertex.pos.y <= max.y)
                colours.push_back(vertex.col);
    }
    return colours;
}

TEST_F(FrameTest, OnlyTheRunningSpeedIsLitAndAStoppedClockLightsNone) {
    // ImGui packs colours with alpha in the highest byte, then blue, green and red, so this is
    // opaque red plus green.
    constexpr ImU32 kYellow = 0xFF00FFFF;
    struct Case {
        bool running;
        float speed;
        std::array<ImU32, 3> lit; // the colour each button's icon shows lit, or 0 for unlit
    };
    // 18 has no button of its own: it lights the third one, in yellow instead of white. The two
    // cases with a stopped clock pair it with speeds that would light a button, so they show that
    // `running` overrules the speed.
    const std::vector<Case> cases = {
        {true, 1.0f, {IM_COL32_WHITE, 0, 0}},
        {true, 3.0f, {0, IM_COL32_WHITE, 0}},
        {true, 9.0f, {0, 0, IM_COL32_WHITE}},
        {true, 18.0f, {0, 0, kYellow}},
        {false, 1.0f, {0, 0, 0}},
        {false, 18.0f, {0, 0, 0}},
    };
    // The buttons' boxes at an interface scale of 1, as the clicks above find them.
    const std::array<std::pair<ImVec2, ImVec2>, 3> boxes = {
        std::pair{ImVec2(1.0f, 54.0f), ImVec2(41.0f, 94.0f)},
        std::pair{ImVec2(41.0f, 54.0f), ImVec2(81.0f, 94.0f)},
        std::pair{ImVec2(85.0f, 54.0f), ImVec2(125.0f, 94.0f)},
    };
    for (const Case& c : cases) {
        state().running = c.running;
        state().speed = c.speed;
        std::array<std::vector<ImU32>, 3> seen;
        // The pointer rests over the world, so no button is lit for being hovered.
        frame([](ImGuiIO& io) { io.MousePos = ImVec2(640.0f, 400.0f); },
              [&] {
                  // The colours are collected inside the frame, once the game's interface has put
                  // its vertices into the host's draw list.
                  for (std::size_t i = 0; i < boxes.size(); ++i)
                      seen[i] = ColoursWithin(boxes[i].first, boxes[i].second);
              });
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            // An icon that was not drawn at all would otherwise pass for an unlit one.
            ASSERT_FALSE(seen[i].empty()) << "button " << i << " draws its icon";
            const bool white = std::count(seen[i].begin(), seen[i].end(), IM_COL32_WHITE) > 0;
            const bool yellow = std::count(seen[i].begin(), seen[i].end(), kYellow) > 0;
            // White and yellow are checked apart, so a button lit in the wrong colour fails twice.
            // For an expected 0 both comparisons are false, which demands that neither colour
            // occurs in the box.
            EXPECT_EQ(white, c.lit[i] == IM_COL32_WHITE)
                << "running " << c.running << ", speed " << c.speed << ", button " << i;
            EXPECT_EQ(yellow, c.lit[i] == kYellow)
                << "running " << c.running << ", speed " << c.speed << ", button " << i;
        }
    }
}

TEST_F(FrameTest, VictoryFiresOnceRecordsProgressAndSetsItsAchievements) {
    CampaignLevel& level = world.playLevel("level_a_new_seed");
    // The level's own goals are replaced by a single one, 10 balance points, so that the balance
    // alone decides the victory: 5 falls short, 50 meets it.
    level.info.requirements = HabitatRequirement{};
    level.info.requirements.addStatistic(StatisticType::BalancePoints, 10, 1);
    state().world.balancePoints = 5;
    frame();
    EXPECT_FALSE(state().ui.victoryWindowOpen);
    EXPECT_EQ(level.info.requirements.statistics[0].progress, 5) << "the goals show their progress";

    state().world.balancePoints = 50;
    state().inputDisabled = true;
    EXPECT_FALSE(DetectVictory(state(), level)) << "postponed while the input is held";
    state().inputDisabled = false;
    // Escape opens the in-game menu in the frame the goals are met, before the menu has held the input.
    state().menuJustOpened = true;
    // The panel is set to the menu while inputDisabled is still false. A victory check that looked
    // at the held input alone would let the celebration through in this frame.
    state().ui.openPanel = OpenPanel::Menu;
    frame();
    EXPECT_FALSE(state().ui.victoryWindowOpen) << "the celebration waits for the menu to close";
    EXPECT_FALSE(state().world.hasShownVictoryPopup);
    ASSERT_TRUE(state().inputDisabled) << "the menu holds the input from its first frame";
    // The goals stay met all along; what held the victory back was the menu. Once play resumes the
    // next frame must celebrate. The animal list is opened first so that its closing can be seen.
    ResumePlay(state());
    state().ui.openPanel = OpenPanel::Animals;
    frame();
    EXPECT_TRUE(state().ui.victoryWindowOpen);
    EXPECT_EQ(state().ui.openPanel, OpenPanel::None) << "the open list closes for the celebration";
    EXPECT_TRUE(state().world.hasShownVictoryPopup);
    EXPECT_TRUE(state().settings.levelProgress["level_a_new_seed"].completed);
    EXPECT_EQ(state().completedLevelIndex, 0);
    EXPECT_TRUE(state().settings.levelsCompletedWithoutExpanding.contains("level_a_new_seed"));
    EXPECT_TRUE(state().settings.levelsCompletedInLessThan10Years.contains("level_a_new_seed"));
    EXPECT_TRUE(state().world.hasAchievement(ACH_NO_CLICK));

    // The window is closed by hand while the balance still meets the goal. hasShownVictoryPopup is
    // what keeps it from opening again, both in a frame and in a direct call of DetectVictory.
    state().ui.victoryWindowOpen = false;
    frame();
    EXPECT_FALSE(state().ui.victoryWindowOpen) << "once per world";
    EXPECT_FALSE(DetectVictory(state(), level));
}

// Replaying a completed level once overwrote its stored goals with the replay's counts: the star stayed
// and every goal of the level's details showed unticked. A completed level keeps the best counts reached;
// one not yet completed records what the world holds now, up or down.
TEST_F(FrameTest, ACompletedLevelKeepsTheBestGoalCountsAReplayReached) {
    CampaignLevel& level = world.playLevel("level_a_new_seed");
    level.info.requirements = HabitatRequirement{};
    level.info.requirements.addStatistic(StatisticType::BalancePoints, 10, 1);
    level.info.requirements.addStatistic(StatisticType::AnimalsHunted, 3, 1);
    // A reference into the settings, so what RecordLevelProgress writes later for this level is
    // seen through it too.
    LevelProgress& stored = state().settings.levelProgress["level_a_new_seed"];
    // Positions 0 and 1 follow the order of the two addStatistic calls above: balance points, then
    // animals hunted.
    const auto record = [&](int32_t points, int32_t hunted) {
        level.info.requirements.statistics[0].progress = points;
        level.info.requirements.statistics[1].progress = hunted;
        RecordGoalProgress(stored, level.info.requirements);
    };
    // Before completion the latest count wins even when it is lower: 40 is followed by 20, and 20
    // is stored.
    record(40, 1);
    record(20, 0);
    EXPECT_EQ(stored.statistics[StatisticType::BalancePoints], 20) << "not completed: the count as it is";

    record(50, 4);
    stored.completed = true;
    // With the level completed each goal keeps its own maximum. After 50 and 4, the replay's 5 and
    // 0 change nothing; then 70 and 2 raise the points to 70 and leave the hunted animals at 4, so
    // the stored pair may come from two different runs.
    record(5, 0); // the level started again
    EXPECT_EQ(stored.statistics[StatisticType::BalancePoints], 50);
    EXPECT_EQ(stored.statistics[StatisticType::AnimalsHunted], 4);
    record(70, 2);
    EXPECT_EQ(stored.statistics[StatisticType::BalancePoints], 70) << "a better replay counts";
    EXPECT_EQ(stored.statistics[StatisticType::AnimalsHunted], 4);

    // Through the save's own bookkeeping: the replay's world holds little.
    state().world.balancePoints = 1;
    RecordLevelProgress(state());
    EXPECT_EQ(stored.statistics[StatisticType::BalancePoints], 70);
    EXPECT_TRUE(stored.completed);
}

// The rectangle a link was last drawn in, as a point in its middle.
ImVec2 LinkCentre(TreeGameState& state, int link) {
    // Usable once the link has been drawn, since until then the rectangle holds kNotDrawn. Where a
    // link runs over several lines, the point lies in its first line.
    const Link::Rect& rect = (*state.localization.links("sample_link_text"))[link].lineRects[0];
    return ImVec2((rect.minX + rect.maxX) * 0.5f, (rect.minY + rect.maxY) * 0.5f);
}

TEST_F(FrameTest, LinkWordsAreClickableFromTheSecondFrameAndOpenTheirPanel) {
    // ImGui takes the wrap position relative to the window and the cursor in screen coordinates.
    // With the host at the corner of the screen both count from the same origin, and the text runs
    // from 300 to 600.
    const auto text = [this] {
        ImGui::SetCursorScreenPos(ImVec2(300.0f, 300.0f));
        ImGui::PushTextWrapPos(600.0f);
        TextWithLinks(state(), "sample_link_text");
        ImGui::PopTextWrapPos();
    };
    std::vector<Link>& links = *state().localization.links("sample_link_text");
    ASSERT_EQ(links.size(), 2u);
    // A click is tested against the rectangle that an earlier drawing recorded. The marker shows
    // there is none yet, which is why one frame has to pass before the first click.
    EXPECT_EQ(links[0].lineRects[0].minX, Link::kNotDrawn);
    frame(nullptr, text);
    ASSERT_NE(links[0].lineRects[0].minX, Link::kNotDrawn) << "the first drawing records where the link is";
    EXPECT_GE(links[0].lineRects[0].minX, 300.0f);
    EXPECT_EQ(state().ui.openPanel, OpenPanel::None);

    // The text is passed along so that the link is drawn in the hover, press and release frames
    // alike.
    click(LinkCentre(state(), 0), text);
    EXPECT_EQ(state().ui.openPanel, OpenPanel::Plants) << "conifers open the plant list filtered";
    EXPECT_TRUE(state().ui.plantFilterOpen);
    EXPECT_EQ(state().ui.plantFilterAttribute, EntityAttribute::Conifer);

    // Water is a tool: without a level the tool list is empty, so the link does nothing.
    state().ui.openPanel = OpenPanel::None;
    click(LinkCentre(state(), 1), text);
    EXPECT_EQ(state().ui.openPanel, OpenPanel::None);
}

TEST_F(FrameTest, LinkTargetsFollowTheLevelsRules) {
    // One number serves two meanings: `id` is an entity type or an attribute depending on `kind`,
    // so the two must be passed as a matching pair.
    const auto resolve = [this](LinkType kind, int32_t id) {
        Link link;
        link.targetKind = kind;
        link.targetId = id;
        return ResolveLink(state(), link);
    };
    LinkTarget none = resolve(LinkType::Entity, ToInt(EntityType::None));
    EXPECT_FALSE(none.available);
    EXPECT_TRUE(resolve(LinkType::Entity, ToInt(EntityType::Eagle)).clickable)
        << "free play offers every kind";
    // Free play does not make everything clickable: a fallen trunk is still refused.
    EXPECT_FALSE(resolve(LinkType::Entity, ToInt(EntityType::FallenTrunk)).clickable);

    world.playLevel("level_a_new_seed");
    // The same eagle that free play offered is refused now, so the answer depends on the level
    // being played and must not be kept across a change of level.
    EXPECT_FALSE(resolve(LinkType::Entity, ToInt(EntityType::Eagle)).available);
    EXPECT_TRUE(resolve(LinkType::Entity, ToInt(EntityType::Deer)).clickable);
    EXPECT_TRUE(resolve(LinkType::Attribute, static_cast<int32_t>(EntityAttribute::Conifer)).available)
        << "the level has pines";
    EXPECT_FALSE(resolve(LinkType::Attribute, static_cast<int32_t>(EntityAttribute::Amphibian)).available);

    world.playLevel("level_wetlands");
    // The resolved type may differ from the one the link names: in this level a link to a water
    // body leads to the storm. Callers should go by the type in the result, not by the link's
    // targetId.
    const LinkTarget water = resolve(LinkType::Entity, ToInt(EntityType::WaterBody));
    EXPECT_EQ(water.type, EntityType::Storm);
    EXPECT_TRUE(water.available);
}

// The child window of the frame whose name holds `part`, or null.
const ImGuiWindow* FrameWindow(const char* part) {
    for (const ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
        if (std::string(window->Name).find(part) != std::string::npos && window->Active) return window;
    return nullptr;
}

TEST_F(FrameTest, TheChunkButtonBesideTheEdgeShowsItsPriceAndBuysWithAModifier) {
    world.flatGround(0.0f, -4000.0f, 4000.0f);
    state().parameters.game.chunkCost = 100.0f;
    // Looking straight at the edge puts it at x = 640, the middle of the 1280 wide view.
    world.lookAt(vec2(state().unlockedWorldEast(), 0.0f), 1.0f);
    frame();
    const ImGuiWindow* east = FrameWindow("Unlock Chunk East");
    ASSERT_NE(east, nullptr) << "the east edge is in view";
    EXPECT_GT(east->Pos.x, 640.0f) << "beside the edge, which is at the centre of the view";

    // The purchase is heard: the game's own sounds through the loopback output, nothing played yet.
    AudioManager audio;
    // Output and asset folder are in place before setup() is called. The isSilent check below
    // stops the test early, since a silent manager could not show the one sound expected after the
    // purchase.
    audio.output = AudioOutput::Loopback;
    audio.assetFolder = std::string(WILDMERE_SOURCE_DIR) + "/assets/";
    state().audio = &audio;
    audio.setup(state());
    ASSERT_FALSE(audio.isSilent());
    // The whole set is counted, so the test need not know which of the build sounds is picked.
    const auto buildSoundsPlaying = [&] {
        int playing = 0;
        for (const Sound& sound : audio.buildSounds)
            playing += audio.isPlaying(sound);
        return playing;
    };
    ASSERT_EQ(buildSoundsPlaying(), 0);

    state().world.balancePoints = 350;
    // The button is found from the window's lower edge, 20 above it, so the height of the text
    // over it does not matter.
    const ImVec2 button(east->Pos.x + 75.0f, east->Pos.y + east->Size.y - 20.0f);
    // Written out instead of using click(), which has no way to set a modifier. Shift goes down
    // with the hover frame and is not released before the button is.
    frame([&](ImGuiIO& io) {
        io.MousePos = button;
        io.KeyShift = true;
    });
    frame([](ImGuiIO& io) { io.MouseDown[0] = true; });
    frame([](ImGuiIO& io) { io.MouseDown[0] = false; });
    // The count begins at 1: two purchases for 100 and 200 bring it to 3 and leave 350 - 300 = 50,
    // less than even the first price, so the buying ends there.
    EXPECT_EQ(state().world.unlockedChunksEast, 3) << "shift buys 100 and 200, then the balance stops it";
    EXPECT_EQ(state().world.balancePoints, 50);
    EXPECT_TRUE(state().expandWindowHovered);
    EXPECT_EQ(buildSoundsPlaying(), 1) << "one build sound for the click, not one per chunk";
    // The audio manager is a local of this test while the state belongs to the fixture and
    // outlives it, so the pointer is taken back before the manager is destroyed.
    state().audio = nullptr;
}

TEST_F(FrameTest, AltXWalksThroughTheLanguagesAndCtrlSSaves) {
    // Key and modifiers go down in one frame and up in the next. Without the release frame, a
    // second press of the same key would be a key still held and not a new press.
    const auto press = [this](int key, bool alt, bool ctrl) {
        frame([=](ImGuiIO& io) {
            io.KeysDown[key] = true;
            io.KeyAlt = alt;
            io.KeyCtrl = ctrl;
        });
        frame([=](ImGuiIO& io) {
            io.KeysDown[key] = false;
            io.KeyAlt = false;
            io.KeyCtrl = false;
        });
    };
    press('X', false, false);
    EXPECT_EQ(state().localization.language(), 0) << "X alone does nothing";
    press('X', true, false);
    EXPECT_EQ(state().localization.language(), 1);
    // One press has already moved to language 1; eight more make nine in all and come back to 0,
    // which fixes the number of languages at nine.
    for (int i = 0; i < 8; ++i)
        press('X', true, false);
    EXPECT_EQ(state().localization.language(), 0) << "after the ninth language the first again";

    world.playLevel("level_a_new_seed");
    // Any text here makes the save fail with that reason, so the shortcut can be seen to work
    // through the error message.
    state().saveFolderError = "no folder in this test";
    press('S', false, true);
    EXPECT_EQ(state().ui.saveErrorMessage, "The game could not be saved: no folder in this test")
        << "the save was asked for, and its failure is shown";

    // The first frame in a new language may take long (its glyphs are loaded); a tap still held down
    // over it moves one language all the same, as does a key held for seconds.
    state().localization.setLanguage(0);
    frame([](ImGuiIO& io) {
        io.KeysDown['X'] = true;
        io.KeyAlt = true;
    });
    // Alt and X stay down for 2.8 seconds over these two frames, well past ImGui's default delay
    // of about a quarter of a second before a held key repeats. A shortcut that accepted repeats
    // would move on by more than one language.
    frame(nullptr, nullptr, 0.8f);
    frame(nullptr, nullptr, 2.0f);
    frame([](ImGuiIO& io) {
        io.KeysDown['X'] = false;
        io.KeyAlt = false;
    });
    EXPECT_EQ(state().localization.language(), 1) << "one press, one language";
}

TEST_F(FrameTest, RemovingWaterIsAskedFirstAndAGoneBodyClosesTheQuestion) {
    world.addWater(-300.0f, 300.0f, 20.0f, 50.0f);
    const uint64_t id = world.container(EntityType::WaterBody).idOfEntityAtIndex(0);
    // The interface is driven by this id alone: a body's id asks the question and 0 means that
    // none is pending.
    state().waterBodyPendingDeletion = id;
    frame();
    // "yes" is the first button of the dialog, which stands centred on the screen.
    const ImGuiWindow* dialog = nullptr;
    for (const ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
        const std::string name = window->Name;
        if (name.find("Pending Deletion Water Body_") != std::string::npos) dialog = window;
    }
    ASSERT_NE(dialog, nullptr);
    EXPECT_GT(dialog->Pos.y, 0.0f);
    // The buttons end the dialog's content, "yes" at its indent.
    const ImVec2 yes(dialog->Pos.x + 25.0f, dialog->DC.CursorMaxPos.y - 10.0f);
    // The dialog's position and content end come from the frame just drawn. Pressing "yes" clears
    // the pending id at once, but the body stays in its container until the world takes a step.
    click(yes);
    EXPECT_EQ(state().waterBodyPendingDeletion, 0u);
    world.step();
    EXPECT_EQ(world.count(EntityType::WaterBody), 0) << "the removal is applied with the next step";

    // The world has no body left, so an id that finds nothing must be dropped without an answer
    // from the player. Otherwise the question could stay up for a body that is gone.
    state().waterBodyPendingDeletion = 987654;
    frame();
    EXPECT_EQ(state().waterBodyPendingDeletion, 0u) << "no such body: the question closes";
}

// The window whose name holds `part` (child windows are named after their parent), or null.
const ImGuiWindow* FindWindow(const std::string& part) {
    for (const ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
        if (std::string(window->Name).find(part) != std::string::npos && window->Active) return window;
    return nullptr;
}

TEST_F(FrameTest, APlantIsHighlightedInTheListAndArmedFromItsDetails) {
    world.playLevel("level_a_new_seed");
    state().world.balancePoints = 1000;
    // No evolution gives this level a tool, so the column is the shorter one, 172 instead of 216,
    // and the plants button is pressed at 614 + 20 = 634.
    const float top = 800.0f - (172.0f + 14.0f);
    click(ImVec2(30.0f, top + 20.0f));
    ASSERT_EQ(state().ui.openPanel, OpenPanel::Plants);
    // The panel opens with the release at the end of the click; a further frame draws it, so that
    // its windows can be found.
    frame();
    // ImGui names a child window parent/child_id. The slash and the underscore pick the child
    // itself, not some window that merely has the words in its name.
    const ImGuiWindow* list = FindWindow("/Plant List_");
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(state().ui.plantRows.empty());
    EXPECT_EQ(state().ui.plantRows[0]->type, EntityType::Birch);
    // The first row starts 10 units into the list.
    click(ImVec2(list->Pos.x + 60.0f, list->Pos.y + 30.0f));
    // Two indices are in play: plantRows holds the rows currently listed, while selectedPlantIndex
    // and selectedSpeciesIndex count in the whole catalogue. They agree here because the birch is
    // first in both.
    EXPECT_EQ(state().ui.selectedPlantIndex, 0) << "the birch's place in the catalogue";
    frame();
    const ImGuiWindow* details = FindWindow("/Plant Details_");
    ASSERT_NE(details, nullptr);
    EXPECT_GT(details->Pos.x, list->Pos.x + 250.0f) << "the details stand beside the list";
    click(ImVec2(details->Pos.x + 60.0f, details->Pos.y + 30.0f));
    EXPECT_EQ(state().world.selectedSpeciesIndex, 0) << "the place button arms the birch";
    EXPECT_EQ(state().ui.openPanel, OpenPanel::None);
    // The pointer leaves the closed panel for the open world, where the armed plant's picture is
    // expected 7 to the right of it: 640 + 7 = 647.
    frame([](ImGuiIO& io) { io.MousePos = ImVec2(640.0f, 300.0f); });
    frame();
    const ImGuiWindow* picture = FindWindow("Plant Preview Button Window");
    ASSERT_NE(picture, nullptr) << "the armed plant follows the pointer";
    EXPECT_NEAR(picture->Pos.x, 647.0f, 1.0f);
}

// The lowest and highest y of the vertices of one colour in a window's draw list (the row highlight).
std::pair<float, float> ColourSpan(const ImGuiWindow* window, ImU32 colour) {
    // If no vertex has the colour, low stays above high. Callers check low < high first, and that
    // tells a missing highlight from a drawn one.
    float low = 1e9f, high = -1e9f;
    for (const ImDrawVert& v : window->DrawList->VtxBuffer)
        if (v.col == colour) {
            low = std::min(low, v.pos.y);
            high = std::max(high, v.pos.y);
        }
    return {low, high};
}

TEST_F(FrameTest, OnANarrowScreenTheHighlightedPlantRowStaysAboveItsDetails) {
    // No level: every plant of the catalogue is listed, far more than the panel shows at once.
    world.setView(vec2(560.0f, 800.0f));
    state().ui.openPanel = OpenPanel::Plants;
    frame();
    ASSERT_TRUE(state().ui.narrowScreen);
    ASSERT_GT(state().ui.plantRows.size(), 8u);
    // The last row the panel shows whole before scrolling, then the very last row.
    for (const int row : {4, static_cast<int>(state().ui.plantRows.size()) - 1}) {
        // A row's index cannot be used as the selection, which counts in the catalogue, so the
        // row's plant is looked up there first.
        const auto& catalogue = state().parameters.plantParameters();
        const auto place = std::find(catalogue.begin(), catalogue.end(), state().ui.plantRows[row]);
        state().ui.selectedPlantIndex = static_cast<int32_t>(place - catalogue.begin());
        // Bringing a row into view takes more than one frame, because ImGui applies a scroll
        // request in a later frame than the one that made it. Six frames let the list come to
        // rest.
        for (int i = 0; i < 6; ++i)
            frame();
        const ImGuiWindow* list = FindWindow("/Plant List_");
        const ImGuiWindow* details = FindWindow("/Plant Details_");
        ASSERT_NE(list, nullptr);
        ASSERT_NE(details, nullptr) << row;
        // White with an alpha of 0x1E, 30 of 255, is the highlight's colour. ImGui keeps a vertex
        // at its place even where clipping hides it, so finding the colour does not prove the row
        // visible; the comparisons with the details and the list's top do.
        const auto [rowTop, rowBottom] = ColourSpan(list, 0x1EFFFFFF);
        ASSERT_LT(rowTop, rowBottom) << "the highlighted row is drawn";
        EXPECT_LE(rowBottom, details->Pos.y + 1.0f) << "row " << row << " is not hidden under its details";
        EXPECT_GE(rowTop, list->Pos.y - 1.0f) << row;
    }
}

TEST_F(FrameTest, ASearchThatFindsNothingSaysSo) {
    world.playLevel("level_a_new_seed");
    state().ui.openPanel = OpenPanel::Plants;
    state().ui.plantSearchOpen = true;
    // Counts the vertices in the grey of the message. EXPECT with a check for null stands here
    // because ASSERT returns without a value, which a lambda returning int does not allow.
    const auto linePixels = [&] {
        const ImGuiWindow* list = FindWindow("/Plant List_");
        EXPECT_NE(list, nullptr);
        int count = 0;
        if (list)
            for (const ImDrawVert& v : list->DrawList->VtxBuffer)
                count += v.col == 0xFFAAAAAA;
        return count;
    };
    state().ui.plantSearchText = "zzzz";
    frame();
    frame();
    EXPECT_TRUE(state().ui.plantRows.empty());
    EXPECT_GT(linePixels(), 0) << "the empty list says nothing was found";

    // With the search text gone the rows come back, which shows that the search had emptied the
    // list and not the level's choice of plants.
    state().ui.plantSearchText.clear();
    frame();
    frame();
    EXPECT_FALSE(state().ui.plantRows.empty());
}

// Checks the properties of the scale, not exact values: it does not exceed 1, the gap is at least
// 8, and what fits with 14 to spare keeps its size. For 85 and 90 the sum of 175 is over 170, so
// the scale may be at most 162 / 175, about 0.93. For 100 and 69 the sum fits but leaves a gap of
// 1, so it has to shrink as well. Both must hold at scale 2 too.
TEST(ListRows, ANameAndItsPriceKeepAClearGapWhateverTheirWidths) {
    // Widths at scale 1 of a name and a price, as a long Chinese name and "1000 平衡点" measure.
    const struct {
        float name, price;
    } cases[] = {{40.0f, 60.0f}, {85.0f, 90.0f}, {100.0f, 69.0f}, {200.0f, 120.0f}, {400.0f, 300.0f}};
    for (const float s : {1.0f, 2.0f})
        for (const auto& c : cases) {
            const float name = c.name * s, price = c.price * s;
            const float scale = ListRowTextScale(name, price, s);
            EXPECT_LE(scale, 1.0f);
            const float gap = 170.0f * s - (name + price) * scale; // the price ends at 170
            EXPECT_GE(gap, 8.0f * s) << c.name << " + " << c.price << " at " << s;
            if (name + price + 14.0f * s <= 170.0f * s) EXPECT_EQ(scale, 1.0f) << "what fits is not shrunk";
        }
}

TEST_F(FrameTest, AToolRowArmsTheToolAndItsPictureFollowsThePointer) {
    world.playLevel("level_a_new_seed");
    state().settings.evolutions.insert(Evolution::Eraser);
    frame();
    ASSERT_EQ(state().ui.toolRows.size(), 1u);
    // The tools button is the third in the column, at 570 + 100 = 670.
    click(ImVec2(30.0f, 800.0f - (216.0f + 14.0f) + 100.0f));
    ASSERT_EQ(state().ui.openPanel, OpenPanel::Tools);
    frame();
    const ImGuiWindow* list = FindWindow("/Tool List_");
    ASSERT_NE(list, nullptr);
    click(ImVec2(list->Pos.x + 60.0f, list->Pos.y + 30.0f));
    EXPECT_EQ(state().ui.openPanel, OpenPanel::None);
    // -1 stands for no selection, so this must hold before the value is used as an index below.
    ASSERT_GE(state().world.selectedToolIndex, 0);
    EXPECT_EQ(state().parameters.toolParameters()[state().world.selectedToolIndex]->type, EntityType::Eraser);
    frame();
    // Arming a tool shows the tool's picture alone; a plant's picture beside it would mean that
    // two things are armed at once.
    EXPECT_NE(FindWindow("Tool Preview Button Window"), nullptr);
    EXPECT_EQ(FindWindow("Plant Preview Button Window"), nullptr);
}

TEST_F(FrameTest, AStormIsBoughtOnlyWhenItCanBePaidAndTheTenthEarnsItsAchievement) {
    // A reference to the very record in the parameters, so the cost set on the next line is the
    // one UseToolRow sees.
    const EntityInfo& storm = state().parameters.game.storm.info;
    state().parameters.game.storm.info.cost = 75.0f;
    // Both selections are set to something first, or their clearing could not be told from never
    // having been set.
    state().world.selectedSpeciesIndex = 3;
    state().world.selectedToolIndex = 2;
    state().ui.openPanel = OpenPanel::Tools;
    // One point short of the price of 75, the closest balance that must still be refused.
    state().world.balancePoints = 74;
    EXPECT_FALSE(UseToolRow(state(), storm, 9));
    EXPECT_EQ(state().world.balancePoints, 74);
    EXPECT_EQ(state().world.selectedSpeciesIndex, -1) << "the selections are cleared all the same";
    EXPECT_EQ(state().world.selectedToolIndex, -1);
    EXPECT_EQ(state().ui.openPanel, OpenPanel::Tools) << "nothing started: the panel stays";
    EXPECT_LT(state().world.stormEndT, state().world.t);

    // Exactly ten storms' worth, so the tenth purchase spends the last points and shows that a
    // balance equal to the price is enough.
    state().world.balancePoints = 10 * 75;
    state().world.t = 50.0f;
    for (int i = 1; i <= 10; ++i) {
        // The world's time stays at 50 through the loop, so each purchase comes before time has
        // moved on from the last one, and it must still succeed.
        ASSERT_TRUE(UseToolRow(state(), storm, 9));
        EXPECT_EQ(state().world.hasAchievement(ACH_STORMS_MANY), i == 10) << i;
    }
    EXPECT_EQ(state().world.balancePoints, 0);
    EXPECT_EQ(state().world.stormStartT, 50.0f);
    // The length is drawn from a span, so the end is checked against both its limits: 50 plus the
    // shortest and 50 plus the longest duration.
    EXPECT_GE(state().world.stormEndT, 50.0f + state().parameters.game.storm.durationSpan.x);
    EXPECT_LE(state().world.stormEndT, 50.0f + state().parameters.game.storm.durationSpan.y);
    const EntityStats& stats = state().world.entityStats[EntityType::Storm];
    // The refused attempt at 74 points must leave no trace here: ten uses at 75 make 750 spent and
    // a profit of -750.
    EXPECT_EQ(stats.entries.at(BPHistoryType::BPSpent).value, 750);
    EXPECT_EQ(stats.entries.at(BPHistoryType::NumberOf).entries.at(Activity::Use).value, 10);
    EXPECT_EQ(stats.entries.at(BPHistoryType::BPProfit).value, -750);
    EXPECT_EQ(state().ui.openPanel, OpenPanel::None);

    EntityInfo free(EntityType::Eraser, EntityAttribute::Tool);
    EXPECT_EQ(ToolPriceText(state(), free), "0 BP");
    free.cost = 5.0f;
    // A price per cubic metre depends on how much is worked on, which the list cannot know
    // beforehand, so a question mark stands in place of the 5.
    free.costIsPerM3 = true;
    EXPECT_EQ(ToolPriceText(state(), free), "? BP");
    EXPECT_EQ(ToolListHeight(1), 149.0f);
    EXPECT_EQ(ToolListHeight(11), 676.0f);
}

} // namespace
} // namespace Process
