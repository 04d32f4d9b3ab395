// All 38 meshes in a real window: once in their rest pose, labelled, and once mid-animation.
#include "AppRunner.h"
#include "TreeGameState.h"
#include "animation/Mesh.h"
#include "animation/MeshJson.h"
#include "serialization/SaveDocument.h"
#include "widgets/ImGuiCompat.h"

#include "animation/MeshNames.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace Process {
namespace {

const std::vector<std::string>& kNames = AllMeshNames();

// Each mesh fitted into its grid cell: posed (mid-animation) or at rest, drawn from its posed vertices.
void DrawGallery(const TreeGameState& state, std::vector<Mesh>& meshes, bool animated) {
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
        m.drawScreenSpace(state, list);
        list->AddText(ImVec2(col * cw + 6.0f, row * ch + ch - 18.0f), IM_COL32(255, 255, 255, 255),
                      kNames[i].c_str());
    }
}

bool Shoot(std::vector<Mesh>& meshes, bool animated, const std::string& path) {
    RunnerParams params;
    params.windowMaximized = false;
    params.windowSize = ivec2(1280, 800);
    params.assetFolder = std::string(WILDMERE_SOURCE_DIR) + "/assets";
    params.framesToRun = 3;
    params.screenshotPath = path;
    TreeGameState state;
    params.callbacks.showGui = [&] { DrawGallery(state, meshes, animated); };
    return RunApp(params);
}

TEST(MeshScreenshot, AllMeshesAtRestAndMidAnimation) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    std::vector<Mesh> meshes(kNames.size());
    for (size_t i = 0; i < kNames.size(); ++i) {
        const std::string text =
            ReadFileToString(std::string(WILDMERE_SOURCE_DIR) + "/assets/meshes/" + kNames[i] + ".json");
        ASSERT_EQ(MeshFromJSONText(text, meshes[i]), "") << kNames[i];
    }
    ASSERT_TRUE(Shoot(meshes, false, "meshes_rest.png"));
    ASSERT_TRUE(Shoot(meshes, true, "meshes_animated.png"));
    int w1 = 0, h1 = 0, c = 0, w2 = 0, h2 = 0;
    unsigned char* a = stbi_load("meshes_rest.png", &w1, &h1, &c, 3);
    unsigned char* b = stbi_load("meshes_animated.png", &w2, &h2, &c, 3);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(w1 * h1, w2 * h2);
    size_t changed = 0, background = 0;
    for (int i = 0; i < w1 * h1; ++i) {
        if (a[3 * i] != b[3 * i] || a[3 * i + 1] != b[3 * i + 1] || a[3 * i + 2] != b[3 * i + 2]) ++changed;
        if (a[3 * i] == 120 && a[3 * i + 1] == 160 && a[3 * i + 2] == 110) ++background;
    }
    stbi_image_free(a);
    stbi_image_free(b);
    const size_t pixels = size_t(w1) * h1;
    EXPECT_LT(background, pixels * 9 / 10) << "the animals cover part of the picture";
    EXPECT_GT(changed, pixels / 100) << "the animated shot differs from the rest pose";
}

} // namespace
} // namespace Process
