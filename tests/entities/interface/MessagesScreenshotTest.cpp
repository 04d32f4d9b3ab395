// The world's messages in a real window: a "+N" text rises and fades, and a clicked info marker opens
// into a text box beside the narrator's portrait.
#include "AppRunner.h"
#include "TempFolder.h"
#include "TestFiles.h"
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
#include <stb_image.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Process {
namespace {

std::vector<unsigned char> ReadPixels(const std::string& path, int& width, int& height) {
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (!data) return {};
    std::vector<unsigned char> pixels(data, data + static_cast<size_t>(width) * height * 3);
    stbi_image_free(data);
    return pixels;
}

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
        ++frames;
    }

    bool run(const std::string& screenshot, int count, const std::function<void()>& input) {
        RunnerParams params;
        params.windowMaximized = false;
        params.windowSize = ivec2(1280, 800);
        params.assetFolder = std::string(WILDMERE_SOURCE_DIR) + "/assets";
        params.framesToRun = count;
        params.screenshotPath = screenshot;
        params.callbacks.showGui = [&] {
            if (input) input();
            frame();
        };
        return RunApp(params);
    }

    std::string error;
    std::unique_ptr<TreeGameState> state = std::make_unique<TreeGameState>();
    TreeGameRenderer renderer;
    int frames = 0;
};

TEST(MessagesScreenshot, AGainRisesAndFadesAndAClickedMarkerOpensBesideThePortrait) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    MessagesInWindow world;
    ASSERT_EQ(world.error, "");
    const Testing::TempFolder temp;
    const std::string folder = temp.path() + "/";
    const std::string early = folder + "messages_early.png";
    const std::string late = folder + "messages_late.png";
    TreeGameState& state = *world.state;

    const vec2 textPoint = state.world.cameraCenter + vec2(-200.0f, 0.0f);
    const vec2 markerPoint = state.world.cameraCenter + vec2(250.0f, -50.0f);
    ASSERT_TRUE(world.run(early, 6, [&] {
        if (world.frames != 0) return;
        state.viewSize = vec2(1280.0f, 800.0f);
        ShowBalancePointsGained(state, 5, textPoint, 1.5f);
        AddInfoPopup(state, EntityType::None, 0, markerPoint, "hunting_info");
    }));
    EntityVectorV2& texts = state.world.entities[ToInt(EntityType::HoveringText)];
    ASSERT_EQ(texts.size(), 1);
    const float earlyFade = HoveringTextFade(
        HoveringTextProgress(state.time, texts.at<HoveringText>(0).startT, texts.at<HoveringText>(0).endT));
    EXPECT_FLOAT_EQ(earlyFade, 1.0f);

    // A click on the marker, offered to the world as the camera input offers a released press.
    int clickFrame = -1;
    ASSERT_TRUE(world.run(late, 70, [&] {
        if (clickFrame < 0) clickFrame = world.frames;
        if (world.frames != clickFrame + 2) return;
        ClickSound sound = ClickSound::None;
        EXPECT_TRUE(HitTestWorld(markerPoint + vec2(3.0f, 2.0f), state, true, sound));
        EXPECT_TRUE(HitTestWorld(markerPoint + vec2(3.0f, 2.0f), state, false, sound));
    }));
    EntityVectorV2& popups = state.world.entities[ToInt(EntityType::InfoPopup)];
    ASSERT_EQ(popups.size(), 1);
    EXPECT_TRUE(popups.at<InfoPopup>(0).isOpen);
    // 76 frames of 1/60 s: past 70 % of the text's 1.5 s, so it is fading and has risen.
    ASSERT_EQ(texts.size(), 1);
    const float lateFade = HoveringTextFade(
        HoveringTextProgress(state.time, texts.at<HoveringText>(0).startT, texts.at<HoveringText>(0).endT));
    EXPECT_LT(lateFade, 1.0f);
    EXPECT_GT(lateFade, 0.0f);

    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    const std::vector<unsigned char> a = ReadPixels(early, w1, h1);
    const std::vector<unsigned char> b = ReadPixels(late, w2, h2);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    // The open box is dark grey where the early shot showed the world.
    const InfoPopup& popup = popups.at<InfoPopup>(0);
    const int bx = static_cast<int>(popup.boxMax.x) - 10;
    const int by = static_cast<int>(popup.boxMax.y) - 10;
    ASSERT_TRUE(bx > 0 && by > 0 && bx < w2 && by < h2);
    const size_t at = (static_cast<size_t>(by) * w2 + bx) * 3;
    EXPECT_LT(b[at], 0x40);
    EXPECT_NE(a[at], b[at]);
}

} // namespace
} // namespace Process
