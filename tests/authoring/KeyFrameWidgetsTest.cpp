// The curve, gradient and path widgets driven by pointer input in a GUI context without a window, and
// what they edit written to the parameter document and read back.
#include "tools/authoring/AuthoringFiles.h"
#include "tools/authoring/widgets/CurveWidget.h"
#include "tools/authoring/widgets/GradientWidget.h"
#include "tools/authoring/widgets/ParameterListEditor.h"
#include "tools/authoring/widgets/PathWidget.h"

#include "GameProcess.h"
#include "TempFolder.h"
#include "TestPaths.h"

#include "parameters/GraphJson.h"
#include "serialization/SaveDocument.h"
#include "text/FontLoader.h"
#include "view/Keys.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <stb_truetype.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace Process {
namespace {

// One window at the top left; each step draws the widget, then feeds the pointer for the next frame.
class WidgetDriver {
  public:
    // Draws one frame; returns the rectangle of the last item drawn.
    ImRect draw(const std::function<void()>& widget) {
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(900.0f, 700.0f));
        ImGui::Begin("widgets", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
        widget();
        const ImRect rect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
        ImGui::End();
        return rect;
    }
    // The pointer at `at`, the left button as given; `seconds` pass before the next frame (a long
    // pause keeps two presses from making a double-click).
    void pointer(ImVec2 at, bool down, float seconds = 1.0f / 60.0f) {
        gui.NextFrame(
            [&](ImGuiIO& io) {
                io.MousePos = at;
                io.MouseDown[0] = down;
            },
            seconds);
    }
    // Press, move in steps to `to`, release; a frame drawn after each.
    void drag(const std::function<void()>& widget, ImVec2 from, ImVec2 to) {
        pointer(from, true);
        draw(widget);
        for (int step = 1; step <= 4; ++step) {
            const float f = static_cast<float>(step) / 4.0f;
            pointer(ImVec2(from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f), true);
            draw(widget);
        }
        pointer(to, false);
        draw(widget);
        pointer(to, false, 1.0f);
        draw(widget);
    }
    // Holds a key (by the platform's code, as the game's key queries read it) over one frame.
    void key(const std::function<void()>& widget, Key key) {
        gui.NextFrame([&](ImGuiIO& io) { io.KeysDown[static_cast<int>(key)] = true; });
        draw(widget);
        gui.NextFrame([&](ImGuiIO& io) { io.KeysDown[static_cast<int>(key)] = false; }, 1.0f);
        draw(widget);
    }
    void doubleClick(const std::function<void()>& widget, ImVec2 at) {
        for (int press = 0; press < 2; ++press) {
            pointer(at, true);
            draw(widget);
            pointer(at, false);
            draw(widget);
        }
        pointer(at, false, 1.0f);
        draw(widget);
    }
    void click(const std::function<void()>& widget, ImVec2 at) {
        pointer(at, true);
        draw(widget);
        pointer(at, false);
        draw(widget);
        pointer(at, false, 1.0f);
        draw(widget);
    }

    testing::HeadlessGui gui;
};

// The parameter as the document stores it, read back.
Parameter ThroughDocument(const Parameter& parameter) {
    Graph graph;
    graph.nodes.emplace_back();
    graph.nodes.back().name = "Output";
    graph.nodes.back().parameters.push_back(parameter);
    uint64_t counter = 1;
    std::string error;
    const Graph read = ParseGraphJSONText(GraphToJSONText(graph), counter, error);
    EXPECT_TRUE(error.empty()) << error;
    if (read.nodes.size() != 1 || read.nodes[0].parameters.size() != 1) {
        ADD_FAILURE() << "the document lost the parameter";
        return {};
    }
    return read.nodes[0].parameters[0];
}

TEST(KeyFrameWidgets, TheCurveWidgetAddsAndDragsKeyFramesWithinTheirLimitsAndTheDocumentKeepsThem) {
    Parameter parameter;
    parameter.name = "growth.rate";
    parameter.type = ParameterType::Float;
    parameter.minValue = vec4(0.0f);
    parameter.maxValue = vec4(10.0f);
    parameter.numericValue.x = 4.0f;
    WidgetDriver driver;
    auto widget = [&] { CurveWidget(parameter, 0, ImVec2(410.0f, 210.0f)); };
    const ImRect frame = driver.draw(widget);
    // The plot area is the frame less 5 pixels a side: 400 × 200, time across, value up.
    const float x0 = frame.Min.x + 5.0f, y1 = frame.Max.y - 5.0f;
    auto screen = [&](float time, float value) { return ImVec2(x0 + time * 400.0f, y1 - value / 10.0f * 200.0f); };

    driver.click(widget, screen(0.25f, 2.0f));
    driver.click(widget, screen(0.75f, 8.0f));
    std::vector<KeyFrame>& keys = parameter.keyFrames[0].curve;
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_NEAR(keys[0].value.x, 0.25f, 0.01f);
    EXPECT_NEAR(keys[0].value.y, 2.0f, 0.1f);
    EXPECT_NEAR(keys[1].value.x, 0.75f, 0.01f);

    // Dragged past its neighbour and below the range, the first key stops at the neighbour's time and
    // at the minimum.
    driver.drag(widget, screen(0.25f, 2.0f), ImVec2(screen(0.95f, 0.0f).x, y1 + 60.0f));
    EXPECT_NEAR(keys[0].value.x, keys[1].value.x, 1e-5f);
    EXPECT_FLOAT_EQ(keys[0].value.y, 0.0f);

    // A double-click gives the last key frame only an in-handle; the first never keeps one.
    driver.drag(widget, screen(0.75f, 0.0f), screen(0.4f, 3.0f));
    const ImVec2 last = screen(keys[1].value.x, keys[1].value.y);
    driver.pointer(last, true);
    driver.draw(widget);
    driver.pointer(last, false);
    driver.draw(widget);
    driver.pointer(last, true);
    driver.draw(widget);
    driver.pointer(last, false, 1.0f);
    driver.draw(widget);
    EXPECT_NE(keys[1].inDir, vec2(0.0f));
    EXPECT_EQ(keys[1].outDir, vec2(0.0f));
    EXPECT_EQ(keys[0].inDir, vec2(0.0f));

    const Parameter read = ThroughDocument(parameter);
    EXPECT_TRUE(read.sameContent(parameter));
    EXPECT_EQ(read.keyFrames[0].curve, keys);
}

TEST(KeyFrameWidgets, ClampingACurveKeyFrameKeepsItBetweenItsNeighboursAndInsideTheRange) {
    Parameter parameter;
    parameter.minValue = vec4(-1.0f);
    parameter.maxValue = vec4(1.0f);
    KeyFrame a, b, c;
    a.value = vec2(0.2f, 0.0f);
    a.inDir = vec2(-0.1f, 0.5f); // the first key frame keeps no in-handle
    b.value = vec2(0.1f, 3.0f);  // before its neighbour in time and above the range
    b.inDir = vec2(0.2f, 0.0f);  // pointing forward
    b.outDir = vec2(0.9f, -5.0f);
    c.value = vec2(0.6f, 0.0f);
    c.outDir = vec2(0.1f, 0.0f); // the last keeps no out-handle
    parameter.keyFrames[0].curve = {a, b, c};
    for (int i : {1, 0, 2}) ClampCurveKeyFrame(parameter, 0, i);
    ClampCurveKeyFrame(parameter, 0, 7); // out of the list: nothing
    const std::vector<KeyFrame>& keys = parameter.keyFrames[0].curve;
    EXPECT_EQ(keys[0].inDir, vec2(0.0f));
    EXPECT_FLOAT_EQ(keys[1].value.x, 0.2f);
    EXPECT_FLOAT_EQ(keys[1].value.y, 1.0f);
    EXPECT_FLOAT_EQ(keys[1].inDir.x, 0.0f);
    EXPECT_NEAR(keys[1].outDir.x, 0.4f, 1e-6f);
    EXPECT_FLOAT_EQ(keys[1].value.y + keys[1].outDir.y, -1.0f);
    EXPECT_EQ(keys[2].outDir, vec2(0.0f));
}

TEST(KeyFrameWidgets, TheGradientWidgetAddsMovesAndRemovesStopsAndTheDocumentKeepsThem) {
    Parameter parameter;
    parameter.name = "leaf.colors";
    parameter.type = ParameterType::Color4;
    const vec4 red(1.0f, 0.0f, 0.0f, 1.0f), blue(0.0f, 0.0f, 1.0f, 1.0f);
    parameter.keyFrames[0].stops = {ColorStop{red, 0.0f}, ColorStop{blue, 0.8f}};
    parameter.lastKeyFrameInput = 0.5f;
    WidgetDriver driver;
    auto widget = [&] { GradientWidget(parameter, ImVec2(402.0f, 100.0f)); };
    const ImRect frame = driver.draw(widget);
    const float x0 = frame.Min.x + 1.0f, w = frame.GetWidth() - 2.0f, middleY = frame.GetCenter().y;
    auto at = [&](float fraction) { return ImVec2(x0 + fraction * w, middleY); };
    std::vector<ColorStop>& stops = parameter.keyFrames[0].stops;

    // A press on empty bar space adds a stop in the colour the gradient has there.
    driver.click(widget, at(0.25f));
    ASSERT_EQ(stops.size(), 3u);
    EXPECT_NEAR(stops[1].x, 0.25f, 0.01f);
    EXPECT_NEAR(stops[1].color.r, 0.6875f, 0.02f); // a quarter of the bar is 0.3125 of the way to blue
    EXPECT_NEAR(stops[1].color.b, 0.3125f, 0.02f);
    // The release without a move opened the stop's picker; a press elsewhere closes it.
    driver.click(widget, ImVec2(850.0f, 650.0f));

    // Dragged past the last stop, it becomes the last and never leaves the bar.
    driver.drag(widget, at(0.25f), ImVec2(at(1.0f).x + 80.0f, middleY));
    ASSERT_EQ(stops.size(), 3u);
    EXPECT_FLOAT_EQ(stops[2].x, 1.0f);
    EXPECT_EQ(stops[0].color, red);
    EXPECT_EQ(stops[1].color, blue);
    const Parameter read = ThroughDocument(parameter);
    EXPECT_TRUE(read.sameContent(parameter));
    EXPECT_EQ(read.keyFrames[0].stops, stops);

    // Dragged well below the bar, a stop goes while more than two remain; then no more.
    driver.drag(widget, at(0.0f), ImVec2(at(0.1f).x, frame.Max.y + 20.0f));
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0].color, blue);
    driver.drag(widget, at(1.0f), ImVec2(at(0.9f).x, frame.Max.y + 20.0f));
    EXPECT_EQ(stops.size(), 2u);
}

TEST(KeyFrameWidgets, ThePathWidgetFitsItsBoxAndInsertsKeyFramesAlongThePath) {
    Parameter parameter;
    parameter.name = "flight.path";
    parameter.type = ParameterType::Float2;
    parameter.minValue = vec4(0.0f);
    parameter.maxValue = vec4(2.0f, 1.0f, 0.0f, 0.0f);
    struct Fit {
        ImVec2 given, taken;
    };
    for (const Fit& fit : {Fit{{400, 300}, {400, 200}}, Fit{{400, 100}, {200, 100}}, Fit{{200, 100}, {200, 100}}}) {
        const ImVec2 taken = PathWidgetExtent(parameter, fit.given);
        EXPECT_FLOAT_EQ(taken.x, fit.taken.x);
        EXPECT_FLOAT_EQ(taken.y, fit.taken.y);
    }

    parameter.pathYIsUp = true;
    KeyFrame start, end;
    start.value = vec2(0.5f, 0.5f);
    end.value = vec2(1.5f, 0.5f);
    parameter.keyFrames[0].curve = {start, end};
    WidgetDriver driver;
    auto widget = [&] { PathWidget(parameter, ImVec2(410.0f, 410.0f)); };
    const ImRect frame = driver.draw(widget);
    ASSERT_NEAR(frame.GetWidth(), 410.0f, 0.5f);
    ASSERT_NEAR(frame.GetHeight(), 205.0f, 0.5f);
    // Plot area 400 × 195, y up.
    const float x0 = frame.Min.x + 5.0f, y1 = frame.Max.y - 5.0f;
    const float pixelsPerUnitY = (frame.GetHeight() - 10.0f) / 1.0f;
    auto screen = [&](vec2 p) { return ImVec2(x0 + p.x * 200.0f, y1 - p.y * pixelsPerUnitY); };

    driver.click(widget, screen(vec2(1.0f, 0.6f)));  // near the middle of the piece: between
    driver.click(widget, screen(vec2(1.9f, 0.5f)));  // beyond the end: after the last
    driver.click(widget, screen(vec2(0.1f, 0.5f)));  // behind the start: before the first
    std::vector<KeyFrame>& keys = parameter.keyFrames[0].curve;
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_NEAR(keys[0].value.x, 0.1f, 0.02f);
    EXPECT_NEAR(keys[2].value.x, 1.0f, 0.02f);
    EXPECT_NEAR(keys[2].value.y, 0.6f, 0.02f);
    EXPECT_NEAR(keys[4].value.x, 1.9f, 0.02f);

    // A point dragged out of the box stays on its edge.
    driver.drag(widget, screen(keys[2].value), ImVec2(screen(vec2(1.0f, 0.0f)).x, frame.Min.y - 50.0f));
    EXPECT_FLOAT_EQ(keys[2].value.y, 1.0f);

    const Parameter read = ThroughDocument(parameter);
    EXPECT_TRUE(read.sameContent(parameter));
    EXPECT_EQ(read.keyFrames[0].curve, keys);
    EXPECT_TRUE(read.pathYIsUp);
}

TEST(KeyFrameWidgets, BackspaceDeletesTheSelectedKeyFrameOnlyWhileTheWidgetHasFocus) {
    Parameter parameter;
    parameter.type = ParameterType::Float;
    KeyFrame a, b;
    a.value = vec2(0.2f, 0.5f);
    b.value = vec2(0.8f, 0.5f);
    parameter.keyFrames[0].curve = {a, b};
    WidgetDriver driver;
    bool other = false;
    ImRect checkbox;
    auto widget = [&] {
        CurveWidget(parameter, 0, ImVec2(410.0f, 210.0f));
        ImGui::Checkbox("other", &other);
        checkbox = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    };
    driver.draw(widget);
    const ImVec2 second(5.0f + 8.0f + 0.8f * 400.0f, 8.0f + 5.0f + 100.0f); // window padding 8, plot inset 5
    driver.click(widget, second);
    driver.key(widget, Key::Backspace);
    ASSERT_EQ(parameter.keyFrames[0].curve.size(), 1u);
    EXPECT_EQ(parameter.keyFrames[0].curve[0], a);

    // Selected, then focus moves to another item: Backspace leaves the list alone.
    const ImVec2 first(5.0f + 8.0f + 0.2f * 400.0f, 8.0f + 5.0f + 100.0f);
    driver.click(widget, first);
    driver.click(widget, ImVec2(checkbox.Min.x + 5.0f, checkbox.GetCenter().y));
    EXPECT_TRUE(other);
    driver.key(widget, Key::Backspace);
    EXPECT_EQ(parameter.keyFrames[0].curve.size(), 1u);
}

TEST(KeyFrameWidgets, DoubleClickingAMiddlePathPointGivesItSmoothHandlesAndAgainRemovesThem) {
    Parameter parameter;
    parameter.type = ParameterType::Float2;
    parameter.maxValue = vec4(1.0f);
    KeyFrame a, b, c;
    a.value = vec2(0.1f, 0.1f);
    b.value = vec2(0.5f, 0.5f);
    c.value = vec2(0.7f, 0.9f);
    parameter.keyFrames[0].curve = {a, b, c};
    WidgetDriver driver;
    auto widget = [&] { PathWidget(parameter, ImVec2(410.0f, 410.0f)); };
    const ImRect frame = driver.draw(widget);
    const ImVec2 middle(frame.Min.x + 5.0f + 0.5f * 400.0f, frame.Min.y + 5.0f + 0.5f * 400.0f);
    driver.doubleClick(widget, middle);
    const KeyFrame& k = parameter.keyFrames[0].curve[1];
    const vec2 sixth = (c.value - a.value) / 6.0f;
    EXPECT_NEAR(k.outDir.x, sixth.x, 1e-5f);
    EXPECT_NEAR(k.outDir.y, sixth.y, 1e-5f);
    EXPECT_NEAR(k.inDir.x, -sixth.x, 1e-5f);
    EXPECT_NEAR(k.inDir.y, -sixth.y, 1e-5f);
    driver.doubleClick(widget, middle);
    EXPECT_EQ(parameter.keyFrames[0].curve[1].inDir, vec2(0.0f));
    EXPECT_EQ(parameter.keyFrames[0].curve[1].outDir, vec2(0.0f));
    EXPECT_EQ(parameter.keyFrames[0].curve.size(), 3u);
}

TEST(KeyFrameWidgets, TheKeyToggleGivesAFloatAFlatCurveAndTellsTheNodesScript) {
    std::vector<Parameter> parameters(2);
    parameters[0].name = "Script";
    parameters[0].type = ParameterType::String;
    parameters[0].stringValue = "start()";
    parameters[1].name = "sway";
    parameters[1].type = ParameterType::Float;
    parameters[1].numericValue.x = 0.25f;
    Graph graph;
    WidgetDriver driver;
    auto row = [&] { ParameterEditor(graph, 1, 0.0f, 60.0f, parameters[1], parameters, "sway"); };
    const ImRect toggle = driver.draw(row); // the toggle is the row's last item
    driver.click(row, toggle.GetCenter());
    const std::vector<KeyFrame>& curve = parameters[1].keyFrames[0].curve;
    ASSERT_EQ(curve.size(), 2u);
    EXPECT_EQ(curve[0].value, vec2(0.0f, 0.25f));
    EXPECT_EQ(curve[1].value, vec2(1.0f, 0.25f));
    EXPECT_EQ(parameters[0].stringValue, "start()\nsway.update(node.progress)");
}

// A folder of the editors with a document, a folder of sprites and, outside it, a folder it must not
// reach, linked from inside.
struct FilePathFolders {
    Testing::TempFolder temp;
    std::string root = temp / "assets/";
    FilePathFolders() {
        namespace fs = std::filesystem;
        fs::create_directories(root + "sprites");
        fs::create_directories(temp / "outside");
        std::ofstream(root + "doc.json") << "{}";
        std::ofstream(root + "sprites/leaf.png") << "leaf";
        std::ofstream(root + ".hidden") << "";
        std::ofstream(temp / "outside/secret.png") << "secret";
        fs::create_directory_symlink(temp / "outside", root + "out");
        fs::create_symlink(temp / "outside/secret.png", root + "secret.png");
        SetAuthoringFolders({{"assets", root}});
    }
};

TEST(ParameterEditorFiles, TheChooserListsOnlyWhatLiesInsideItsFolders) {
    FilePathFolders f;
    std::string error;
    const std::vector<ChooserEntry> top = ListChooserFolder(f.root, "", error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(top.size(), 2u) << "no hidden file, no link";
    EXPECT_EQ(top[0].name, "sprites");
    EXPECT_TRUE(top[0].isFolder);
    EXPECT_EQ(top[1].name, "doc.json");
    ASSERT_EQ(ListChooserFolder(f.root, "sprites/", error).size(), 1u);
    for (const char* outside : {"..", "sprites/../..", "out"}) {
        EXPECT_TRUE(ListChooserFolder(f.root, outside, error).empty()) << outside;
        EXPECT_NE(error, "") << outside;
    }
    std::string relative;
    ASSERT_TRUE(PathRelativeToDocument(f.root + "doc.json", f.root + "sprites/leaf.png", relative, error))
        << error;
    EXPECT_EQ(relative, "sprites/leaf.png");
    ASSERT_TRUE(PathRelativeToDocument(f.root + "sprites/doc.json", f.root + "doc.json", relative, error))
        << error;
    EXPECT_EQ(relative, "../doc.json");
}

// The opener gets the path as its one argument, however the name is spelt: no shell reads it.
TEST(ParameterEditorFiles, OpenAndShowHandTheFileToTheDesktopsOpenerAsOneArgument) {
    FilePathFolders f;
    const std::string said = f.temp / "said.txt";
    const std::string opener = f.temp / "opener";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << said << ".part' && mv '" << said
                          << ".part' '" << said << "'\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const std::string name = f.root + "sprites/a leaf; $(touch pwned) 'x'.png";
    std::ofstream(name) << "leaf";
    auto heard = [&] {
        std::string text;
        EXPECT_TRUE(
            Testing::WaitUntil([&] { return std::filesystem::exists(said); }, std::chrono::seconds(60)));
        ReadFileToString(said, text);
        std::filesystem::remove(said);
        return text;
    };
    EXPECT_EQ(OpenWithDesktop(name, false, opener), "Opening " + name);
    EXPECT_EQ(heard(), "1\n" + name + "\n");
    EXPECT_EQ(OpenWithDesktop(name, true, opener), "Showing " + f.root + "sprites");
    EXPECT_EQ(heard(), "1\n" + f.root + "sprites\n");
    EXPECT_FALSE(std::filesystem::exists(f.root + "sprites/pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned"));

    // What is not opened says why, and the opener is not started.
    const std::pair<std::string, const char*> refused[] = {
        {f.root + "out/secret.png", "outside the editors' folders"},
        {f.root + "../outside/secret.png", "outside the editors' folders"},
        {f.root + "sprites/missing.png", "does not exist"}};
    for (const auto& [path, reason] : refused) {
        const std::string message = OpenWithDesktop(path, false, opener);
        EXPECT_NE(message.find(reason), std::string::npos) << path << ": " << message;
    }
    EXPECT_NE(OpenWithDesktop(name, false, "").find("No desktop opener"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(said));
}

// A "File Path" row: "Choose" opens the chooser, a folder and then a file are picked, and the value
// becomes the file's path from the document's folder.
TEST(ParameterEditorFiles, ChooseKeepsThePickedFileRelativeToTheDocument) {
    FilePathFolders f;
    std::vector<Parameter> parameters(1);
    parameters[0].name = "File Path";
    parameters[0].type = ParameterType::String;
    Graph graph;
    graph.filePath = f.root + "doc.json";
    WidgetDriver driver;
    auto row = [&] { ParameterEditor(graph, 0, 0.0f, 60.0f, parameters[0], parameters, "File Path"); };
    const ImRect show = driver.draw(row); // the row's last item: "Show"
    const ImGuiStyle& style = ImGui::GetStyle();
    const float chooseWidth = ImGui::CalcTextSize("Choose").x + 2.0f * style.FramePadding.x;
    driver.click(row, ImVec2(style.WindowPadding.x + chooseWidth / 2.0f, show.GetCenter().y));
    // The chooser's list: its lines from the top of its child window.
    auto line = [&](int i) {
        for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
            if (std::string(window->Name).find("/entries") == std::string::npos || !window->Active) continue;
            return ImVec2(window->Pos.x + 40.0f,
                          window->Pos.y + style.WindowPadding.y +
                              (static_cast<float>(i) + 0.5f) * ImGui::GetTextLineHeightWithSpacing());
        }
        ADD_FAILURE() << "the chooser is not open";
        return ImVec2(0.0f, 0.0f);
    };
    driver.click(row, line(0)); // "sprites/"
    driver.click(row, line(1)); // "../" then "leaf.png"
    EXPECT_EQ(parameters[0].stringValue, "sprites/leaf.png");
}

// The text field's font has every letter and digit a script or a path is written with; the icon slot's
// font has none of them.
TEST(ParameterEditorText, TheTextFieldIsDrawnInAFontWithLetters) {
    const std::vector<FontSlotPlan> slots = FontSlotPlans(Language::English);
    auto lettersIn = [&](int slot) {
        std::string bytes;
        const std::string path =
            std::string(WILDMERE_ASSET_DIR) + "/" + slots[static_cast<size_t>(slot)].files[0].file;
        if (!ReadFileToString(path, bytes).empty()) return -1;
        stbtt_fontinfo font;
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        if (!stbtt_InitFont(&font, data, stbtt_GetFontOffsetForIndex(data, 0))) return -1;
        int found = 0;
        for (const char c :
             std::string("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789./_()"))
            found += stbtt_FindGlyphIndex(&font, c) != 0 ? 1 : 0;
        return found;
    };
    if (lettersIn(kParameterTextFontSlot) < 0) GTEST_SKIP() << "the build's fonts are not installed";
    EXPECT_EQ(lettersIn(kParameterTextFontSlot), 67);
    EXPECT_EQ(lettersIn(1), 0) << "the icon slot";
}

} // namespace
} // namespace Process
