// The world's messages in a real window: a "+N" text rises and fades, and a clicked info marker opens
// into a text box beside the narrator's portrait.
#include "ScreenshotWindow.h"
#include "TestPaths.h"
#include "TreeGameState.h"
#include "entities/interface/HoveringText.h"
#include "entities/interface/InfoPopup.h"
#include "model/WorldExtension.h"
#include "parameters/GraphJson.h"
#include "registry/RegisterEntityTypes.h"
#include "view/CameraInput.h"
#include "view/TreeGameRenderer.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Process {
namespace {

struct MessagesInWindow {
    MessagesInWindow() {
        uint64_t nodeIds = 1;
        Graph document;
        error = LoadParameterDocument(std::string(WILDMERE_SOURCE_DIR) + "/assets/tree_game.json", nodeIds,
                                      document);
        if (!error.empty()) return;
        ParameterSet& set = document.nodes.back();
        set.createMissing = true;
        state->parameters.load(set);
        state->_registerEntityTypes = RegisterAllEntityTypes;
        state->world.setup(*state);
        state->showMainMenu = false;
        state->yearPhase = 0.45f;
        state->world.cameraCenter = vec2(0.0f, -250.0f);
        state->localization.setup(std::string(WILDMERE_SOURCE_DIR) + "/assets/localization.tsv");
    }

    // One frame: a fixed 1/60 s of frame time, the camera input, the messages' own updates, the view.
    void frame() {
        ImGuiIO& io = ImGui::GetIO();
        state->viewSize = vec2(io.DisplaySize.x, io.DisplaySize.y);
        state->time += 1.0f / 60.0f;
        HandleWorldInput(*state, 1.0f / 60.0f);
        GrowGroundTowardView(*state, false);
        for (EntityType type : {EntityType::HoveringText, EntityType::InfoPopup}) {
            EntityTypeRecord& record = state->entityTypeRecord(type);
            for (EntityIterator it = record.begin(), end = record.end(); it != end; ++it)
                it->update(*state);
            record.processPendingDeletions();
        }
        renderer.render(*state);
    }

    std::string error;
    std::unique_ptr<TreeGameState> state = std::make_unique<TreeGameState>();
    TreeGameRenderer renderer;
};

float TextFade(const TreeGameState& state, const HoveringText& text) {
    return HoveringTextFade(HoveringTextProgress(state.time, text.startT, text.endT));
}

TEST(MessagesScreenshot, AGainRisesAndFadesAndAClickedMarkerOpensBesideThePortrait) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    MessagesInWindow world;
    ASSERT_EQ(world.error, "");
    TreeGameState& state = *world.state;
    EntityVectorV2& texts = state.world.entities[ToInt(EntityType::HoveringText)];

    // Six frames after the gain and the marker appear, then seventy more with a click on the marker
    // in their third, offered to the world as the camera input offers a released press.
    constexpr int kEarly = 6, kClick = kEarly + 2, kLate = kEarly + 70;
    const vec2 textPoint = state.world.cameraCenter + vec2(-200.0f, 0.0f);
    const vec2 markerPoint = state.world.cameraCenter + vec2(250.0f, -50.0f);
    int earlyTexts = -1;
    float earlyFade = 0.0f;
    Testing::ScreenshotWindow window;
    ASSERT_TRUE(window.run(kLate, [&](int frame) {
        if (frame == 0) {
            state.viewSize = vec2(1280.0f, 800.0f);
            ShowBalancePointsGained(state, 5, textPoint, 1.5f);
            AddInfoPopup(state, EntityType::None, 0, markerPoint, "hunting_info");
        }
        if (frame == kEarly) {
            earlyTexts = texts.size();
            if (earlyTexts == 1) earlyFade = TextFade(state, texts.at<HoveringText>(0));
        }
        if (frame == kClick) {
            ClickSound sound = ClickSound::None;
            EXPECT_TRUE(HitTestWorld(markerPoint + vec2(3.0f, 2.0f), state, true, sound));
            EXPECT_TRUE(HitTestWorld(markerPoint + vec2(3.0f, 2.0f), state, false, sound));
        }
        world.frame();
        if (frame == kEarly - 1) window.shoot("messages_early.png");
        if (frame == kLate - 1) window.shoot("messages_late.png");
    }));
    ASSERT_EQ(earlyTexts, 1);
    EXPECT_FLOAT_EQ(earlyFade, 1.0f);
    EntityVectorV2& popups = state.world.entities[ToInt(EntityType::InfoPopup)];
    ASSERT_EQ(popups.size(), 1);
    EXPECT_TRUE(popups.at<InfoPopup>(0).isOpen);
    // 76 frames of 1/60 s: past 70 % of the text's 1.5 s, so it is fading and has risen.
    ASSERT_EQ(texts.size(), 1);
    const float lateFade = TextFade(state, texts.at<HoveringText>(0));
    EXPECT_LT(lateFade, 1.0f);
    EXPECT_GT(lateFade, 0.0f);

    const Testing::Picture& a = window.picture("messages_early.png");
    const Testing::Picture& b = window.picture("messages_late.png");
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.rgb.size(), b.rgb.size());
    // The open box is dark grey where the early shot showed the world.
    const InfoPopup& popup = popups.at<InfoPopup>(0);
    const int bx = static_cast<int>(popup.boxMax.x) - 10;
    const int by = static_cast<int>(popup.boxMax.y) - 10;
    ASSERT_TRUE(bx > 0 && by > 0 && bx < b.width && by < b.height);
    EXPECT_LT(b.at(bx, by)[0], 0x40);
    EXPECT_NE(a.at(bx, by)[0], b.at(bx, by)[0]);
}

} // namespace
} // namespace Process
