// CPU time of posing and drawing 300 animated animal meshes for one frame: each plays an animation
// (with its IK legs solved), is skinned, and is drawn into a headless GUI draw list.
#include "TestPaths.h"
#include "TreeGameState.h"
#include "animation/Mesh.h"
#include "animation/MeshJson.h"
#include "serialization/SaveDocument.h"

#include "BenchGui.h"

#include <benchmark/benchmark.h>

namespace Process {
namespace {

// Each benchmark builds its own herd before timing starts, then moves its clock on by a sixtieth
// of a second per iteration, so one iteration stands for one frame of the whole herd. The second
// benchmark stops after skinning, with no IK and no draw list.
constexpr int kMeshCount = 300;

std::vector<Mesh> LoadHerd() {
    const char* names[] = {"fox", "wolf", "lynx", "badger", "hedgehog", "beaver"};
    std::vector<Mesh> kinds;
    for (const char* name : names) {
        Mesh m;
        std::string text;
        const std::string error =
            ReadFileToString(std::string(WILDMERE_SOURCE_DIR) + "/assets/meshes/" + name + ".json", text);
        // An unreadable file still adds a default-built Mesh, so the list keeps its six entries
        // and the remainder below never divides by zero.
        if (error.empty()) MeshFromJSONText(text, m);
        kinds.push_back(std::move(m));
    }
    std::vector<Mesh> herd;
    for (int i = 0; i < kMeshCount; ++i) {
        // A copy, as each animal is changed below. Six kinds is an even count, so a kind's parity
        // is fixed: i = 7 gives 7 % 6 = 1, a wolf, and wolves are all mirrored while foxes never
        // are.
        Mesh m = kinds[i % kinds.size()];
        m.scaleUniform(0.5f);
        if (i % 2) m.mirrorX();
        m.setAnimationStartPose(m.joints);
        herd.push_back(std::move(m));
    }
    return herd;
}

void BM_PoseAndDraw300Meshes(benchmark::State& bench) {
    testing::HeadlessGui& gui = bench::SharedBenchGui();
    auto state = std::make_unique<TreeGameState>();
    state->viewSize = vec2(1280, 800);
    state->world.cameraScale = 1.0f;
    std::vector<Mesh> herd = LoadHerd();
    size_t triangles = 0;
    for (const Mesh& m : herd)
        triangles += m.triangles.size();
    float t = 0.0f;
    for (auto _ : bench) {
        ImDrawList* list = gui.DrawList();
        // The list is reused, so without the reset vertices would pile up over iterations. It also
        // empties the clip and texture stacks, hence the pushes after it.
        list->_ResetForNewFrame();
        list->PushClipRectFullScreen();
        list->PushTextureID(ImGui::GetIO().Fonts->TexID);
        t += 1.0f / 60.0f;
        for (size_t i = 0; i < herd.size(); ++i) {
            Mesh& m = herd[i];
            // The offset spreads the herd over the animation: mesh 299 runs 2.99 s ahead of mesh
            // 0. The parity test matches the mirroring in LoadHerd.
            m.applyAnimation(0, t + float(i) * 0.01f, true, i % 2 == 1, false, 0.05f);
            m.solveIK(-1);
            m.updatePosedVertices();
            m.draw(state->viewTransform(), list);
        }
        benchmark::DoNotOptimize(list->VtxBuffer.Data);
    }
    bench.counters["triangles"] = double(triangles);
}
BENCHMARK(BM_PoseAndDraw300Meshes)->Unit(benchmark::kMillisecond);

void BM_Pose300Meshes(benchmark::State& bench) {
    std::vector<Mesh> herd = LoadHerd();
    float t = 0.0f;
    for (auto _ : bench) {
        t += 1.0f / 60.0f;
        for (size_t i = 0; i < herd.size(); ++i) {
            herd[i].applyAnimation(0, t, true, i % 2 == 1, false, 0.0f);
            herd[i].updatePosedVertices();
        }
        benchmark::DoNotOptimize(herd.front().posedVertices.data());
    }
}
BENCHMARK(BM_Pose300Meshes)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Process
