// All 38 meshes in a real window: once in their rest pose, labelled, and once mid-animation.
#include "ScreenshotWindow.h"
#include "TestFiles.h"
#include "TestPaths.h"
#include "TreeGameState.h"
#include "animation/Mesh.h"
#include "animation/MeshJson.h"
#include "serialization/SaveDocument.h"
#include "widgets/ImGuiCompat.h"

#include "animation/MeshNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace Process {
namespace {

const std::vector<std::string>& kNames = AllMeshNames();

// Each mesh fitted into its grid cell: posed (mid-animation) or at rest, drawn from its posed vertices.
void DrawGallery(std::vector<Mesh>& meshes, bool animated) {
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    list->AddRectFilled(ImVec2(0, 0), size, IM_COL32(120, 160, 110, 255));
    const int columns = 8;
    const float cw = size.x / columns;
    const float ch = size.y / 5.0f;
    for (size_t i = 0; i < meshes.size(); ++i) {
        Mesh& m = meshes[i];
        m.pose = m.joints;
        if (animated && !m.animations.empty()) {
            const float half = m.animationDuration(0) * 0.5f;
            if (!m.animations[0].keyFramesX.empty() || !m.animations[0].keyFramesY.empty()) {
                m.applyAnimationKeyFrames(0, half);
            } else {
                m.applyAnimation(0, half, false, false, false, 0.0f);
            }
        }
        m.updatePosedVertices();
        vec2 lo(1e9f), hi(-1e9f);
        for (const vec2& v : m.posedVertices) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        const float col = float(i % columns), row = float(i / columns);
        const float k =
            std::min((cw - 16.0f) / std::max(hi.x - lo.x, 1.0f), (ch - 30.0f) / std::max(hi.y - lo.y, 1.0f));
        const vec2 origin(col * cw + cw * 0.5f, row * ch + ch - 22.0f);
        const vec2 centre((lo.x + hi.x) * 0.5f, hi.y);
        for (vec2& v : m.posedVertices)
            v = origin + (v - centre) * k;
        m.drawScreenSpace(list);
        list->AddText(ImVec2(col * cw + 6.0f, row * ch + ch - 18.0f), IM_COL32(255, 255, 255, 255),
                      kNames[i].c_str());
    }
}

TEST(MeshScreenshot, AllMeshesAtRestAndMidAnimation) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    std::vector<Mesh> meshes(kNames.size());
    for (size_t i = 0; i < kNames.size(); ++i) {
        const std::string text =
            Testing::ReadTextFile(std::string(WILDMERE_SOURCE_DIR) + "/assets/meshes/" + kNames[i] + ".json");
        ASSERT_EQ(MeshFromJSONText(text, meshes[i]), "") << kNames[i];
    }
    // Three frames at rest, then three mid-animation, in one window.
    constexpr int kFrames = 3;
    // The meshes draw in screen space without the game state, but the window runs beside one as in
    // the game: without it the leak checker's thread tracer crashed at exit in most runs under the
    // virtual display.
    TreeGameState state;
    Testing::ScreenshotWindow window;
    ASSERT_TRUE(window.run(2 * kFrames, [&](int frame) {
        const bool animated = frame >= kFrames;
        DrawGallery(meshes, animated);
        if (frame % kFrames == kFrames - 1)
            window.shoot(animated ? "meshes_animated.png" : "meshes_rest.png");
    }));
    const Testing::Picture& rest = window.picture("meshes_rest.png");
    const Testing::Picture& animated = window.picture("meshes_animated.png");
    ASSERT_TRUE(!rest.empty() && !animated.empty());
    ASSERT_EQ(rest.pixelCount(), animated.pixelCount());
    EXPECT_GT(Testing::ShareNotColour(rest, 120, 160, 110), 0.1) << "the animals cover part of the picture";
    EXPECT_GT(Testing::ChangedShare(rest, animated), 0.01) << "the animated shot differs from the rest pose";
}

} // namespace
} // namespace Process
