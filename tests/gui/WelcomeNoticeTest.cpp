// What a new player is told first: the level's welcome notice (once per world, with the level's new
// kinds as ways into the lists) and the hints over the world until the player has placed a plant,
// moved and zoomed the view, or used the bark beetle swarm.
#include "gui/WelcomeNotice.h"

#include "SimulationStep.h"
#include "TestWorld.h"
#include "entities/interface/InfoPopup.h"
#include "entities/terrain/Ground.h"
#include "model/Campaign.h"
#include "registry/TypeRegistration.h"
#include "view/WorldReadouts.h"
#include "widgets/HeadlessGui.h"
#include "widgets/TextHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace Process {
namespace {

using T = EntityType;
using testing::TestWorld;

class WelcomeNoticeTest : public ::testing::Test {
  protected:
    WelcomeNoticeTest() {
        world.flatGround(0.0f);
        world.useTextTable();
        world.setView();
        world.lookAt(vec2(120.0f, -300.0f), 1.0f);
    }
    TreeGameState& state() { return world.game(); }
    std::vector<const InfoPopup*> popups() {
        std::vector<const InfoPopup*> found;
        EntityVectorV2& container = world.container(T::InfoPopup);
        for (int i = 0; i < container.size(); ++i)
            found.push_back(&container.at<InfoPopup>(i));
        return found;
    }
    TestWorld world;
};

TEST_F(WelcomeNoticeTest, EveryCampaignLevelWelcomesOnceWithItsTextAndItsNewKinds) {
    for (const CampaignLevel& level : state().campaign.levels) {
        SCOPED_TRACE(level.key);
        EXPECT_TRUE(state().localization.hasText(WelcomeTextKey(level.key).c_str()))
            << "written for every level";
    }
    // Through the frame stage the game runs, as the first frame of the level does.
    const SimulationStages stages = BuiltSimulationStages();
    ASSERT_TRUE(stages.showWelcomeNotice);

    struct Case {
        const char* level;
        float width; // interface units
        int rows;    // of new kinds' pictures
    };
    // The first level brings no new kinds; the old grove ten, five to a row of its wider notice; the
    // meadow eight, four to a row; the wetlands nine, in three rows.
    const Case cases[] = {{"level_a_new_seed", 230.0f, 0},
                          {"level_old_grove", 280.0f, 2},
                          {"level_golden_meadow", 230.0f, 2},
                          {"level_wetlands", 230.0f, 3}};
    float previousExtra = 0.0f;
    int previousRows = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        CloseOpenInfoPopups(state());
        state().world.hasShownWelcomeMessage = false;
        world.playLevel(c.level);
        stages.showWelcomeNotice(state());
        ASSERT_EQ(popups().size(), 1u);
        const InfoPopup& notice = *popups()[0];
        EXPECT_EQ(notice.textKey, std::string(c.level) + "_welcome");
        EXPECT_TRUE(notice.isOpen) << "open at once";
        EXPECT_TRUE(notice.centerOnPoint);
        EXPECT_EQ(notice.targetId, 0u);
        EXPECT_EQ(notice.position, vec2(120.0f, -300.0f)) << "under the middle of the view";
        EXPECT_FLOAT_EQ(notice.fixedWidth, c.width * state().uiScale);
        // Room for the close button at least, and one row of pictures more for each row.
        const float u = state().uiScale;
        if (c.rows == 0) EXPECT_GE(notice.extraHeight, 40.0f * u);
        if (c.rows == previousRows) EXPECT_FLOAT_EQ(notice.extraHeight, previousExtra);
        if (c.rows > previousRows && previousRows >= 0)
            EXPECT_GE(notice.extraHeight,
                      previousExtra + 40.0f * u * static_cast<float>(c.rows - previousRows));
        previousExtra = notice.extraHeight;
        previousRows = c.rows;
        EXPECT_TRUE(notice.drawContent);
        EXPECT_TRUE(state().world.hasShownWelcomeMessage);
        stages.showWelcomeNotice(state());
        EXPECT_EQ(popups().size(), 1u) << "once per world";
    }
}

TEST_F(WelcomeNoticeTest, TheFirstLevelsWelcomeTellsWherePointsComeFromAndToPlantTreesApart) {
    const std::string text = state().localization.text("level_a_new_seed_welcome");
    EXPECT_NE(text.find("seeds on the branches"), std::string::npos) << text;
    EXPECT_NE(text.find("plant them"), std::string::npos) << text;
    // Crowded trees bear few seeds: the notice says so before the first tree goes in.
    EXPECT_NE(text.find("Plant trees well apart"), std::string::npos) << text;
}

TEST_F(WelcomeNoticeTest, FreePlayAndALevelWithoutItsTextShowNothing) {
    // A free-play forest is no campaign level: nothing, and its world keeps the notice for later.
    CampaignLevel& level = world.playLevel("level_a_new_seed");
    level.isFreeplay = true;
    ShowWelcomeNotice(state());
    EXPECT_TRUE(popups().empty());
    EXPECT_FALSE(state().world.hasShownWelcomeMessage);
    level.isFreeplay = false;

    // Without the text table the key has no text: nothing is shown, and the world counts it shown.
    TestWorld bare;
    bare.setView();
    bare.playLevel("level_wetlands");
    ShowWelcomeNotice(bare.game());
    EXPECT_EQ(bare.count(T::InfoPopup), 0);
    EXPECT_TRUE(bare.game().world.hasShownWelcomeMessage);

    // Nor does a world that already showed it (a loaded save).
    state().world.hasShownWelcomeMessage = true;
    ShowWelcomeNotice(state());
    EXPECT_TRUE(popups().empty());
}

TEST_F(WelcomeNoticeTest, ANewKindsPictureOpensItsEntryAndCloseEndsTheNotice) {
    testing::HeadlessGui gui;
    world.playLevel("level_hunting_grounds");
    ShowWelcomeNotice(state());
    const auto frame = [&](const std::function<void(ImGuiIO&)>& input) {
        gui.NextFrame(input);
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(1280.0f, 800.0f));
        ImGui::Begin("##host", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
        DrawInfoPopups(state(), ImGui::GetWindowDrawList(), DrawPass{});
        ImGui::End();
    };
    const auto clickAt = [&](ImVec2 at) {
        frame([at](ImGuiIO& io) { io.MousePos = at; });
        frame([](ImGuiIO& io) { io.MouseDown[0] = true; });
        frame([](ImGuiIO& io) { io.MouseDown[0] = false; });
    };
    frame(nullptr);
    frame(nullptr);
    // The pictures stand on boxes in the sky's colour; the first is the top-left one.
    const ImGuiWindow* box = nullptr;
    for (const ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
        if (std::string(window->Name).find("Info Popup") != std::string::npos && window->Active) box = window;
    ASSERT_NE(box, nullptr);
    const ImU32 sky = ColorToU32(glm::clamp(state().parameters.game.colors.sky, 0.0f, 1.0f));
    ImVec2 corner(1e9f, 1e9f);
    for (const ImDrawVert& v : box->DrawList->VtxBuffer)
        if (v.col == sky) corner = ImVec2(std::min(corner.x, v.pos.x), std::min(corner.y, v.pos.y));
    ASSERT_LT(corner.x, 1e9f) << "the new kinds' pictures are drawn";
    const float u = state().uiScale;
    clickAt(ImVec2(corner.x + 20.0f * u, corner.y + 20.0f * u));
    const EntityType first = state().campaign.levelByKey("level_hunting_grounds")->newPlantsAndAnimals[0];
    EXPECT_EQ(first, T::Spruce);
    EXPECT_EQ(state().ui.openPanel, OpenPanel::Plants) << "the spruce's entry in the plant list";
    ASSERT_NE(state().ui.selectedPlantIndex, -1);
    EXPECT_EQ(state().parameters.plantParameters()[state().ui.selectedPlantIndex]->type, T::Spruce);

    // Opening a panel closes the notice (the popups' own rule); a new notice closes with its button.
    world.step();
    EXPECT_TRUE(popups().empty());
}

TEST(WorldHints, EachHintShowsUntilThePlayerHasDoneWhatItTeaches) {
    TestWorld world;
    TreeGameState& state = world.game();
    UserSettings& settings = state.settings;
    const auto armed = [&](T type) {
        world.game().world.selectedSpeciesIndex = -1;
        world.game().world.selectedToolIndex = -1;
        const auto& plants = state.parameters.plantParameters();
        for (size_t i = 0; i < plants.size(); ++i)
            if (plants[i]->type == type) state.world.selectedSpeciesIndex = static_cast<int32_t>(i);
        const auto& tools = state.parameters.toolParameters();
        for (size_t i = 0; i < tools.size(); ++i)
            if (tools[i]->type == type) state.world.selectedToolIndex = static_cast<int32_t>(i);
    };
    using Keys = std::vector<std::string>;
    const auto keys = [&](bool touch) {
        Keys found;
        for (const char* key : WorldHintKeys(state, touch))
            found.emplace_back(key);
        return found;
    };

    armed(T::None);
    EXPECT_EQ(keys(false), Keys{}) << "nothing held, nothing placed yet";
    armed(T::Birch);
    EXPECT_EQ(keys(false), Keys{"place_on_ground"});
    EXPECT_EQ(keys(true), Keys{"place_on_ground_touch"});

    settings.hasPlacedPlant = true;
    EXPECT_EQ(keys(false), Keys{"move_camera"});
    settings.hasMovedCamera = true;
    EXPECT_EQ(keys(true), Keys{"zoom_camera_touch"});
    settings.hasZoomedCamera = true;
    EXPECT_EQ(keys(false), Keys{});

    armed(T::BarkBeetleSwarm);
    settings.hasPlacedPlant = settings.hasMovedCamera = false;
    state.world.disableTutorial = true;
    EXPECT_EQ(keys(false), Keys{"bark_beetle_swarm_info"}) << "the only hint while the tutorial is off";
    state.world.disableTutorial = false;
    settings.hasPlacedPlant = true;
    EXPECT_EQ(keys(false), (Keys{"move_camera", "bark_beetle_swarm_info"})) << "in their order";
    settings.hasUsedBarkBeetleSwarm = true;
    EXPECT_EQ(keys(false), Keys{"move_camera"});
}

TEST(WorldHints, PlacingAPlantEndsThePlacingHint) {
    TestWorld world;
    TreeGameState& state = world.game();
    world.flatGround(0.0f);
    world.normalSoil();
    world.setView();
    world.lookAt(vec2(0.0f, 0.0f), 1.0f);
    const auto& plants = state.parameters.plantParameters();
    for (size_t i = 0; i < plants.size(); ++i)
        if (plants[i]->type == T::Birch) state.world.selectedSpeciesIndex = static_cast<int32_t>(i);
    state.world.balancePoints = 10000;
    ASSERT_FALSE(state.settings.hasPlacedPlant);
    ASSERT_TRUE(world.ground().onClick(state, vec2(0.0f, 0.0f), false));
    EXPECT_EQ(world.count(T::Birch), 1);
    EXPECT_TRUE(state.settings.hasPlacedPlant);
}

} // namespace
} // namespace Process
