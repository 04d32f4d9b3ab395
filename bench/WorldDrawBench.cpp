// CPU time of one frame of the whole world view (sky, background, weather, water, trees with their
// seeds, fallen wood and leaves, plants, ground, soil, grass, glow and the marks over the world), as
// the game draws it into its window between two GUI frames, over the forest benchmarks' 300 trees grown
// one year and thirty years and then on to high summer. The camera looks at the middle of the forest
// zoomed out as far as the wheel goes and, for the detail drawn up close, at the usual overview zoom
// and at one, in a 1280 × 800 window; and zoomed out in a full-HD window, which holds a hundred trees
// of the thirty-year forest (thinned to about 210 over its 60,000 units). The frame's time is the thread's
// CPU time spent in the renderer only: the GUI library's own frame end is not the world view's.
// Each run also gives a checksum of its last frame's vertices, indices and commands ("pictureCrc"): a
// change meant to leave the picture as it was must leave the number as it was. With
// WILDMERE_CALLGRIND_DRAWS set to a count of frames, the living forest's views are drawn that many
// times more under callgrind's instrumentation (`valgrind --tool=callgrind --instr-atstart=no`), one
// dump a view: the stable figure beside the timings.
#include "KeptForest.h"
#include "LivingForest.h"

#include "../tests/display/DriverWindow.h"
#include "BenchGui.h"
#include "app/FrameSubmission.h"
#include "TreeGameState.h"
#include "entities/trees/Tree.h"
#include "serialization/EntityNames.h"
#include "view/Camera.h"
#include "view/CameraInput.h"
#include "view/TreeGameRenderer.h"
#include "widgets/StampSheet.h"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Process {
namespace {

using testing::TreeTestWorld;

// The window of range(2) 0, and of 1.
constexpr vec2 kDrawWindows[2] = {vec2(1280.0f, 800.0f), vec2(1920.0f, 1080.0f)};

// The pixels of a frame a triangle covers (their centres in it, within the command's clip rectangle and
// the framebuffer), and the blocks of 4 x 4 pixels that hold them: a software rasteriser shades and
// blends a whole block for any pixel of it a triangle covers, so the blocks are its work.
struct Coverage {
    long pixels = 0;
    long blocks = 0;
};

Coverage CoverageOf(ImVec2 a, ImVec2 b, ImVec2 c, const ImVec4& clip, ImVec2 framebuffer) {
    Coverage coverage;
    const float twiceArea = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (!(std::fabs(twiceArea) > 0.0f)) return coverage;
    if (twiceArea < 0.0f) std::swap(b, c);
    const auto firstIn = [](float low, float clipLow) {
        return std::max(static_cast<int>(std::ceil(std::max(low, clipLow) - 0.5f)), 0);
    };
    const auto lastIn = [](float high, float clipHigh, float size) {
        return std::min(static_cast<int>(std::floor(std::min(high, clipHigh) - 0.5f)),
                        static_cast<int>(size) - 1);
    };
    const int left = firstIn(std::min({a.x, b.x, c.x}), clip.x);
    const int top = firstIn(std::min({a.y, b.y, c.y}), clip.y);
    const int right = lastIn(std::max({a.x, b.x, c.x}), clip.z, framebuffer.x);
    const int bottom = lastIn(std::max({a.y, b.y, c.y}), clip.w, framebuffer.y);
    const auto inside = [&](float x, float y) {
        const auto edge = [&](ImVec2 p, ImVec2 q) {
            return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
        };
        return edge(a, b) >= 0.0f && edge(b, c) >= 0.0f && edge(c, a) >= 0.0f;
    };
    for (int blockY = top & ~3; blockY <= bottom; blockY += 4) {
        for (int blockX = left & ~3; blockX <= right; blockX += 4) {
            long inBlock = 0;
            for (int y = std::max(blockY, top); y <= std::min(blockY + 3, bottom); ++y)
                for (int x = std::max(blockX, left); x <= std::min(blockX + 3, right); ++x)
                    inBlock += inside(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) ? 1 : 0;
            coverage.pixels += inBlock;
            coverage.blocks += inBlock > 0 ? 1 : 0;
        }
    }
    return coverage;
}

// The forest of that year moved on to high summer, when the crowns are full; one copy a forest and year.
TreeTestWorld* SummerForest(int years, bench::KeptForest& kept = bench::SharedKeptForest()) {
    static std::map<std::pair<const bench::KeptForest*, int>, std::unique_ptr<TreeTestWorld>> forests;
    std::unique_ptr<TreeTestWorld>& forest = forests[{&kept, years}];
    if (forest) return forest.get();
    forest = kept.copyAt(years);
    if (!forest) return nullptr;
    TreeGameState& state = forest->game();
    const float toSummer = std::fmod(0.5f - state.yearPhase + 1.0f, 1.0f);
    forest->run(static_cast<int>(toSummer * static_cast<float>(forest->stepsPerYear())));
    state.showMainMenu = false;
    state.inputDisabled = false;
    return forest.get();
}

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The game's host window: the whole display, no decoration, no background.
void BeginWorldWindow(vec2 size) {
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(size.x, size.y));
    ImGui::Begin("##BenchWorld", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBackground);
}

// The window the game itself draws the world in: the whole display without padding or border, so the
// world view's clip rectangle is the whole frame (and an opaque sky is a clear of the frame).
void BeginHostLikeWindow(vec2 size) {
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(size.x, size.y));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::Begin("##BenchHost", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBackground);
    ImGui::PopStyleVar(3);
}

int TreesInView(TreeGameState& state) {
    const float halfWidth = 0.5f * state.viewSize.x / state.world.cameraScale;
    const float west = state.world.cameraCenter.x - halfWidth;
    const float east = state.world.cameraCenter.x + halfWidth;
    int trees = 0;
    for (const Tree& tree : AllTrees(state.world))
        if (tree.position.x >= west && tree.position.x <= east) ++trees;
    return trees;
}

// A checksum of what the draw list holds: its vertices, indices and the commands' clip rectangles, counts
// and callbacks. The same numbers give the same picture.
uLong DrawListCrc(const ImDrawList& list) {
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto add = [&crc](const void* data, size_t bytes) {
        crc = crc32(crc, static_cast<const Bytef*>(data), static_cast<uInt>(bytes));
    };
    add(list.VtxBuffer.Data, sizeof(ImDrawVert) * static_cast<size_t>(list.VtxBuffer.Size));
    add(list.IdxBuffer.Data, sizeof(ImDrawIdx) * static_cast<size_t>(list.IdxBuffer.Size));
    for (const ImDrawCmd& command : list.CmdBuffer) {
        add(&command.ClipRect, sizeof(command.ClipRect));
        add(&command.VtxOffset, sizeof(command.VtxOffset));
        add(&command.IdxOffset, sizeof(command.IdxOffset));
        add(&command.ElemCount, sizeof(command.ElemCount));
        const bool callback = command.UserCallback != nullptr;
        add(&callback, sizeof(callback));
    }
    return crc;
}

// range(0): the forest's age in years; range(1): the camera's zoom in hundredths (6 is the farthest
// the wheel goes, 1/16); range(2): the window, 0 for 1280 × 800 and 1 for 1920 × 1080.
void WorldViewOfOneFrame(benchmark::State& bench, bench::KeptForest& kept) {
    testing::HeadlessGui& gui = bench::SharedBenchGui();
    TreeTestWorld* forest = SummerForest(static_cast<int>(bench.range(0)), kept);
    if (forest == nullptr) {
        bench.SkipWithError("no forest");
        return;
    }
    TreeGameState& state = forest->game();
    const float zoom = bench.range(1) == 6 ? 1.0f / 16.0f : static_cast<float>(bench.range(1)) / 100.0f;
    const vec2 window = kDrawWindows[bench.range(2)];
    forest->setView(window);
    // The ground line a fifth of the view above its bottom edge.
    forest->lookAt(vec2(0.5f * bench::kKeptForestSpacing * bench::kKeptForestTrees, -0.3f * window.y / zoom),
                   zoom);
    TreeGameRenderer renderer;
    int64_t vertices = 0;
    uLong pictureCrc = 0;
    for (auto _ : bench) {
        gui.NextFrame();
        BeginWorldWindow(window);
        const double start = ThreadSeconds();
        renderer.render(state);
        bench.SetIterationTime(ThreadSeconds() - start);
        vertices = ImGui::GetWindowDrawList()->VtxBuffer.Size;
        pictureCrc = DrawListCrc(*ImGui::GetWindowDrawList());
        ImGui::End();
    }
    if (const char* text = std::getenv("WILDMERE_CALLGRIND_DRAWS")) {
        const long frames = std::strtol(text, nullptr, 10);
        const std::string name = "draw, year " + std::to_string(bench.range(0)) + ", zoom " +
                                 std::to_string(bench.range(1)) + ", window " +
                                 std::to_string(bench.range(2));
        for (long i = 0; i < frames; ++i) {
            gui.NextFrame();
            BeginWorldWindow(window);
            // Only the renderer is counted, not the GUI library's frame around it.
            CALLGRIND_START_INSTRUMENTATION;
            if (i == 0) CALLGRIND_ZERO_STATS;
            renderer.render(state);
            if (i + 1 == frames) CALLGRIND_DUMP_STATS_AT(name.c_str());
            CALLGRIND_STOP_INSTRUMENTATION;
            ImGui::End();
        }
    }
    int branches = 0;
    for (Tree& tree : AllTrees(state.world))
        branches += tree.treeBranches.size();
    bench.counters["treesInView"] = TreesInView(state);
    bench.counters["vertices"] = static_cast<double>(vertices);
    bench.counters["pictureCrc"] = static_cast<double>(pictureCrc);
    bench.counters["trees"] = CountTrees(state.world);
    bench.counters["branches"] = static_cast<double>(branches);
    bench.counters["seeds"] = state.world.entities[ToInt(EntityType::Seed)].size();
    bench.counters["entities"] = static_cast<double>(bench::EntityCount(state));
}

void BM_WorldViewOfOneFrame(benchmark::State& bench) {
    WorldViewOfOneFrame(bench, bench::SharedKeptForest());
}
BENCHMARK(BM_WorldViewOfOneFrame)
    ->ArgsProduct({{1, 30}, {6, 25, 100}, {0}})
    ->ArgsProduct({{1, 30}, {6}, {1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same over the living forest (LivingForest.h): its trees with every small plant, fungus and
// animal, in the kept forest's own view (zoomed out as far as the wheel goes), at the overview zoom and at
// the zoom a new world opens with (100: one world unit a pixel).
void BM_LivingForestViewOfOneFrame(benchmark::State& bench) {
    WorldViewOfOneFrame(bench, bench::SharedLivingForest());
}
BENCHMARK(BM_LivingForestViewOfOneFrame)
    ->ArgsProduct({{1, 30}, {6, 25, 100}, {0}})
    ->ArgsProduct({{1, 30}, {6}, {1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The living forest's view of range(0) years, zoomed out as far as the wheel goes, drawn into a window
// like the game's own as one frame for the driver; `reset` puts its commands and indices back as they
// were drawn before each split (in place: the draw list's write pointer still points into its buffer),
// and the window ends with it.
class FarViewFrame {
  public:
    // With `parts`, what each kind and layer drew is appended there.
    explicit FarViewFrame(TreeTestWorld& forest, std::vector<DrawnPart>* parts = nullptr)
        : _window(kDrawWindows[0]) {
        forest.setView(_window);
        const float zoom = 1.0f / 16.0f;
        forest.lookAt(
            vec2(0.5f * bench::kKeptForestSpacing * bench::kKeptForestTrees, -0.3f * _window.y / zoom), zoom);
        bench::SharedBenchGui().NextFrame();
        BeginHostLikeWindow(_window);
        _renderer.recordDrawnParts(parts);
        _renderer.render(forest.game());
        _renderer.recordDrawnParts(nullptr);
        _view = ImGui::GetWindowDrawList();
        _commands = _view->CmdBuffer;
        _indices = _view->IdxBuffer;
        _lists[0] = _view;
        _frame.Valid = true;
        _frame.CmdLists = _lists;
        _frame.CmdListsCount = 1;
        _frame.DisplaySize = ImVec2(_window.x, _window.y);
        _frame.FramebufferScale = ImVec2(1.0f, 1.0f);
    }
    ~FarViewFrame() {
        reset();
        ImGui::End();
    }
    FarViewFrame(const FarViewFrame&) = delete;
    FarViewFrame& operator=(const FarViewFrame&) = delete;

    ImDrawData& reset() {
        _view->CmdBuffer = _commands;
        _view->IdxBuffer.Size = _indices.Size;
        std::copy(_indices.begin(), _indices.end(), _view->IdxBuffer.Data);
        _frame.TotalVtxCount = _view->VtxBuffer.Size;
        _frame.TotalIdxCount = _indices.Size;
        return _frame;
    }
    int triangles() const { return _indices.Size / 3; }
    int commands() const { return _view->CmdBuffer.Size; }
    // The view as drawn, before any split.
    const ImDrawList& view() const { return *_view; }
    const ImVector<ImDrawCmd>& drawnCommands() const { return _commands; }
    const ImVector<ImDrawIdx>& drawnIndices() const { return _indices; }

  private:
    vec2 _window;
    TreeGameRenderer _renderer;
    ImDrawList* _view = nullptr;
    ImVector<ImDrawCmd> _commands;
    ImVector<ImDrawIdx> _indices;
    ImDrawList* _lists[1] = {};
    ImDrawData _frame;
};

// What the render thread adds to each frame before the driver sees it (FrameSubmission.h): the split of
// the living forest's view (range(0) years, zoomed out as far as the wheel goes) into plain-colour runs
// and flushed parts, with the triangles that hold no pixel centre taken out, on a copy of the view's
// commands and indices each time. Counters: the triangles scanned, those taken out and the commands the
// split writes.
void BM_LivingForestFrameSplit(benchmark::State& bench) {
    TreeTestWorld* forest = SummerForest(static_cast<int>(bench.range(0)), bench::SharedLivingForest());
    if (forest == nullptr) {
        bench.SkipWithError("no forest");
        return;
    }
    FarViewFrame view(*forest);
    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    unsigned int dropped = 0;
    for (auto _ : bench)
        dropped = SplitFrameForDriver(view.reset(), atlas.TexID, atlas.TexUvWhitePixel, DrawnFrameCallbacks(),
                                      true);
    bench.counters["triangles"] = view.triangles();
    bench.counters["dropped"] = static_cast<double>(dropped);
    bench.counters["commands"] = view.commands();
}
BENCHMARK(BM_LivingForestFrameSplit)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond);

// Who makes the far view's triangles: each kind's (and the renderer's own steps') triangles and vertices
// in the living forest's view of range(0) years, zoomed out as far as the wheel goes, as the game draws
// it (its markers from the stamp sheet), and how many of its triangles the split leaves out as holding
// no pixel centre, printed as a table by kind and by layer. The timed part is the split of the whole frame,
// as BM_LivingForestFrameSplit.
void BM_LivingForestFarViewParts(benchmark::State& bench) {
    TreeTestWorld* forest = SummerForest(static_cast<int>(bench.range(0)), bench::SharedLivingForest());
    if (forest == nullptr) {
        bench.SkipWithError("no forest");
        return;
    }
    // The game draws its marker discs and rising texts from a sheet in a texture of its own window; here,
    // without one, a sheet with a stand-in texture writes what the game writes.
    StampSheet sheet(
        1024, 512, [](int, int) { return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(1)); },
        [](ImTextureID, int, int, int, int, std::vector<unsigned char>) {});
    SetActiveStampSheet(&sheet);
    struct Unset {
        ~Unset() { SetActiveStampSheet(nullptr); }
    } unset;
    std::vector<DrawnPart> parts;
    FarViewFrame view(*forest, &parts);
    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    for (auto _ : bench)
        SplitFrameForDriver(view.reset(), atlas.TexID, atlas.TexUvWhitePixel, FrameSplitCallbacks{}, true);
    // Of the triangles kept, those with two corners in the same place (which draw nothing), and those
    // that hold no pixel centre all the same (their boxes too large for the split's test).
    long pointLike = 0;
    long keptEmpty = 0;
    {
        const ImDrawList& split = view.view();
        for (const ImDrawCmd& command : split.CmdBuffer) {
            if (command.UserCallback != nullptr) continue;
            const ImDrawVert* vertices = split.VtxBuffer.Data + command.VtxOffset;
            for (unsigned int i = command.IdxOffset; i + 3 <= command.IdxOffset + command.ElemCount; i += 3) {
                const ImVec2 a = vertices[split.IdxBuffer[i]].pos, b = vertices[split.IdxBuffer[i + 1]].pos,
                             c = vertices[split.IdxBuffer[i + 2]].pos;
                const auto same = [](ImVec2 p, ImVec2 q) { return p.x == q.x && p.y == q.y; };
                if (same(a, b) || same(b, c) || same(c, a)) ++pointLike;
                if (CoverageOf(a, b, c, command.ClipRect, ImVec2(kDrawWindows[0].x, kDrawWindows[0].y))
                        .pixels == 0)
                    ++keptEmpty;
            }
        }
    }
    bench.counters["twoCornersAlike"] = static_cast<double>(pointLike);
    bench.counters["keptHoldingNoCentre"] = static_cast<double>(keptEmpty);

    // Each part's triangles alone, in the commands that drew them, through the same test.
    ImDrawList scratch(ImGui::GetDrawListSharedData());
    scratch.VtxBuffer = view.view().VtxBuffer;
    ImDrawData frame;
    ImDrawList* lists[1] = {&scratch};
    frame.Valid = true;
    frame.CmdLists = lists;
    frame.CmdListsCount = 1;
    frame.DisplaySize = ImVec2(kDrawWindows[0].x, kDrawWindows[0].y);
    frame.FramebufferScale = ImVec2(1.0f, 1.0f);
    struct Tally {
        long triangles = 0;
        long vertices = 0;
        long dropped = 0;
        Coverage covered;
    };
    const ImVec2 framebuffer(kDrawWindows[0].x, kDrawWindows[0].y);
    // The largest triangles, by the blocks they shade, with the part that drew them.
    std::vector<std::pair<long, std::string>> largest;
    std::map<std::string, Tally> byKind;
    std::map<int, Tally> byLayer;
    Tally total;
    for (const DrawnPart& part : parts) {
        scratch.IdxBuffer = view.drawnIndices();
        scratch.CmdBuffer.resize(0);
        for (const ImDrawCmd& command : view.drawnCommands()) {
            if (command.UserCallback != nullptr) continue;
            const int from = std::max(static_cast<int>(command.IdxOffset), part.firstIndex);
            const int to = std::min(static_cast<int>(command.IdxOffset + command.ElemCount), part.endIndex);
            if (from >= to) continue;
            ImDrawCmd piece = command;
            piece.IdxOffset = static_cast<unsigned int>(from);
            piece.ElemCount = static_cast<unsigned int>(to - from);
            scratch.CmdBuffer.push_back(piece);
        }
        const std::string kind = part.type == EntityType::None
                                     ? "(renderer, layer " + std::to_string(part.layer) + ")"
                                     : EntityTypeToString(part.type);
        Coverage covered;
        for (const ImDrawCmd& piece : scratch.CmdBuffer) {
            const ImDrawVert* vertices = scratch.VtxBuffer.Data + piece.VtxOffset;
            for (unsigned int i = piece.IdxOffset; i + 3 <= piece.IdxOffset + piece.ElemCount; i += 3) {
                const Coverage one =
                    CoverageOf(vertices[scratch.IdxBuffer[i]].pos, vertices[scratch.IdxBuffer[i + 1]].pos,
                               vertices[scratch.IdxBuffer[i + 2]].pos, piece.ClipRect, framebuffer);
                covered.pixels += one.pixels;
                covered.blocks += one.blocks;
                if (one.blocks >= 64) largest.emplace_back(one.blocks, kind);
            }
        }
        const Tally tally{(part.endIndex - part.firstIndex) / 3, part.endVertex - part.firstVertex,
                          static_cast<long>(SplitFrameForDriver(frame, atlas.TexID, atlas.TexUvWhitePixel,
                                                                FrameSplitCallbacks{}, true)),
                          covered};
        for (Tally* sum : {&byKind[kind], &byLayer[part.layer], &total}) {
            sum->triangles += tally.triangles;
            sum->vertices += tally.vertices;
            sum->dropped += tally.dropped;
            sum->covered.pixels += tally.covered.pixels;
            sum->covered.blocks += tally.covered.blocks;
        }
    }
    const auto row = [](const std::string& name, const Tally& tally) {
        std::printf("  %-34s %9ld triangles %9ld vertices %9ld left out %9ld pixels %8ld blocks\n",
                    name.c_str(), tally.triangles, tally.vertices, tally.dropped, tally.covered.pixels,
                    tally.covered.blocks);
    };
    std::printf("The far view of year %ld by kind:\n", static_cast<long>(bench.range(0)));
    std::vector<std::pair<std::string, Tally>> kinds(byKind.begin(), byKind.end());
    std::sort(kinds.begin(), kinds.end(),
              [](const auto& a, const auto& b) { return a.second.triangles > b.second.triangles; });
    for (const auto& [name, tally] : kinds)
        row(name, tally);
    std::printf("by layer:\n");
    for (const auto& [layer, tally] : byLayer)
        row("layer " + std::to_string(layer), tally);
    row("all", total);
    std::sort(largest.begin(), largest.end(), std::greater<>());
    std::printf("the largest triangles (blocks of 4 x 4 pixels):");
    for (size_t i = 0; i < std::min<size_t>(largest.size(), 24); ++i)
        std::printf(" %ld %s;", largest[i].first, largest[i].second.c_str());
    std::printf("\n");
    bench.counters["triangles"] = static_cast<double>(total.triangles);
    bench.counters["vertices"] = static_cast<double>(total.vertices);
    bench.counters["dropped"] = static_cast<double>(total.dropped);
    bench.counters["pixels"] = static_cast<double>(total.covered.pixels);
    bench.counters["blocks"] = static_cast<double>(total.covered.blocks);
}
BENCHMARK(BM_LivingForestFarViewParts)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond);

// The driver benchmark's window, made at its first run and kept for the process.
const testing::DriverWindow& SharedDriverWindow() {
    static testing::DriverWindow window(static_cast<int>(kDrawWindows[0].x),
                                        static_cast<int>(kDrawWindows[0].y));
    return window;
}

// Writes RGBA rows read from the bottom up as a binary PPM, top row first.
void WritePicture(const std::string& path, const std::vector<unsigned char>& pixels, int width, int height) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return;
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x)
            std::fwrite(&pixels[4 * (static_cast<size_t>(y) * width + x)], 1, 3, file);
    std::fclose(file);
}

// What the driver (on a virtual display, a software rasteriser) spends on the living forest's view
// (range(0) years, zoomed out as far as the wheel goes) as the render thread hands it over: the split,
// with range(1) 1 leaving out the triangles that hold no pixel centre and 0 keeping every one, then
// the back end's drawing, waited for to the end. Wall time, since the rasteriser draws on threads of
// its own; skipped without a display. Counters: the triangles handed over and left out. With
// WILDMERE_CALLGRIND_DRAWS set to a count of frames, that many more are drawn under callgrind's
// instrumentation, one dump a run, counting the rasteriser's threads as well: the stable figure.
void BM_LivingForestFrameOnDriver(benchmark::State& bench) {
    // The window's back end belongs to the shared GUI context, made first.
    bench::SharedBenchGui();
    const testing::DriverWindow& driver = SharedDriverWindow();
    if (!driver.open()) {
        bench.SkipWithError("no display");
        return;
    }
    TreeTestWorld* forest = SummerForest(static_cast<int>(bench.range(0)), bench::SharedLivingForest());
    if (forest == nullptr) {
        bench.SkipWithError("no forest");
        return;
    }
    unsigned int dropped = 0;
    {
        FarViewFrame view(*forest);
        const ImFontAtlas& fonts = *ImGui::GetIO().Fonts;
        const bool drop = bench.range(1) == 1;
        const auto drawFrame = [&] {
            ImDrawData& frame = view.reset();
            dropped =
                SplitFrameForDriver(frame, fonts.TexID, fonts.TexUvWhitePixel, DrawnFrameCallbacks(), drop);
            driver.draw(frame);
        };
        for (auto _ : bench)
            drawFrame();
        // WILDMERE_FAR_VIEW_PICTURE names a folder where the last frame is written as a picture to
        // compare with another build's ("driver_yearY_leftoutL.ppm").
        if (const char* folder = std::getenv("WILDMERE_FAR_VIEW_PICTURE")) {
            const std::string path = std::string(folder) + "/driver_year" + std::to_string(bench.range(0)) +
                                     "_leftout" + std::to_string(bench.range(1)) + ".ppm";
            ImDrawData& frame = view.reset();
            SplitFrameForDriver(frame, fonts.TexID, fonts.TexUvWhitePixel, DrawnFrameCallbacks(), drop);
            WritePicture(path, driver.drawAndRead(frame), static_cast<int>(kDrawWindows[0].x),
                         static_cast<int>(kDrawWindows[0].y));
        }
        // Under callgrind, the instructions of every thread, the rasteriser's too, while the frames draw.
        if (const char* text = std::getenv("WILDMERE_CALLGRIND_DRAWS")) {
            const long frames = std::strtol(text, nullptr, 10);
            CALLGRIND_START_INSTRUMENTATION;
            CALLGRIND_ZERO_STATS;
            for (long i = 0; i < frames; ++i)
                drawFrame();
            const std::string name = "driver, year " + std::to_string(bench.range(0)) + ", left out " +
                                     std::to_string(bench.range(1));
            CALLGRIND_DUMP_STATS_AT(name.c_str());
            CALLGRIND_STOP_INSTRUMENTATION;
        }
        bench.counters["triangles"] = view.triangles() - static_cast<double>(dropped);
    }
    bench.counters["dropped"] = static_cast<double>(dropped);
}
BENCHMARK(BM_LivingForestFrameOnDriver)
    ->ArgsProduct({{1, 30}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The hover probe of one frame (while the pointer rests over the world, every frame offers it to the hit
// test of every kind), over the same forests: range(1) 0 with the pointer in the sky over the middle of
// the forest, 1 in the crown of its middle tree.
void BM_HoverProbeOfOneFrame(benchmark::State& bench) {
    TreeTestWorld* forest = SummerForest(static_cast<int>(bench.range(0)));
    if (forest == nullptr) {
        bench.SkipWithError("no forest");
        return;
    }
    TreeGameState& state = forest->game();
    const float middle = 0.5f * bench::kKeptForestSpacing * bench::kKeptForestTrees;
    const vec2 point = bench.range(1) == 0 ? vec2(middle, -3000.0f) : vec2(middle, -600.0f);
    ClickSound sound = ClickSound::None;
    for (auto _ : bench)
        benchmark::DoNotOptimize(HitTestWorld(point, state, true, sound));
    bench.counters["seeds"] = state.world.entities[ToInt(EntityType::Seed)].size();
}
BENCHMARK(BM_HoverProbeOfOneFrame)->ArgsProduct({{1, 30}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Process
