// The world's messages as a player meets them: a plain click on the world closes the open popups
// (a drag does not, nor the press that opened one), a popup about something under the ground shows
// the underground while it is open, the markers' letters are set in the label font, and floating texts
// carry an outline that keeps them readable on any background.
#include "entities/interface/InfoPopup.h"
#include "entities/interface/HoveringText.h"
#include "entities/interface/InfoCircle.h"

#include "LogCapture.h"
#include "TestWorld.h"
#include "entities/terrain/PlacingWorld.h"
#include "view/CameraInput.h"
#include "view/DrawState.h"
#include "view/TreeGameRenderer.h"
#include "view/WorldInputPass.h"
#include "widgets/HeadlessGui.h"
#include "widgets/OutlinedText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace Process {
namespace {

using T = EntityType;

// A flat world under a 1280 × 800 view, its input pass run inside a full-view host window.
class PopupInputTest : public ::testing::Test {
  protected:
    testing::TestWorld world{testing::TestParameters::BuiltIn};
    TreeGameState& state = world.game();
    testing::HeadlessGui gui;

    void SetUp() override {
        world.setView();
        world.setFlatProfile(41, 200.0f);
        ImGui::GetIO().MousePos = ImVec2(640.0f, 300.0f);
        frame();
    }
    void frame(const std::function<void(ImGuiIO&)>& input = nullptr) {
        testing::WorldInputPass(gui, state, input, 1.0f / 60.0f);
    }
    void moveTo(float x, float y) {
        frame([=](ImGuiIO& io) { io.MousePos = ImVec2(x, y); });
    }
    void press() {
        frame([](ImGuiIO& io) { io.MouseDown[0] = true; });
    }
    void release() {
        frame([](ImGuiIO& io) { io.MouseDown[0] = false; });
    }
    InfoPopup& openPopupAt(vec2 screen) {
        InfoPopup& popup = AddInfoPopup(state, T::None, 0, state.screenToWorld(screen), "hunting_info");
        popup.markShown(state);
        return popup;
    }
    int popups() { return world.count(T::InfoPopup); }
};

TEST_F(PopupInputTest, APlainClickOnTheWorldClosesOpenPopupsButADragOrTheOpeningPressDoesNot) {
    openPopupAt(vec2(200.0f, 200.0f));
    openPopupAt(vec2(900.0f, 200.0f));
    moveTo(640.0f, 300.0f);
    press();
    EXPECT_EQ(popups(), 2) << "closed on the release, not the press";
    release();
    EXPECT_EQ(popups(), 0) << "a plain click on the sky closes every open popup";

    // A closed marker under the pointer opens on the press and stays open after its release.
    InfoPopup& marker =
        AddInfoPopup(state, T::None, 0, state.screenToWorld(vec2(400.0f, 250.0f)), "hunting_info");
    EXPECT_FALSE(marker.isOpen);
    moveTo(400.0f, 250.0f);
    press();
    release();
    ASSERT_EQ(popups(), 1);
    EXPECT_TRUE(world.container(T::InfoPopup).at<InfoPopup>(0).isOpen);
    // The next plain click closes it.
    moveTo(640.0f, 300.0f);
    press();
    release();
    EXPECT_EQ(popups(), 0);

    // A drag leaves an open popup open (last: the view glides on after a drag).
    openPopupAt(vec2(200.0f, 200.0f));
    press();
    moveTo(700.0f, 320.0f); // beyond the drag threshold: the view pans
    release();
    EXPECT_EQ(popups(), 1) << "a drag leaves it open";
}

// A marker stands at the foot of what it explains, where a player holding a plant presses too. Pressed
// with a plant armed, a popup's marker opens as ever and its box says that nothing was planted; a
// warning circle's action opens its popup, which the end of the press no longer closes at once; a circle
// with no action takes no press, which plants on the ground under it. Beside a marker the press plants.
TEST_F(PopupInputTest, AMarkerPressedWithAPlantArmedOpensWhatItExplainsAndSaysNothingWasPlanted) {
    world.normalSoil();
    world.useTextTable();
    EntityInfo& birch = testing::Arm(state, T::Birch);
    birch.requirements = {};
    birch.requirements.soilTypes = {SoilNutrientLevel::NutrientNormal};
    state.world.balancePoints = 100000;
    const auto click = [&](float x, float y) {
        moveTo(x, y);
        press();
        release();
    };
    const auto openPopup = [&]() -> InfoPopup* {
        EntityVectorV2& list = world.container(T::InfoPopup);
        for (int i = 0; i < list.size(); ++i)
            if (list.at<InfoPopup>(i).isOpen) return &list.at<InfoPopup>(i);
        return nullptr;
    };
    const Testing::LogCapture log;
    const auto noted = [&] {
        const std::string text = log.text();
        const std::string line = "A click on a note with Birch armed planted nothing";
        int count = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++count;
        return count;
    };
    // The ground line runs at screen y 600; markers stand 40 under it, at the foot of what they explain.
    AddInfoPopup(state, T::None, 0, state.screenToWorld(vec2(400.0f, 640.0f)), "hunting_info");
    click(400.0f, 640.0f);
    ASSERT_NE(openPopup(), nullptr) << "the marker's press opens it";
    EXPECT_TRUE(openPopup()->saysNothingWasPlanted);
    EXPECT_EQ(world.count(T::Birch), 0);
    EXPECT_EQ(state.world.balancePoints, 100000);
    EXPECT_EQ(noted(), 1);
    EXPECT_TRUE(state.localization.hasText("marker_press_planted_nothing"));

    // Beside the marker, on the ground line, the press plants, and the plain click closes the note.
    click(460.0f, 605.0f);
    EXPECT_EQ(world.count(T::Birch), 1);
    EXPECT_EQ(openPopup(), nullptr);

    // A warning circle opens its popup; its press ends without closing it.
    const uint64_t circleId = AddInfoCircle(state, T::None, 0, state.screenToWorld(vec2(800.0f, 640.0f)));
    InfoCircle& circle = *FindInfoCircle(state, circleId);
    circle.label = "!";
    circle.action = [](TreeGameState& s) {
        AddInfoPopup(s, T::None, 0, s.screenToWorld(vec2(800.0f, 660.0f)), "hunting_info").markShown(s);
    };
    click(800.0f, 620.0f); // the disc's top, above the box the action opens
    ASSERT_NE(openPopup(), nullptr) << "the circle's popup outlives the press that opened it";
    EXPECT_TRUE(openPopup()->saysNothingWasPlanted);
    EXPECT_EQ(world.count(T::Birch), 1);
    EXPECT_EQ(noted(), 2);
    click(900.0f, 300.0f); // the sky: a plain click closes it
    EXPECT_EQ(openPopup(), nullptr);

    // A circle without an action is no marker to press: the ground under it takes the press.
    FindInfoCircle(state, circleId)->action = nullptr;
    click(800.0f, 620.0f);
    EXPECT_EQ(world.count(T::Birch), 2);

    // With nothing armed a marker opens without the note.
    state.world.selectedSpeciesIndex = -1;
    AddInfoPopup(state, T::None, 0, state.screenToWorld(vec2(200.0f, 640.0f)), "hunting_info");
    click(200.0f, 640.0f);
    ASSERT_NE(openPopup(), nullptr);
    EXPECT_FALSE(openPopup()->saysNothingWasPlanted);
    EXPECT_EQ(noted(), 2);
}

TEST_F(PopupInputTest, AnOpenPopupAboutTheUndergroundShowsIt) {
    EXPECT_FALSE(UndergroundViewOn(state));
    InfoPopup& popup = AddInfoPopup(state, T::None, 0, vec2(0.0f, 300.0f), "mycelium_network_info");
    popup.showUnderground = true;
    EXPECT_FALSE(UndergroundViewOn(state)) << "a closed marker shows nothing below";
    popup.markShown(state);
    EXPECT_TRUE(UndergroundViewOn(state));
    state.inputDisabled = true;
    EXPECT_FALSE(UndergroundViewOn(state)) << "never behind a menu";
    state.inputDisabled = false;
    world.container(T::InfoPopup).at<InfoPopup>(0).showUnderground = false;
    EXPECT_FALSE(UndergroundViewOn(state)) << "other popups leave the ground closed";
    state.pointerBelowGround = true;
    EXPECT_TRUE(UndergroundViewOn(state));
}

// A GUI context whose atlas has the label font (slot 3) three times the size of the others.
class LabelFontGui {
  public:
    LabelFontGui() {
        _context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1280.0f, 800.0f);
        io.DeltaTime = 1.0f / 60.0f;
        for (const float size : {13.0f, 13.0f, 13.0f, 39.0f}) {
            ImFontConfig config;
            config.SizePixels = size;
            io.Fonts->AddFontDefault(&config);
        }
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        ImGui::NewFrame();
        // Over the whole display: the window's clip rectangle would cut the letters otherwise.
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::Begin("world", nullptr, ImGuiWindowFlags_NoDecoration);
    }
    ~LabelFontGui() {
        ImGui::End();
        ImGui::Render();
        ImGui::DestroyContext(_context);
    }
    // The height of what was drawn in the colour (the letter's glyph quads).
    static float HeightOf(ImU32 colour, int from = 0) {
        float low = 1e9f, high = -1e9f;
        const ImVector<ImDrawVert>& vertices = ImGui::GetWindowDrawList()->VtxBuffer;
        for (int i = from; i < vertices.Size; ++i)
            if (const ImDrawVert& v = vertices[i]; v.col == colour) {
                low = std::min(low, v.pos.y);
                high = std::max(high, v.pos.y);
            }
        return high - low;
    }

  private:
    ImGuiContext* _context = nullptr;
};

// A popup opened near the bottom of the window ran off it, its text cut. An open box and the narrator's
// portrait beside it stay in the view; a box with room where its marker stood hangs from it as ever.
TEST(PopupBox, AnOpenBoxAndItsPortraitStayInTheView) {
    const vec2 view(1280.0f, 800.0f);
    const vec2 text(200.0f, 120.0f);
    struct Case {
        const char* where;
        vec2 anchor;
        float u;
    };
    for (const Case& c : {Case{"middle", vec2(640.0f, 300.0f), 1.0f}, Case{"bottom", vec2(640.0f, 760.0f), 1.0f},
                          Case{"bottom right", vec2(1270.0f, 790.0f), 1.0f},
                          Case{"bottom left, portrait below", vec2(150.0f, 700.0f), 1.0f},
                          Case{"top left", vec2(5.0f, -30.0f), 1.0f}, Case{"bottom, scale 2", vec2(640.0f, 700.0f), 2.0f}}) {
        const float u = c.u;
        const InfoPopupBox box = PlaceInfoPopupBox(c.anchor, 232.0f * u, text * u, 0.0f, 0.0f, false, view, u);
        const float margin = kInfoPopupMargin * u;
        EXPECT_GE(box.boxMin.x, margin) << c.where;
        EXPECT_GE(box.boxMin.y, margin) << c.where;
        EXPECT_LE(box.boxMax.x, view.x - margin) << c.where;
        EXPECT_LE(box.boxMax.y, view.y - margin) << c.where;
        EXPECT_LE(PortraitBottomBeside(box.boxMin, box.boxMax, u), view.y - margin) << c.where;
        EXPECT_EQ(box.textAt - box.boxMin, vec2(20.0f * u)) << c.where << ": the text moves with its box";
        EXPECT_EQ(box.boxMax - box.boxMin, vec2(text.x + 40.0f, text.y + 40.0f) * u) << c.where;
    }
    const InfoPopupBox middle = PlaceInfoPopupBox(vec2(640.0f, 300.0f), 232.0f, text, 0.0f, 0.0f, false, view, 1.0f);
    EXPECT_EQ(middle.textAt, vec2(524.0f, 300.0f)) << "hung from its point: half the width left of it";
    const InfoPopupBox centred = PlaceInfoPopupBox(vec2(640.0f, 300.0f), 232.0f, text, 0.0f, 0.0f, true, view, 1.0f);
    EXPECT_EQ(centred.boxMin.y + centred.boxMax.y, 2.0f * 300.0f - 40.0f) << "centred on its point";
}

TEST(MarkerLabels, TheMarkersLettersAreSetInTheLabelFont) {
    testing::TestWorld world(testing::TestParameters::BuiltIn);
    TreeGameState& state = world.game();
    world.setView();
    LabelFontGui gui;
    // The default font's "i" is about 10 pixels high at 13, three times that at 39.
    InfoPopup& popup =
        AddInfoPopup(state, T::None, 0, state.screenToWorld(vec2(300.0f, 300.0f)), "hunting_info");
    popup.drawMarker(state, ImGui::GetWindowDrawList());
    EXPECT_GT(LabelFontGui::HeightOf(0xFFFFFFFF), 20.0f) << "the popup's i";
    const int before = ImGui::GetWindowDrawList()->VtxBuffer.Size;

    InfoCircle& circle =
        world.container(T::InfoCircle)
            .addEntity<InfoCircle>(state, T::None, 0, state.screenToWorld(vec2(600.0f, 300.0f)));
    circle.label = "!";
    circle.render(state.drawState(), ImGui::GetWindowDrawList());
    EXPECT_GT(LabelFontGui::HeightOf(0xFFFFFFFF, before), 20.0f) << "the warning's !";
    EXPECT_EQ(ImGui::GetFont(), ImGui::GetIO().Fonts->Fonts[0]) << "the label font is popped again";
}

// A circle is drawn while any of its disc (20 pixels round) or its label reaches into the view, and
// not at all once both lie wholly off it; the label font is popped either way.
TEST(MarkerLabels, ACircleIsDrawnWhileItsDiscOrLabelReachesIntoTheView) {
    testing::TestWorld world(testing::TestParameters::BuiltIn);
    TreeGameState& state = world.game();
    world.setView();
    LabelFontGui gui;
    const vec2 view = state.viewSize;
    struct Case {
        const char* what;
        vec2 at;
        vec2 labelOffset;
        bool drawn;
    };
    const Case cases[] = {
        {"in the middle", 0.5f * view, vec2(0.0f), true},
        {"half its disc past the west edge", vec2(-10.0f, 0.5f * view.y), vec2(0.0f), true},
        {"its disc's edge just inside the south edge", vec2(0.5f * view.x, view.y + 19.0f), vec2(0.0f), true},
        {"wholly past the west edge", vec2(-60.0f, 0.5f * view.y), vec2(0.0f), false},
        {"wholly past the east edge", vec2(view.x + 60.0f, 0.5f * view.y), vec2(0.0f), false},
        {"wholly above the view", vec2(0.5f * view.x, -60.0f), vec2(0.0f), false},
        {"off the view with its label moved into it", vec2(-60.0f, 0.5f * view.y), vec2(80.0f, 0.0f), true},
    };
    for (const Case& c : cases) {
        ImDrawList* drawList = ImGui::GetWindowDrawList();
        const int before = drawList->VtxBuffer.Size;
        InfoCircle& circle =
            world.container(T::InfoCircle).addEntity<InfoCircle>(state, T::None, 0, state.screenToWorld(c.at));
        circle.label = "!";
        circle.labelOffset = c.labelOffset;
        circle.render(state.drawState(), drawList);
        EXPECT_EQ(drawList->VtxBuffer.Size > before, c.drawn) << c.what;
        EXPECT_EQ(ImGui::GetFont(), ImGui::GetIO().Fonts->Fonts[0]) << c.what;
    }
}

TEST(OutlinedText, AFloatingTextIsDrawnOverADarkOutlineThatFadesWithIt) {
    testing::HeadlessGui gui;
    ImDrawList* drawList = gui.DrawList();
    const ImU32 red = 0xFF3333F2;
    AddOutlinedText(drawList, ImVec2(100.0f, 100.0f), red, "Too steep", 1.0f);
    int textVertices = 0, outlineVertices = 0;
    for (const ImDrawVert& v : drawList->VtxBuffer) {
        textVertices += v.col == red;
        outlineVertices += v.col == OutlineColorFor(red);
    }
    EXPECT_GT(textVertices, 0);
    EXPECT_EQ(outlineVertices, 8 * textVertices) << "eight copies around the text";
    // The text comes last, over its outline.
    EXPECT_EQ(drawList->VtxBuffer.back().col, red);

    // Dark enough to read on sky and autumn slopes, and as transparent as the text while it fades.
    const ImU32 outline = OutlineColorFor(red);
    EXPECT_LT(outline & 0xFF, 40u);
    EXPECT_EQ(OutlineColorFor(red & 0x00FFFFFFu) >> 24, 0u);
    EXPECT_LT(OutlineColorFor(0x80FFFFFFu) >> 24, 0x80u);
}

TEST(OutlinedText, HoveringTextsUseTheOutline) {
    testing::TestWorld world(testing::TestParameters::BuiltIn);
    TreeGameState& state = world.game();
    world.setView();
    testing::HeadlessGui gui;
    ShowWarningText(state, "Too steep", state.screenToWorld(vec2(640.0f, 400.0f)));
    HoveringText& text = world.container(T::HoveringText).last<HoveringText>();
    text.render(state.drawState(), gui.DrawList());
    int outlineVertices = 0;
    for (const ImDrawVert& v : gui.DrawList()->VtxBuffer)
        outlineVertices += v.col == OutlineColorFor(kRefusalTextColor);
    EXPECT_GT(outlineVertices, 0);
}

} // namespace
} // namespace Process
