// A click that cannot do what the player asked says why, and the highlight never promises more than a
// press does: under the surface the pointer lights only within a press's reach, not over the whole
// soil band; a press on land beyond the bought forest, or with the water tool where no lake fits, shows
// a red reason and plays the low click; a drag over the same places only pans.
#include "view/CameraInput.h"

#include "entities/interface/HoveringText.h"
#include "entities/terrain/PlacingWorld.h"
#include "view/Camera.h"
#include "view/WorldInputPass.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Process {
namespace {

using T = EntityType;

// A flat ground at height 0 well beyond the bought forest (800 each side), normal soil, seen 1:1.
class ClickRefusalsTest : public ::testing::Test {
  protected:
    testing::TestWorld world{testing::TestParameters::BuiltIn};
    TreeGameState& state = world.game();
    testing::HeadlessGui gui;

    void SetUp() override {
        world.setView();
        world.setFlatProfile(41);
        world.normalSoil();
        world.useTextTable();
        state.parameters.game.chunkWidth = 800.0f;
        state.world.balancePoints = 100000;
        look(vec2(0.0f, 0.0f));
    }
    void look(vec2 centre) {
        world.lookAt(centre, 1.0f);
        ImGui::GetIO().MousePos = ImVec2(640.0f, 400.0f);
        frame();
    }
    ClickSound frame(const std::function<void(ImGuiIO&)>& input = nullptr) {
        return testing::WorldInputPass(gui, state, input, 1.0f / 60.0f);
    }
    // Hover, press, release at a screen point; the sounds of the three frames.
    ClickSound click(float x, float y) {
        frame([=](ImGuiIO& io) { io.MousePos = ImVec2(x, y); });
        const ClickSound pressSound = frame([](ImGuiIO& io) { io.MouseDown[0] = true; });
        const ClickSound releaseSound = frame([](ImGuiIO& io) { io.MouseDown[0] = false; });
        return pressSound != ClickSound::None ? pressSound : releaseSound;
    }
    void drag(float x, float y) {
        frame([=](ImGuiIO& io) { io.MousePos = ImVec2(x, y); });
        frame([](ImGuiIO& io) { io.MouseDown[0] = true; });
        frame([=](ImGuiIO& io) { io.MousePos = ImVec2(x + 40.0f, y + 10.0f); });
        frame([](ImGuiIO& io) { io.MouseDown[0] = false; });
    }
    // The texts floating over the world, newest last.
    std::vector<std::string> texts() {
        std::vector<std::string> found;
        EntityVectorV2& container = world.container(T::HoveringText);
        for (int i = 0; i < container.size(); ++i)
            found.emplace_back(container.at<HoveringText>(i).text.data());
        return found;
    }
    std::string text(const char* key) { return state.localization.text(key); }
};

TEST_F(ClickRefusalsTest, UnderTheSurfaceThePointerLightsAndAPressPlantsOnlyWithinTheReach) {
    testing::Arm(state, T::Birch);
    // 20 units under the surface, within the press reach of 29: lit, and the press plants.
    frame([](ImGuiIO& io) { io.MousePos = ImVec2(640.0f, 420.0f); });
    EXPECT_TRUE(state.placementTarget.found);
    click(640.0f, 420.0f);
    EXPECT_EQ(world.count(T::Birch), 1);
    // 45 under it, inside the soil band (60 deep) but beyond the reach: nothing lights up, so a press
    // there promises nothing and plants nothing.
    frame([](ImGuiIO& io) { io.MousePos = ImVec2(900.0f, 445.0f); });
    EXPECT_FALSE(state.placementTarget.found);
    click(900.0f, 445.0f);
    EXPECT_EQ(world.count(T::Birch), 1);
}

TEST_F(ClickRefusalsTest, LandBeyondTheBoughtForestSaysWhyAndOnlyADragPans) {
    testing::Arm(state, T::Birch);
    look(vec2(800.0f, 0.0f)); // the east edge in the middle of the view
    frame([](ImGuiIO& io) { io.MousePos = ImVec2(840.0f, 400.0f); });
    EXPECT_FALSE(state.placementTarget.found) << "no highlight where nothing can be done";
    EXPECT_EQ(click(840.0f, 400.0f), ClickSound::Low);
    EXPECT_EQ(world.count(T::Birch), 0);
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts().back(), text("locked_land_refusal"));

    drag(860.0f, 400.0f);
    EXPECT_EQ(texts().size(), 1u) << "a drag pans and says nothing";
    EXPECT_NE(state.world.cameraCenter.x, 800.0f);

    // Inside the forest the same press plants.
    look(vec2(0.0f, 0.0f));
    click(640.0f, 400.0f);
    EXPECT_EQ(world.count(T::Birch), 1);
}

TEST_F(ClickRefusalsTest, TheWaterToolWhereNoLakeFitsSaysSo) {
    testing::Arm(state, T::WaterBody);
    // Over flat ground no shore meets the pointer: no lake fits anywhere above it.
    EXPECT_EQ(click(640.0f, 300.0f), ClickSound::Low);
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts().back(), text("no_room_for_water"));
    EXPECT_EQ(world.count(T::WaterBody), 0);

    // Below the ground the water tool is not meant: a press there stays a silent pan.
    click(640.0f, 500.0f);
    EXPECT_EQ(texts().size(), 1u);
    // Beyond the forest it is the land that is missing.
    look(vec2(800.0f, 0.0f));
    click(900.0f, 300.0f);
    ASSERT_EQ(texts().size(), 2u);
    EXPECT_EQ(texts().back(), text("locked_land_refusal"));
}

} // namespace
} // namespace Process
