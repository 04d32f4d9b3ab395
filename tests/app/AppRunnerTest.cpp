/*
 * Runs the real application loop in a GLFW window and checks what it leaves behind: the order of
 * its callbacks, the frame count, the written files and chosen pixels of the saved picture. Each
 * windowed test fills a RunnerParams, hands it to RunApp, which returns once the loop has ended,
 * and then compares what the callbacks captured by reference. Without a DISPLAY these tests skip.
 * The remaining tests open no window: asset lookup, the PNG round trip and the frame rate average.
 * Interface scale and asset folder are shared by the process, so tests that depend on them set
 * them first.
 */
#include "app/AppRunner.h"
#include "ScreenshotWindow.h"
#include "TestPaths.h"

#include "app/FrameContext.h"
#include "StartUp.h"
#include "TempFolder.h"
#include "base/FatalExpectation.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <utility>

namespace Process {
namespace {

bool HasDisplay() {
    return std::getenv("DISPLAY") != nullptr;
}

TEST(AppRunner, RendersFramesThroughTheCallbacksAndSavesTheLastAsPng) {
    if (!HasDisplay()) GTEST_SKIP() << "needs a display; scripts/test runs the tests under Xvfb";
    const Testing::TempFolder temp;
    const std::string folder = temp.slash();
    std::vector<std::string> order;
    int frames = 0, beforeFrames = 0;
    FrameContext context;
    // Starts true and is and-ed in every frame, so a single frame whose host window misses the
    // display's corner or size fails the check after the run.
    bool hostCoversDisplay = true;

    RunnerParams params;
    params.windowTitle = "Wildmere test";
    params.windowSize = {640, 400};
    params.windowMaximized = false;
    params.iniFilePath = folder + "settings/gui_settings.ini";
    // Whole 8-bit levels divided by 255, so the background can be compared exactly with 135, 184,
    // 230 when the picture is read back.
    params.clearColor = vec4(135.0f / 255.0f, 184.0f / 255.0f, 230.0f / 255.0f, 1.0f);
    // Ends the loop after four frames; none of the callbacks here closes the window.
    params.framesToRun = 4;
    params.screenshotPath = folder + "frame.png";
    params.frameCountPath = folder + "frames.txt";
    params.callbacks.loadAdditionalFonts = [&] { order.push_back("fonts"); };
    params.callbacks.setupImGuiStyle = [&] {
        order.push_back("style");
        SetupStyle();
    };
    params.callbacks.postInit = [&] {
        order.push_back("postInit");
        EXPECT_TRUE(HasMainWindow());
    };
    params.callbacks.beforeNewFrame = [&] { ++beforeFrames; };
    params.callbacks.showGui = [&] {
        ++frames;
        FillFrameContext(context);
        hostCoversDisplay = hostCoversDisplay && context.windowPosition == vec2(0.0f) &&
                            context.windowSize == context.displaySize;
        ImDrawList* draw = ImGui::GetWindowDrawList();
        draw->AddRectFilled(ImVec2(100, 100), ImVec2(300, 250), IM_COL32(40, 110, 45, 255));
        ImGui::Text("A young birch");
    };

    ASSERT_TRUE(RunApp(params));
    EXPECT_FALSE(HasMainWindow());
    EXPECT_EQ(order, (std::vector<std::string>{"fonts", "style", "postInit"}));
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(beforeFrames, 4);
    EXPECT_TRUE(hostCoversDisplay);
    EXPECT_EQ(context.displaySize, vec2(640.0f, 400.0f));
    EXPECT_GT(context.deltaTime, 0.0f);
    EXPECT_TRUE(std::filesystem::exists(params.iniFilePath)) << "the GUI state is written on exit";
    EXPECT_EQ(Testing::ReadTextFile(params.frameCountPath), "00000000000000000004\n")
        << "a scripted run reads how many frames were drawn";

    int width = 0, height = 0, channels = 0;
    // The last argument makes stb_image deliver three bytes a pixel whatever the file holds, which
    // the offset in `at` relies on; `channels` only reports the file's own count.
    unsigned char* pixels = stbi_load(params.screenshotPath.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 400);
    // Packs a pixel as 0xRRGGBB. Rows run from the top, so (5, 395) lies near the bottom left,
    // clear of the rectangle and the text.
    auto at = [&](int x, int y) {
        const unsigned char* p = pixels + (static_cast<size_t>(y) * width + x) * 3;
        return (p[0] << 16) | (p[1] << 8) | p[2];
    };
    EXPECT_EQ(at(5, 395), (135 << 16) | (184 << 8) | 230) << "the clear colour fills the background";
    EXPECT_EQ(at(200, 200), (40 << 16) | (110 << 8) | 45) << "the frame callback's drawing is in the picture";
    // Every fourth pixel both ways is sampled. Background and rectangle make two colours, so a
    // larger set means the text reached the picture as well.
    std::set<int> colours;
    for (int y = 0; y < height; y += 4)
        for (int x = 0; x < width; x += 4)
            colours.insert(at(x, y));
    EXPECT_GT(colours.size(), 2u) << "text adds shades of its own";
    stbi_image_free(pixels);
}

TEST(AppRunner, ClosingTheWindowOrAskingToExitEndsTheLoop) {
    if (!HasDisplay()) GTEST_SKIP() << "needs a display; scripts/test runs the tests under Xvfb";
    struct Case {
        const char* how;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"close button", [] { glfwSetWindowShouldClose(MainWindow(), GLFW_TRUE); }},
        {"exit request", [] { RequestExit(); }},
    };
    for (const Case& c : cases) {
        int frames = 0;
        float scrollbarSize = 0.0f;
        RunnerParams params;
        params.windowMaximized = false;
        params.windowSize = {320, 200};
        params.callbacks.setupImGuiStyle = SetupStyle;
        params.callbacks.postInit = [] { SetUiScale(2.0f); };
        params.callbacks.showGui = [&] {
            scrollbarSize = ImGui::GetStyle().ScrollbarSize;
            // The third frame asks for the end while it is still being built. A count of exactly 3
            // after the run shows that no fourth frame was started.
            if (++frames == 3) c.close();
        };
        EXPECT_TRUE(RunApp(params)) << c.how;
        EXPECT_EQ(frames, 3) << c.how;
        // With a display factor of 1 this is 12 * 2 = 24. The scale is set in postInit, after the
        // style callback has first run, so the doubled size appears only if the style is built
        // again.
        EXPECT_FLOAT_EQ(scrollbarSize, 12.0f * 2.0f * DpiWindowSizeFactor())
            << "the interface scale rebuilds the style";
        // The scale outlasts the run, so it goes back to 1 for the next case and for later tests
        // in this process.
        SetUiScale(1.0f);
    }
}

TEST(AppRunner, SwitchesToFullScreenAndBack) {
    if (!HasDisplay()) GTEST_SKIP() << "needs a display; scripts/test runs the tests under Xvfb";
    std::vector<bool> onMonitor;
    RunnerParams params;
    params.windowMaximized = false;
    params.windowSize = {320, 200};
    params.framesToRun = 3;
    params.callbacks.showGui = [&] {
        // The state is recorded before the next change is asked for. Frame 1 sees a window and
        // asks for full screen, frame 2 sees the monitor and asks to go back, frame 3 sees a
        // window again: false, true, false.
        onMonitor.push_back(glfwGetWindowMonitor(MainWindow()) != nullptr);
        SetFullScreen(onMonitor.size() == 1);
    };
    ASSERT_TRUE(RunApp(params));
    EXPECT_EQ(onMonitor, (std::vector<bool>{false, true, false}));
}

// A font atlas replaced while a frame is built (a language picked in a window, an atlas outdone) may
// still be named by that frame's commands: its texture goes only once the frame is drawn, not before.
TEST(AppRunner, AFontTextureRetiredWhileAFrameIsBuiltStaysUntilThatFrameIsDrawn) {
    if (!HasDisplay()) GTEST_SKIP() << "needs a display; scripts/test runs the tests under Xvfb";
    const Testing::TempFolder temp;
    int frames = 0;
    RunnerParams params;
    params.windowMaximized = false;
    params.windowSize = {320, 200};
    params.framesToRun = 3;
    params.screenshotPath = temp.slash() + "frame.png";
    params.callbacks.postInit = [] { MakeFontTexture(*ImGui::GetIO().Fonts); };
    params.callbacks.showGui = [&] {
        ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(100, 100), ImVec2(200, 150),
                                                  IM_COL32(40, 110, 45, 255));
        // Frame 3 is the last one and so the one in the screenshot. ImGui fills plain shapes by
        // sampling a white pixel of the font atlas, so the rectangle queued just above needs the
        // texture until the frame is drawn.
        if (++frames == 3) RetireFontTexture(*ImGui::GetIO().Fonts);
    };
    ASSERT_TRUE(RunApp(params));
    const Testing::Picture picture = Testing::LoadPicture(params.screenshotPath);
    ASSERT_FALSE(picture.empty());
    const unsigned char* pixel = picture.at(150, 125);
    EXPECT_EQ((pixel[0] << 16) | (pixel[1] << 8) | pixel[2], (40 << 16) | (110 << 8) | 45)
        << "the frame that retired the texture still draws from it";
}

TEST(AppRunner, FindsAssetsInTheAssetFolder) {
    SetAssetFolder(WILDMERE_ASSET_DIR);
    EXPECT_EQ(assetPath("tree_game.json"), std::string(WILDMERE_ASSET_DIR) + "/tree_game.json");
    SetAssetFolder("");
    EXPECT_TRUE(std::filesystem::exists(assetPath("tree_game.json")))
        << "the default is the folder next to the executable";
}

TEST(AppRunnerDeathTest, MissingAssetIsFatal) {
    SetAssetFolder(WILDMERE_ASSET_DIR);
    // The child names its frames from the debug information the test process has already read.
    ::Process::testing::ReadDebugInformationOnce();
    // EXPECT_DEATH makes the call in a child process and matches the message against its error
    // output, so this process outlives the fatal exit.
    EXPECT_DEATH(assetPath("no_such_forest.json"), "Missing asset 'no_such_forest.json'");
}

// The PNG a scripted run keeps reads back as the very picture: every pixel of an odd width (rows not a
// multiple of four bytes) and of the display's size, each channel with its own pattern.
TEST(PictureFile, SavedPicturesReadBackPixelForPixel) {
    const Testing::TempFolder folder;
    for (const auto& [width, height] : {std::pair{7, 5}, std::pair{1280, 800}}) {
        Testing::Picture picture;
        picture.width = width;
        picture.height = height;
        picture.rgb.resize(picture.pixelCount() * 3);
        // Neighbouring bytes differ, so swapped channels or shifted rows would show: the first
        // pixel is (0, 138, 20), since 37 + 101 = 138 and 74 + 202 = 276 wraps to 20, and the
        // second begins with 111 + 11 = 122.
        for (std::size_t i = 0; i < picture.rgb.size(); ++i)
            picture.rgb[i] = static_cast<unsigned char>((i * 37 + i / 3 * 11 + i % 3 * 101) % 256);
        const std::string path = folder.slash() + std::to_string(width) + ".png";
        ASSERT_TRUE(Testing::SavePicture(picture, path)) << width;
        const Testing::Picture read = Testing::LoadPicture(path);
        EXPECT_EQ(read.width, width);
        EXPECT_EQ(read.height, height);
        EXPECT_TRUE(read.rgb == picture.rgb) << width << " x " << height;
    }
    EXPECT_FALSE(Testing::SavePicture({}, folder.slash() + "empty.png")) << "no picture, no file";
    EXPECT_FALSE(std::filesystem::exists(folder.slash() + "empty.png"));
}

TEST(FrameRateMeter, AveragesAFewFramesAndCountsAHitchWhole) {
    FrameRateMeter meter;
    // Before any frame the meter reports 0 rather than dividing by no time.
    EXPECT_EQ(meter.framesPerSecond(), 0.0f);
    for (int i = 0; i < 120; ++i)
        meter.addFrame(1.0 / 60.0);
    EXPECT_NEAR(meter.framesPerSecond(), 60.0f, 0.01f);

    meter.addFrame(2.0); // a hitch longer than the window is the whole average
    EXPECT_NEAR(meter.framesPerSecond(), 0.5f, 1e-4f);
    for (int i = 0; i < 5; ++i)
        meter.addFrame(1.0 / 60.0);
    // Six frames over 2 s + 5/60 s: the hitch still counts until newer frames cover 0.1 s.
    EXPECT_NEAR(meter.framesPerSecond(), 6.0f / (2.0f + 5.0f / 60.0f), 1e-3f);
    // Five short frames cover only 0.083 s; with these two it is 7/60 = 0.117 s, past the 0.1 s
    // window, so the hitch drops out. Six would land right on 0.1 s, where rounding could decide.
    meter.addFrame(1.0 / 60.0);
    meter.addFrame(1.0 / 60.0);
    EXPECT_NEAR(meter.framesPerSecond(), 60.0f, 0.01f);

    // Heavy frames are seen within a few frames, and so is the recovery.
    for (int i = 0; i < 3; ++i)
        meter.addFrame(1.0 / 15.0);
    // Two frames of 1/15 s already cover 0.133 s, so by the third no 1/60 s frame is left in the
    // average.
    EXPECT_NEAR(meter.framesPerSecond(), 15.0f, 0.01f);
    for (int i = 0; i < 7; ++i)
        meter.addFrame(1.0 / 60.0);
    EXPECT_NEAR(meter.framesPerSecond(), 60.0f, 0.01f);

    meter.addFrame(0.0); // a frame without time (the very first) is not counted
    EXPECT_NEAR(meter.framesPerSecond(), 60.0f, 0.01f);
}

} // namespace
} // namespace Process
