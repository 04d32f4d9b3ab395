// Cost of the thick polylines against the library's own anti-aliased polyline, on a long branch-like
// line. Large counts cross the 16-bit index range and so include the piece splitting.
#include "BenchGui.h"
#include "widgets/DrawListAdditions.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Input shared by the three benchmarks, held as parallel arrays in which index i describes one
// point. Since t is i / count it never reaches 1: with 1000 points the last t is 0.999, so x runs
// from 100 to 1798.3 and the thickness tapers from 22 to 2.02.
struct Line {
    std::vector<ImVec2> points;
    std::vector<float> thicknesses;
    std::vector<ImU32> colors;
    std::vector<ImU32> colors2;
    explicit Line(int count) {
        for (int i = 0; i < count; ++i) {
            const float t = float(i) / float(count);
            points.emplace_back(100 + 1700 * t, 500 + 300 * std::sin(t * 40));
            thicknesses.push_back(2 + 20 * (1 - t));
            colors.push_back(IM_COL32(120, 80, 40, 255));
            colors2.push_back(IM_COL32(60, 40, 20, 255));
        }
    }
};

// Hands back the same static list each time, emptied but with its buffers' capacity kept, so after
// the first pass the timings are mostly free of buffer growth.
ImDrawList& FreshDrawList() {
    // Called for its side effect: the GUI context must exist before the shared data and the font
    // texture are read from it.
    Process::bench::SharedBenchGui();
    static ImDrawList drawList(ImGui::GetDrawListSharedData());
    drawList._ResetForNewFrame();
    // Must follow the reset, which puts the flags back to the shared defaults.
    drawList.Flags |= ImDrawListFlags_AllowVtxOffset;
    // The reset also empties the clip and texture stacks, so these pushes need no pops.
    drawList.PushClipRectFullScreen();
    drawList.PushTextureID(ImGui::GetIO().Fonts->TexID);
    return drawList;
}

void BM_PolylineEx(benchmark::State& state) {
    const Line line(int(state.range(0)));
    for (auto _ : state) {
        ImDrawList& drawList = FreshDrawList();
        Process::AddPolylineEx(&drawList, line.points.data(), int(line.points.size()),
                               line.thicknesses.data(), line.colors.data(), line.colors2.data());
        benchmark::DoNotOptimize(drawList.VtxBuffer.Data);
    }
    // Items are points, so the rates of the two sizes compare directly.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PolylineEx)->Arg(1000)->Arg(50000);

void BM_PathStrokeEx(benchmark::State& state) {
    const Line line(int(state.range(0)));
    for (auto _ : state) {
        ImDrawList& drawList = FreshDrawList();
        // Building the path point by point is timed along with the stroke.
        for (size_t i = 0; i < line.points.size(); ++i)
            Process::PathLineToEx(&drawList, line.points[i], line.thicknesses[i], line.colors[i],
                                  line.colors2[i]);
        Process::PathStrokeEx(&drawList);
        benchmark::DoNotOptimize(drawList.VtxBuffer.Data);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PathStrokeEx)->Arg(1000)->Arg(50000);

void BM_LibraryPolyline(benchmark::State& state) {
    const Line line(int(state.range(0)));
    for (auto _ : state) {
        ImDrawList& drawList = FreshDrawList();
        // Set on every pass, because FreshDrawList resets the flags.
        drawList.Flags |= ImDrawListFlags_AntiAliasedLines;
        drawList.AddPolyline(line.points.data(), int(line.points.size()), IM_COL32_WHITE, ImDrawFlags_None,
                             8.0f);
        benchmark::DoNotOptimize(drawList.VtxBuffer.Data);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LibraryPolyline)->Arg(1000)->Arg(50000);

} // namespace
