// A click that cannot do what the player asked says why, and the highlight never promises more than a
// press does: under the surface the pointer lights only within a press's reach, not over the whole
// soil band; a press in the band beyond the reach, on land beyond the bought forest, or with the water
// tool where no lake fits, shows a red reason and plays the low click; a drag over the same places only
// pans.
#include "view/CameraInput.h"

#include "entities/interface/HoveringText.h"
#include "entities/terrain/PlacingWorld.h"
#include "view/Camera.h"
#include "view/ScreenMapping.h"
#include "serialization/EntityNames.h"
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
    // What a press answered, `shown` texts floating before it: the refusal's text and the low click, or
    // (no refusal) nothing at all.
    void expectSaid(ClickSound sound, size_t shown, const char* refusal) {
        if (refusal == nullptr) {
            EXPECT_EQ(texts().size(), shown);
            EXPECT_EQ(sound, ClickSound::None);
            return;
        }
        ASSERT_EQ(texts().size(), shown + 1);
        EXPECT_EQ(texts().back(), text(refusal));
        EXPECT_EQ(sound, ClickSound::Low);
    }
};

TEST_F(ClickRefusalsTest, UnderTheSurfaceThePointerLightsAndAPressPlantsOnlyWithinTheReach) {
    testing::Arm(state, T::Birch);
    // 20 units under the surface, within the press reach of 29: lit, and the press plants.
    frame([](ImGuiIO& io) { io.MousePos = ImVec2(640.0f, 420.0f); });
    EXPECT_TRUE(state.placementTarget.found);
    click(640.0f, 420.0f);
    EXPECT_EQ(world.count(T::Birch), 1);
    EXPECT_TRUE(texts().size() == 1u && texts().back() != text("too_deep_refusal")) << "only the price";
    const int32_t points = state.world.balancePoints;

    // Inside the soil band (60 deep) but beyond the reach nothing lights up, a press plants nothing and
    // says why; deeper than the band it is a plain pan, and beyond the forest the land is what is missing.
    struct Case {
        const char* where;
        vec2 centre;
        float x, y;
        const char* refusal; // none: the press says nothing
    };
    const Case cases[] = {
        {"45 under, in the band", vec2(0.0f, 0.0f), 900.0f, 445.0f, "too_deep_refusal"},
        {"59 under, at the band's floor", vec2(0.0f, 0.0f), 300.0f, 459.0f, "too_deep_refusal"},
        {"80 under, below the band", vec2(0.0f, 0.0f), 900.0f, 480.0f, nullptr},
        {"45 under, beyond the forest", vec2(800.0f, 0.0f), 900.0f, 445.0f, "locked_land_refusal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        look(c.centre);
        frame([&](ImGuiIO& io) { io.MousePos = ImVec2(c.x, c.y); });
        EXPECT_FALSE(state.placementTarget.found) << "no highlight promises a placement";
        const size_t shown = texts().size();
        const ClickSound sound = click(c.x, c.y);
        EXPECT_EQ(world.count(T::Birch), 1);
        EXPECT_EQ(state.world.balancePoints, points) << "nothing is charged";
        expectSaid(sound, shown, c.refusal);
    }
    // Seen from afar a press reaches deeper than the band, so all of it plants.
    world.lookAt(vec2(0.0f, 0.0f), 0.4f);
    const vec2 deep = WorldToScreen(state, vec2(250.0f, 55.0f));
    click(deep.x, deep.y);
    EXPECT_EQ(world.count(T::Birch), 2);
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

// Green algae pressed into a lake's open water, far over its bed, once panned the view without a word:
// the press now plants them on the bed under it. Pressed over the lake, above its water, the press says
// where a water plant goes.
TEST_F(ClickRefusalsTest, AWaterPlantPressedIntoOpenWaterIsPlantedAndOverTheWaterSaysWhereItGoes) {
    world.setProfile(-1000.0f, {0.0f, 100.0f, 200.0f, 300.0f, 300.0f, 300.0f, 300.0f, 300.0f, 200.0f, 100.0f,
                                0.0f});
    world.normalSoil();
    world.addWater(-900.0f, 900.0f, 50.0f, 250.0f);
    testing::Arm(state, T::GreenAlgae);
    look(vec2(0.0f, 0.0f));
    const int32_t points = state.world.balancePoints;
    EXPECT_EQ(click(640.0f, 520.0f), ClickSound::Normal) << "120 deep in the water, 180 over the bed";
    EXPECT_EQ(world.count(T::GreenAlgae), 5);
    EXPECT_LT(state.world.balancePoints, points);
    EXPECT_EQ(state.world.cameraCenter, vec2(0.0f, 0.0f)) << "the press planted and did not pan";

    const size_t shown = texts().size();
    expectSaid(click(640.0f, 420.0f), shown, "must_be_underwater"); // 30 over the water
    expectSaid(click(640.0f, 150.0f), shown + 1, nullptr);            // high in the sky: a silent pan
    EXPECT_EQ(world.count(T::GreenAlgae), 5);
}

// A bracket fungus pressed where no tree takes it, or a poppy pressed on the tall grass above the reach of
// a press, only panned without a word. Each says why; a press high in the sky stays a silent pan.
TEST_F(ClickRefusalsTest, AKindPressedWhereItCannotGoSaysWhy) {
    struct Case {
        EntityType kind;
        float x, y;
        const char* refusal;
    };
    const Case cases[] = {
        {T::BracketFungi, 640.0f, 400.0f, "must_be_on_tree"},  // on the ground line
        {T::BracketFungi, 640.0f, 150.0f, "must_be_on_tree"},  // in the sky
        {T::Poppy, 640.0f, 320.0f, "too_high_refusal"},        // 80 over the ground, on tall grass
        {T::Birch, 700.0f, 260.0f, "too_high_refusal"},        // 140 over it
        {T::Poppy, 640.0f, 150.0f, nullptr},                   // high in the sky
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EntityTypeToString(c.kind));
        testing::Arm(state, c.kind);
        const size_t shown = texts().size();
        const ClickSound sound = click(c.x, c.y);
        EXPECT_EQ(world.count(c.kind), 0);
        expectSaid(sound, shown, c.refusal);
    }
    // Beyond the bought forest it is the land that is missing.
    look(vec2(800.0f, 0.0f));
    testing::Arm(state, T::BracketFungi);
    click(900.0f, 400.0f);
    EXPECT_EQ(texts().back(), text("locked_land_refusal"));
}

} // namespace
} // namespace Process
