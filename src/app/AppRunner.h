#pragma once
// The application runner: one GLFW window with an OpenGL 3.3 core context, the GUI library's frame
// around five callbacks, and the services the game asks of it (asset paths, DPI factors, the
// frame rate, full screen, OpenGL work). Only one runner runs at a time, on the main thread; while
// its loop runs, a render thread draws each finished frame and holds the context (RenderThread.h).
#include "base/MathTypes.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

struct GLFWwindow;
struct ImFontAtlas;

namespace Process {

struct RunnerCallbacks {
    std::function<void()> showGui;             // every frame, inside the full-screen host window
    std::function<void()> postInit;            // once, after the window, GUI context, fonts and style
    std::function<void()> loadAdditionalFonts; // once, before the style and post-init
    std::function<void()> setupImGuiStyle;     // at start, and again whenever the style is rebuilt
    std::function<void()> beforeNewFrame;      // every frame, before the GUI frame begins
};

struct RunnerParams {
    RunnerCallbacks callbacks;
    std::string windowTitle = "Wildmere";
    bool windowMaximized = true;
    // The window's size before it is maximised. Without a window manager to maximise it, a
    // maximised window starts at the size of the monitor's work area instead.
    ivec2 windowSize{1280, 800};
    // Window and layout state of the GUI library; empty keeps none. Missing folders are created.
    // The window's own position and size are never stored, so each start begins maximised.
    std::string iniFilePath;
    // Off: every frame is rendered at full rate. On: the loop sleeps until input arrives (at most
    // a tenth of a second).
    bool enableIdling = false;
    vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    // Where assetPath() looks; empty means the "assets" folder next to the executable.
    std::string assetFolder;

    // For tests and tools: stop after this many frames, or once this much frame time has passed
    // (0: run until the window is closed), and save the last frame as a PNG when a path is given.
    // The runner also takes these from WILDMERE_SCREENSHOT (the PNG path) and
    // WILDMERE_SCREENSHOT_SECONDS (default 3) when set; nothing else reads them.
    int framesToRun = 0;
    float secondsToRun = 0.0f;
    std::string screenshotPath;
    // For scripted runs of the game: a file rewritten after every frame with the number of frames
    // drawn so far, so a script waits until the game has seen its input (a press, a move) instead of
    // waiting a fixed time. Also taken from WILDMERE_FRAME_FILE.
    std::string frameCountPath;
    // For scripted runs too: a file telling what the pointer is over and which windows of the interface
    // take presses, rewritten when that changes (PointerReport.h). Also taken from WILDMERE_POINTER_FILE.
    std::string pointerReportPath;
    // At most this many frames a second (0: no limit). Vertical sync paces the loop on a real display;
    // a virtual one (the scripted runs' display) has none, and without a limit the loop would draw as
    // fast as the processor allows, taking processor time from everything else on the machine. Also
    // taken from WILDMERE_FRAME_RATE_LIMIT. Keep it at 30 or more: under 30 frames a second the world's
    // higher speeds slow down (EffectiveSpeed).
    float frameRateLimit = 0.0f;
    // For measuring the frame: the render thread logs once a second what its frames cost (the time
    // to hand a frame to the driver, the whole job with the rasterising and the swap, and the
    // triangles and draw commands). Also taken from WILDMERE_RENDER_STATS (any value but empty).
    bool logRenderStats = false;
};

// Opens the window, calls the callbacks and runs the loop until the window's close button,
// SIGINT/SIGTERM, RequestExit() or the frame budget ends it. Returns false when no window could be
// opened (logged as critical) or the screenshot could not be written.
// A lost display (platform/DisplayLoss.h) ends the loop too, and the runner returns false at once,
// leaving the window, its context and the GUI as they are: the caller saves what it must, without the
// window system, and ends the process with EndProcessAfterDisplayLoss.
bool RunApp(RunnerParams& params);

// Ends the running loop after the current frame.
void RequestExit();

// The full path of an asset in the asset folder. A missing asset is a fatal assertion.
std::string assetPath(const std::string& name);
// The asset folder, always ending in '/'.
std::string AssetFolder();
// Points assetPath() at another folder (tests, tools); RunApp sets it from its parameters.
void SetAssetFolder(const std::string& folder);

bool HasMainWindow();
GLFWwindow* MainWindow();
// Puts the main window on the primary monitor in full screen, or back into a window, at that
// monitor's video mode, with vertical sync on.
void SetFullScreen(bool fullScreen);
// Runs OpenGL work (textures) where the window's context is current and waits for it: on the render
// thread, after the frame it is drawing, while the loop runs; else right here.
void RunWithGlContext(const std::function<void()>& work);

// The window's content scale: how much larger than nominal the GUI's sizes and fonts should be.
float DpiWindowSizeFactor();
float DpiFontLoadingFactor();
// The user's interface scale; the style's sizes are scaled by DpiWindowSizeFactor() × this. A
// change rebuilds the style before the next frame.
void SetUiScale(float scale);
float UiScale();

// Frames per second averaged over the last few frames (a tenth of a second of frame times).
float FrameRate();
// How long the main thread waited, at the end of its last frame, for the driver to finish drawing the
// frame before: the driver's share of the frame time beyond what overlaps the game's own work.
double DriverWaitSeconds();

// The font atlas's texture, made from its 8-bit coverage and drawn white with the coverage as its
// alpha: a quarter of the bytes of the library's own colour texture. Sets the atlas's texture id.
// Without a window nothing is made (headless tests).
// Made where the context is current, after the frame in flight; waits for it.
void MakeFontTexture(ImFontAtlas& atlas);
// The same without waiting: made on the render thread after the frame in flight, then `made` runs
// there. The atlas must not change, nor be used for drawing, until then.
void MakeFontTextureLater(ImFontAtlas& atlas, std::function<void()> made);
// The atlas's texture is no longer drawn from: it is deleted before the next frame is drawn (frames
// built before still draw with it). Textures the runner did not make are left alone.
void RetireFontTexture(const ImFontAtlas& atlas);
// An RGBA texture of the window's, all transparent, made where the context is current (waits for the
// frame in flight) and deleted with the window; null without a window.
void* MakeWindowTexture(int width, int height);
// Writes `rgba` (rows top first) at (x, y) of such a texture on the render thread before the next
// frame is drawn, without waiting; right here when no render thread runs.
void UpdateWindowTextureBeforeNextFrame(void* texture, int x, int y, int width, int height,
                                        std::vector<unsigned char> rgba);

// The frame-rate average: frames are counted from the newest back until they cover at least
// 0.1 s; the frame that crosses that boundary counts whole. The window is short because the rate
// drives the slow-down of a struggling machine: an average over half a second answered a heavy
// stretch of steps only after many frames, and the speed swung between its floor and its top.
// So a single hitch frame longer than the window is the whole average (one frame over its own
// length) until the frames after it cover a tenth of a second themselves, and then it drops out.
class FrameRateMeter {
  public:
    static constexpr double kWindowSeconds = 0.1;
    void addFrame(double seconds);
    float framesPerSecond() const;

  private:
    std::deque<double> _frames;
    double _total = 0.0;
};

} // namespace Process
