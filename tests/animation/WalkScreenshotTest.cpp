// A deer walking over hills and into a lake, in a real window: six moments along the way side by
// side, each following the deer. Set WILDMERE_TEST_PICTURES to keep the picture.
#include "ScreenshotWindow.h"
#include "TreeGameState.h"
#include "animation/WalkHarness.h"
#include "widgets/ImGuiCompat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace Process {
namespace {

constexpr float kSurface = 0.0f;
constexpr float kLakeWest = 1500.0f;

ImVec2 Screen(const TreeGameState& state, vec2 world) {
    const vec2 s = state.worldToScreen(world);
    return ImVec2(s.x, s.y);
}

void DrawScene(const TreeGameState& state, const Path& ground, Mesh& mesh) {
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    const vec2 size = state.viewSize;
    list->AddRectFilled(ImVec2(0, 0), ImVec2(size.x, size.y), IM_COL32(170, 205, 235, 255));
    const vec2 left = state.screenToWorld(vec2(0.0f));
    const vec2 right = state.screenToWorld(size);
    const float stepX = 4.0f / state.world.cameraScale;
    for (float x = left.x; x < right.x; x += stepX) {
        const vec2 a = ground.pointAtX(x), b = ground.pointAtX(x + stepX);
        // Water over the ground where the lake covers it, then the ground itself.
        if (x >= kLakeWest && std::max(a.y, b.y) > kSurface) {
            list->AddQuadFilled(Screen(state, vec2(x, kSurface)), Screen(state, vec2(x + stepX, kSurface)),
                                Screen(state, vec2(x + stepX, b.y)), Screen(state, vec2(x, a.y)),
                                IM_COL32(60, 110, 170, 255));
        }
        list->AddQuadFilled(Screen(state, a), Screen(state, b), Screen(state, vec2(x + stepX, right.y)),
                            Screen(state, vec2(x, right.y)), IM_COL32(95, 130, 60, 255));
    }
    mesh.updatePosedVertices();
    mesh.draw(state.viewTransform(), list);
    // The lake's surface drawn over the swimmer, so what is under water shows through it.
    if (right.x > kLakeWest) {
        const float west = std::max(kLakeWest, left.x);
        list->AddRectFilled(Screen(state, vec2(west, kSurface)), Screen(state, vec2(right.x, right.y)),
                            IM_COL32(40, 90, 160, 90));
    }
}

// Six moments of the walk side by side, each panel following the deer, in one window.
TEST(WalkScreenshot, DeerWalksOverHillsIntoALake) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    const Path ground = Testing::GroundPath(-400.0f, {0,  0,  -60, -140, -90, 20,  60,  -20, -120, -60, 0,
                                                      10, 40, 150, 320,  380, 380, 380, 380, 380,  380, 380});
    Testing::Walker deer("deer", DeerWalkTraits(), ground, 400.0f, 0.55f);
    deer.lakeWest = kLakeWest;
    deer.lakeSurface = kSurface;
    deer.startWalking(160.0f);

    std::vector<Mesh> moments;
    int step = 0;
    // Set up on a slope, the feet stand at their rest offsets under the root until each has stepped.
    std::set<int32_t> up;
    std::set<int32_t> stepped;
    for (const int stop : {60 * 2, 60 * 5 + 9, 60 * 8, 60 * 11, 60 * 13 + 20, 60 * 15}) {
        while (step < stop) {
            deer.step();
            ++step;
            for (const int32_t ankle : deer.animator._ankleJointIndices) {
                if (deer.animator._legMovements.count(ankle))
                    up.insert(ankle);
                else if (up.count(ankle))
                    stepped.insert(ankle); // landed
            }
            // A hoof on the ground may dip its tip into a slope (hooves keep their rest angle), never more.
            for (const int32_t ankle : deer.animator._ankleJointIndices) {
                if (!stepped.count(ankle)) continue;
                for (const int32_t hoof : deer.animator._ankleDescendantJoints.at(ankle)) {
                    const float depth = deer.joint(hoof).y - ground.pointAtX(deer.joint(hoof).x).y;
                    EXPECT_LT(depth, 0.7f * glm::length(deer.restOffset(hoof) - deer.restOffset(ankle)))
                        << "hoof in the ground at step " << step;
                }
            }
        }
        moments.push_back(deer.mesh);
    }
    EXPECT_GT(deer.root().x, kLakeWest + 300.0f);
    EXPECT_EQ(deer.root().y, kSurface + 120.0f); // swimming

    const int columns = 3;
    const vec2 panel(400.0f, 360.0f);
    TreeGameState state;
    state.world.cameraScale = 1.1f;
    state.viewSize = panel;
    Testing::ScreenshotWindow window(
        ivec2(static_cast<int>(panel.x) * columns, static_cast<int>(panel.y) * 2));
    ASSERT_TRUE(window.shootLast("deer_walk.png", 2, [&](int) {
        ImDrawList* list = ImGui::GetBackgroundDrawList();
        for (size_t i = 0; i < moments.size(); ++i) {
            Mesh& mesh = moments[i];
            const vec2 root = mesh.pose[static_cast<size_t>(deer.animator._rootJointI)].position;
            state.world.cameraCenter = vec2(root.x, root.y - 110.0f);
            const vec2 origin(panel.x * static_cast<float>(i % columns),
                              panel.y * static_cast<float>(i / columns));
            Testing::DrawInPanel(list, origin, panel - vec2(2.0f), [&] { DrawScene(state, ground, mesh); });
        }
    }));

    const Testing::Picture& picture = window.picture("deer_walk.png");
    ASSERT_FALSE(picture.empty());
    // In every panel the deer's brown coat (dimmed under water) fills part of the middle.
    for (size_t i = 0; i < moments.size(); ++i) {
        const int x0 = static_cast<int>(panel.x) * static_cast<int>(i % columns);
        const int y0 = static_cast<int>(panel.y) * static_cast<int>(i / columns);
        size_t coat = 0;
        for (int y = y0 + 60; y < y0 + 300 && y < picture.height; ++y) {
            for (int x = x0 + 100; x < x0 + 300 && x < picture.width; ++x) {
                const unsigned char* p = picture.at(x, y);
                if (p[0] > p[2] + 10 && p[0] > p[1]) ++coat;
            }
        }
        EXPECT_GT(coat, 2000u) << "panel " << i;
    }
}

} // namespace
} // namespace Process
