#include "app/AppRunner.h"

#include "app/FrameSubmission.h"
#include "app/PointerReport.h"
#include "app/RenderThread.h"
#include "base/Assert.h"
#include "base/Log.h"
#include "base/ProcessReset.h"
#include "base/StartUpStages.h"
#include "platform/DisplayLoss.h"

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>

#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>
#include <stb_image_write.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace Process {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// Process-wide runner state
// ---------------------------------------------------------------------------------------------

namespace {

struct RunnerState {
    GLFWwindow* window = nullptr;
    std::string iniFilePath; // the GUI library keeps a pointer to this text
    float dpiFactor = 1.0f;
    float uiScale = 1.0f;
    bool styleDirty = false;
    FrameRateMeter frameRate;
    // How long the main thread last waited for the render thread to finish the frame before.
    double driverWaitSeconds = 0.0;
    // The window's samples a pixel, read where the context is current before the first frame. With
    // several, a triangle between pixel centres may still cover some.
    std::atomic<int> framebufferSamples{0};
    // Holds the context while the loop runs; before and after it, the main thread does.
    RenderThread renderThread;
    // Font textures the runner made and has not deleted; retired ones go before the first frame begun
    // after they were retired is drawn.
    std::mutex fontTextureMutex;
    std::set<GLuint> fontTextures;
    std::vector<GLuint> retiredFontTextures;
    std::vector<std::function<void()>> workBeforeNextFrame;
};

RunnerState runner;
std::atomic<bool> exitRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

std::mutex assetFolderMutex;
std::string assetFolder;

std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/') path.push_back('/');
    return path;
}

std::string ExecutableFolder() {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error) return "./";
    return WithSlash(executable.parent_path().string());
}

void OnExitSignal(int) {
    exitRequested.store(true);
}

// With a screenshot asked for, SIGUSR1 makes the next frame the last: a scripted run chooses the moment
// of its picture.
std::atomic<bool> screenshotNow{false};
void OnScreenshotSignal(int) {
    screenshotNow.store(true);
}

WILDMERE_PROCESS_RESET("the window runner", [] {
    exitRequested.store(false);
    screenshotNow.store(false);
    runner.dpiFactor = 1.0f;
    runner.uiScale = 1.0f;
    runner.styleDirty = false;
    runner.frameRate = FrameRateMeter();
});
WILDMERE_PROCESS_RESET("the asset folder", [] {
    std::lock_guard lock(assetFolderMutex);
    assetFolder.clear();
});

// SIGINT and SIGTERM end the loop like the close button, so shutdown runs normally.
class ExitSignals {
  public:
    ExitSignals() {
        struct sigaction action {};
        action.sa_handler = OnExitSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &_previousInterrupt);
        sigaction(SIGTERM, &action, &_previousTerminate);
        struct sigaction shot {};
        shot.sa_handler = OnScreenshotSignal;
        sigemptyset(&shot.sa_mask);
        sigaction(SIGUSR1, &shot, &_previousUser);
    }
    ~ExitSignals() {
        sigaction(SIGINT, &_previousInterrupt, nullptr);
        sigaction(SIGTERM, &_previousTerminate, nullptr);
        sigaction(SIGUSR1, &_previousUser, nullptr);
    }

  private:
    struct sigaction _previousInterrupt {};
    struct sigaction _previousTerminate {};
    struct sigaction _previousUser {};
};

void OnGlfwError(int code, const char* description) {
    LOG_ERROR("GLFW error {:d}: {:s}", code, description ? description : "");
}

void ApplyStyle(const RunnerCallbacks& callbacks) {
    ImGui::GetStyle() = ImGuiStyle();
    if (callbacks.setupImGuiStyle) callbacks.setupImGuiStyle();
    ImGui::GetStyle().ScaleAllSizes(runner.dpiFactor * runner.uiScale);
    runner.styleDirty = false;
}

void ReadToolingEnvironment(RunnerParams& params) {
    if (const char* frames = std::getenv("WILDMERE_FRAME_FILE"); frames && *frames)
        params.frameCountPath = frames;
    if (const char* pointer = std::getenv("WILDMERE_POINTER_FILE"); pointer && *pointer)
        params.pointerReportPath = pointer;
    if (const char* limit = std::getenv("WILDMERE_FRAME_RATE_LIMIT"); limit && *limit) {
        const float parsed = std::strtof(limit, nullptr);
        // A value that is no positive number leaves the loop unlimited.
        if (parsed > 0.0f && std::isfinite(parsed))
            params.frameRateLimit = parsed;
        else
            LOG_ERROR("WILDMERE_FRAME_RATE_LIMIT '{:s}' is no positive number of frames a second; no limit",
                      limit);
    }
    if (const char* stats = std::getenv("WILDMERE_RENDER_STATS"); stats && *stats)
        params.logRenderStats = true;
    const char* path = std::getenv("WILDMERE_SCREENSHOT");
    if (!path || !*path) return;
    params.screenshotPath = path;
    params.secondsToRun = 3.0f;
    if (const char* seconds = std::getenv("WILDMERE_SCREENSHOT_SECONDS"); seconds && *seconds) {
        const float parsed = std::strtof(seconds, nullptr);
        if (parsed > 0.0f) params.secondsToRun = parsed;
    }
}

// The frame count of a scripted run, rewritten in place after each frame: one fixed-width line, so a
// reader sees the old number or the new one.
class FrameCountFile {
  public:
    explicit FrameCountFile(const std::string& path) {
        if (!path.empty()) _fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (!path.empty() && _fd < 0) LOG_ERROR("Could not open the frame count file '{:s}'", path);
    }
    ~FrameCountFile() {
        if (_fd >= 0) close(_fd);
    }
    FrameCountFile(const FrameCountFile&) = delete;
    FrameCountFile& operator=(const FrameCountFile&) = delete;

    void write(int frames) const {
        if (_fd < 0) return;
        char line[24];
        const int length = std::snprintf(line, sizeof line, "%020d\n", frames);
        // A count that could not be written leaves the script to its deadline, which names why.
        if (pwrite(_fd, line, static_cast<size_t>(length), 0) < 0) return;
    }

  private:
    int _fd = -1;
};

// What the render thread's frames cost, logged once a second, with the main thread's rewrite of each
// frame for the driver before it was handed over. The driver's own split is unknown: handing a frame
// over is a software rasteriser's vertex work and triangle set-up, and the rest of the job its wait for
// the rasterising threads and the copy to the screen.
class RenderJobMeter {
  public:
    using Clock = std::chrono::steady_clock;

    void add(Clock::time_point start, Clock::time_point handedOver, Clock::time_point end,
             double splitSeconds, const ImDrawData& frame, unsigned int dropped) {
        const auto seconds = [](Clock::duration span) { return std::chrono::duration<double>(span).count(); };
        if (_frames == 0) _since = start;
        ++_frames;
        _handOver += seconds(handedOver - start);
        _job += seconds(end - start);
        _split += splitSeconds;
        _triangles += frame.TotalIdxCount / 3;
        _dropped += dropped;
        for (int n = 0; n < frame.CmdListsCount; ++n)
            for (const ImDrawCmd& command : frame.CmdLists[n]->CmdBuffer)
                _commands += command.UserCallback == nullptr ? 1 : 0;
        if (seconds(end - _since) < 1.0) return;
        const double perFrame = 1000.0 / _frames;
        LOG_INFO("Render thread: a frame's job {:.1f} ms, handing the frame to the driver {:.1f} ms, the "
                 "main thread's rewrite of it {:.1f} ms; {:d} triangles and {:d} draw commands a frame over "
                 "{:d} frames, and {:d} triangles left out that held no pixel centre",
                 _job * perFrame, _handOver * perFrame, _split * perFrame, _triangles / _frames,
                 _commands / _frames, _frames, _dropped / _frames);
        *this = RenderJobMeter();
    }

  private:
    Clock::time_point _since;
    int _frames = 0;
    double _handOver = 0.0;
    double _job = 0.0;
    double _split = 0.0;
    long _triangles = 0;
    long _commands = 0;
    long _dropped = 0;
};

// Reads the back buffer of the frame just rendered and writes it as an RGB PNG, top row first.
bool SaveFramePng(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0) {
        LOG_ERROR("Cannot save a screenshot of an empty frame ({:d}x{:d})", width, height);
        return false;
    }
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    std::vector<unsigned char> flipped(pixels.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels.data() + (height - 1 - y) * rowBytes, rowBytes, flipped.data() + y * rowBytes);
    std::error_code error;
    if (fs::path folder = fs::path(path).parent_path(); !folder.empty())
        fs::create_directories(folder, error);
    if (!stbi_write_png(path.c_str(), width, height, 3, flipped.data(), static_cast<int>(rowBytes))) {
        LOG_ERROR("Could not write the screenshot '{:s}'", path);
        return false;
    }
    LOG_INFO("Saved screenshot '{:s}' ({:d}x{:d})", path, width, height);
    return true;
}

GLuint TextureOf(const ImFontAtlas& atlas) {
    return static_cast<GLuint>(reinterpret_cast<intptr_t>(atlas.TexID));
}

// Where the context is current.
void MakeCoverageTexture(ImFontAtlas& atlas) {
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)));
    std::lock_guard lock(runner.fontTextureMutex);
    runner.fontTextures.insert(texture);
    LOG_INFO("Font altas texture size: {:d}x{:d}", width, height);
}

// Where the context is current and the GUI's device objects exist: one triangle drawn as the GUI draws,
// from a coverage texture like the fonts' and from a colour texture like the pictures', into the back
// buffer the first frame clears. A software rasteriser compiles its code for a way of drawing at the
// first draw (about half a second); done here, beside the game's loading, the first frame need not.
void WarmUpDriver() {
    const unsigned char pixel[4] = {255, 255, 255, 255};
    GLuint textures[2] = {0, 0};
    glGenTextures(2, textures);
    const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, pixel);
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glBindTexture(GL_TEXTURE_2D, textures[1]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glBindTexture(GL_TEXTURE_2D, 0);

    ImDrawList list(nullptr);
    const auto callback = [&list](ImDrawCallback function) {
        ImDrawCmd command;
        command.UserCallback = function;
        list.CmdBuffer.push_back(command);
    };
    // The plain-colour program is made where the back end's program is current, and drawn with once.
    const FrameSplitCallbacks plain = DrawnFrameCallbacks();
    callback(MakePlainColourProgram);
    for (int i = 0; i < 3; ++i) {
        if (i == 2) callback(plain.beginPlainColour);
        ImDrawCmd command;
        command.ClipRect = ImVec4(0.0f, 0.0f, 4.0f, 4.0f);
        command.TextureId = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(textures[i % 2]));
        command.IdxOffset = static_cast<unsigned int>(3 * i);
        command.ElemCount = 3;
        list.CmdBuffer.push_back(command);
    }
    callback(plain.endPlainColour);
    for (const ImVec2 corner : {ImVec2(0.0f, 0.0f), ImVec2(4.0f, 0.0f), ImVec2(0.0f, 4.0f)}) {
        ImDrawVert vertex;
        vertex.pos = corner;
        vertex.uv = ImVec2(0.5f, 0.5f);
        vertex.col = IM_COL32_WHITE;
        list.VtxBuffer.push_back(vertex);
    }
    for (int i = 0; i < 9; ++i)
        list.IdxBuffer.push_back(static_cast<ImDrawIdx>(i % 3));
    ImDrawList* lists[] = {&list};
    ImDrawData data;
    data.Valid = true;
    data.CmdLists = lists;
    data.CmdListsCount = 1;
    data.TotalIdxCount = list.IdxBuffer.Size;
    data.TotalVtxCount = list.VtxBuffer.Size;
    data.DisplayPos = ImVec2(0.0f, 0.0f);
    data.DisplaySize = ImVec2(64.0f, 64.0f);
    data.FramebufferScale = ImVec2(1.0f, 1.0f);
    glViewport(0, 0, 64, 64);
    ImGui_ImplOpenGL3_RenderDrawData(&data);
    glFinish();
    glDeleteTextures(2, textures);
}

// The textures retired so far. Taken as a frame begins: none of them is drawn from in that frame or
// later, while one retired during the frame's build may still be (its commands name it).
std::vector<GLuint> TakeRetiredFontTextures() {
    std::vector<GLuint> retired;
    std::lock_guard lock(runner.fontTextureMutex);
    retired.swap(runner.retiredFontTextures);
    return retired;
}

// Where the context is current, before a frame is drawn: the textures retired before it began go (the
// frame before, which may have drawn from them, is done), and textures asked for are made.
void DoWorkBeforeFrame(const std::vector<GLuint>& retired) {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(runner.fontTextureMutex);
        work.swap(runner.workBeforeNextFrame);
    }
    if (!retired.empty()) glDeleteTextures(static_cast<GLsizei>(retired.size()), retired.data());
    for (const std::function<void()>& job : work)
        job();
}

GLFWwindow* OpenWindow(const RunnerParams& params) {
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_MAXIMIZED, params.windowMaximized ? GLFW_TRUE : GLFW_FALSE);

    int width = params.windowSize.x, height = params.windowSize.y;
    if (params.windowMaximized) {
        if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
            int x = 0, y = 0, w = 0, h = 0;
            glfwGetMonitorWorkarea(monitor, &x, &y, &w, &h);
            if (w > 0 && h > 0) width = w, height = h;
        }
    }
    // Each step is timed: on a software renderer the window is a large share of every start.
    const auto started = std::chrono::steady_clock::now();
    const auto since = [](std::chrono::steady_clock::time_point from) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    };
    GLFWwindow* window = glfwCreateWindow(width, height, params.windowTitle.c_str(), nullptr, nullptr);
    if (!window) return nullptr;
    const double created = since(started);
    auto step = std::chrono::steady_clock::now();
    if (params.windowMaximized) glfwMaximizeWindow(window);
    const double maximized = since(step);
    step = std::chrono::steady_clock::now();
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);
    LOG_INFO(
        "Window steps: created with its OpenGL context {:.3f} s, maximised {:.3f} s, context made current "
        "{:.3f} s",
        created, maximized, since(step));
    return window;
}

// What the render thread's frame jobs draw from and report to. The jobs share it: a render thread let
// go after the display was lost may still be in its job when the runner has returned.
struct FrameJobs {
    DrawDataSnapshot drawnFrame;
    RenderJobMeter meter; // the render thread's
    bool screenshotSaved = false;
    // The parameters they read, their own copy.
    vec4 clearColor;
    std::string screenshotPath;
    bool logRenderStats = false;
};

// After a lost display, how long the render thread may take to finish its frame before it is let go.
// Nothing after waits for that frame (the save needs no window): a second only spares the save a
// thread still busy beside it, and the driver, its connection gone, may never give the frame back.
constexpr std::chrono::seconds kRenderThreadLimitAfterLoss{1};

// Waits until the render thread has finished the frame in hand (true), or the display is lost first
// (false): then a thread inside the X library may never finish it. A frame is far shorter than the
// interval between looks at the mark.
bool AwaitRenderThread() {
    while (!runner.renderThread.waitFor(std::chrono::milliseconds(100)))
        if (DisplayLost()) return false;
    return true;
}

// The window behind every other, filling the viewport, which the program draws its world in.
constexpr const char* kHostWindow = "##WildmereHost";

void BeginHostWindow() {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->WorkPos);
    ImGui::SetNextWindowSize(viewport->WorkSize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                   ImGuiWindowFlags_NoNavFocus | ImGuiWindowFlags_NoBackground;
    ImGui::Begin(kHostWindow, nullptr, flags);
    ImGui::PopStyleVar(3);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The loop
// ---------------------------------------------------------------------------------------------

bool RunApp(RunnerParams& params) {
    ReadToolingEnvironment(params);
    SetAssetFolder(params.assetFolder.empty() ? ExecutableFolder() + "assets/" : params.assetFolder);
    exitRequested.store(false);
    runner.frameRate = FrameRateMeter();

    glfwSetErrorCallback(OnGlfwError);
    if (!glfwInit()) {
        LOG_CRITICAL("Could not start the window system; is a display available?");
        return false;
    }
    WatchDisplay();
    MarkStartUpStage("window system");
    runner.window = OpenWindow(params);
    if (!runner.window) {
        LOG_CRITICAL("Could not open the game window with an OpenGL 3.3 core context");
        StopWatchingDisplay();
        glfwTerminate();
        return false;
    }
    ExitSignals exitSignals;
    MarkStartUpStage("window");
    {
        int width = 0, height = 0;
        glfwGetFramebufferSize(runner.window, &width, &height);
        LOG_INFO("Opened the game window ({:d}x{:d}, OpenGL {:s})", width, height,
                 reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    }

    float scaleX = 1.0f, scaleY = 1.0f;
    glfwGetWindowContentScale(runner.window, &scaleX, &scaleY);
    runner.dpiFactor = scaleX > 0.0f ? scaleX : 1.0f;

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    runner.iniFilePath = params.iniFilePath;
    if (!runner.iniFilePath.empty()) {
        std::error_code error;
        if (fs::path folder = fs::path(runner.iniFilePath).parent_path(); !folder.empty())
            fs::create_directories(folder, error);
        io.IniFilename = runner.iniFilePath.c_str();
    } else {
        io.IniFilename = nullptr;
    }
    ImGui_ImplGlfw_InitForOpenGL(runner.window, true);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    MarkStartUpStage("GUI context");
    // The driver's first work (the GUI's shaders, which a software rasteriser compiles, and a first
    // font texture) runs on the render thread while the game loads its data here. The font atlas is
    // the render thread's until that job is done.
    glfwMakeContextCurrent(nullptr);
    runner.renderThread.start(runner.window);
    runner.renderThread.post([] {
        ImGui_ImplOpenGL3_CreateDeviceObjects();
        WarmUpDriver();
        GLint samples = 0;
        glGetIntegerv(GL_SAMPLES, &samples);
        runner.framebufferSamples.store(samples);
    });

    const RunnerCallbacks& callbacks = params.callbacks;
    if (callbacks.loadAdditionalFonts) {
        runner.renderThread.wait();
        callbacks.loadAdditionalFonts();
    }
    ApplyStyle(callbacks);
    if (callbacks.postInit) callbacks.postInit();

    const auto jobs = std::make_shared<FrameJobs>();
    jobs->screenshotSaved = params.screenshotPath.empty();
    jobs->clearColor = params.clearColor;
    jobs->screenshotPath = params.screenshotPath;
    jobs->logRenderStats = params.logRenderStats;
    const FrameCountFile frameCount(params.frameCountPath);
    PointerReportFile pointerReport(params.pointerReportPath);
    int frame = 0;
    float elapsed = 0.0f;
    using FramePeriod = std::chrono::steady_clock::duration;
    const FramePeriod framePeriod = params.frameRateLimit > 0.0f
                                        ? std::chrono::duration_cast<FramePeriod>(
                                              std::chrono::duration<double>(1.0 / params.frameRateLimit))
                                        : FramePeriod::zero();
    auto nextFrameStart = std::chrono::steady_clock::now();
    while (!glfwWindowShouldClose(runner.window) && !exitRequested.load() && !DisplayLost()) {
        if (framePeriod > FramePeriod::zero()) {
            // A frame that ran long is not made up for by frames drawn back to back.
            std::this_thread::sleep_until(nextFrameStart);
            nextFrameStart = std::max(nextFrameStart + framePeriod, std::chrono::steady_clock::now());
        }
        if (params.enableIdling)
            glfwWaitEventsTimeout(0.1);
        else
            glfwPollEvents();
        if (DisplayLost()) break;
        if (runner.styleDirty) ApplyStyle(callbacks);
        if (frame == 0 && !AwaitRenderThread()) break; // the atlas is free again
        if (callbacks.beforeNewFrame) callbacks.beforeNewFrame();
        std::vector<GLuint> retiredBeforeFrame = TakeRetiredFontTextures();

        // The device objects exist, so this makes no OpenGL call on this thread.
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplGlfw_NewFrame();
        // The window's size, the cursor and the buttons were just read from the display: a read that
        // met its loss gave whatever the memory held, and no frame is built from that.
        if (DisplayLost()) break;
        ImGui::NewFrame();
        elapsed += io.DeltaTime;
        const bool lastFrame = (params.framesToRun > 0 && frame + 1 >= params.framesToRun) ||
                               (params.secondsToRun > 0.0f && elapsed >= params.secondsToRun) ||
                               (!params.screenshotPath.empty() && screenshotNow.load());

        BeginHostWindow();
        if (callbacks.showGui) callbacks.showGui();
        ImGui::End();
        ImGui::Render();
        pointerReport.update(kHostWindow);

        int width = 0, height = 0;
        glfwGetFramebufferSize(runner.window, &width, &height);
        // The atlas this frame was built with: another may be put in place while it is drawn.
        const ImTextureID atlas = io.Fonts->TexID;
        const ImVec2 whiteUv = io.Fonts->TexUvWhitePixel;
        // The frame is rewritten for the driver here, while the render thread still draws the frame
        // before: the render thread's job is the longer of the two threads' frames on a software
        // rasteriser, and the main thread would otherwise wait for it about as long as this takes.
        const auto splitStart = std::chrono::steady_clock::now();
        const unsigned int dropped = SplitFrameForDriver(
            *ImGui::GetDrawData(), atlas, whiteUv, DrawnFrameCallbacks(), runner.framebufferSamples <= 1);
        const double splitSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - splitStart).count();
        // The frame before this one is drawn from the snapshot until its job is done.
        const auto waitStart = std::chrono::steady_clock::now();
        if (!AwaitRenderThread()) break;
        runner.driverWaitSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - waitStart).count();
        jobs->drawnFrame.takeFrom(*ImGui::GetDrawData());
        const bool shoot = lastFrame && !params.screenshotPath.empty();
        const bool firstFrame = frame == 0;
        runner.renderThread.post([jobs, width, height, shoot, firstFrame, dropped, splitSeconds,
                                  retired = std::move(retiredBeforeFrame)] {
            const auto start = RenderJobMeter::Clock::now();
            DoWorkBeforeFrame(retired);
            glViewport(0, 0, width, height);
            glClearColor(jobs->clearColor.r, jobs->clearColor.g, jobs->clearColor.b, jobs->clearColor.a);
            glClear(GL_COLOR_BUFFER_BIT);
            ImGui_ImplOpenGL3_RenderDrawData(jobs->drawnFrame.data());
            const auto handedOver = RenderJobMeter::Clock::now();
            if (shoot) jobs->screenshotSaved = SaveFramePng(jobs->screenshotPath, width, height);
            glfwSwapBuffers(runner.window);
            if (jobs->logRenderStats)
                jobs->meter.add(start, handedOver, RenderJobMeter::Clock::now(), splitSeconds,
                                *jobs->drawnFrame.data(), dropped);
            // The driver's share of the first frame (a software rasteriser compiles the shaders of
            // everything drawn) comes after the frame was built.
            if (firstFrame)
                LOG_INFO("First frame on screen {:.3f} s after the process started",
                         SecondsSinceProcessStart());
        });

        runner.frameRate.addFrame(io.DeltaTime);
        ++frame;
        frameCount.write(frame);
        if (lastFrame) break;
    }
    if (DisplayLost()) {
        // No call of the window system reaches a display any more: the window, its context and the GUI
        // are left as they are, for the process ends soon. The render thread gets a moment to finish
        // its frame; one stuck inside the X library is let go.
        if (!runner.renderThread.stopWithin(kRenderThreadLimitAfterLoss))
            LOG_ERROR("The render thread was still drawing {:d} s after the display was lost; left behind",
                      static_cast<int>(kRenderThreadLimitAfterLoss.count()));
        return false;
    }
    if (exitRequested.load()) LOG_INFO("Asked to quit; closing the window");
    runner.renderThread.stop();
    glfwMakeContextCurrent(runner.window);
    {
        std::lock_guard lock(runner.fontTextureMutex);
        runner.retiredFontTextures.insert(runner.retiredFontTextures.end(), runner.fontTextures.begin(),
                                          runner.fontTextures.end());
        runner.fontTextures.clear();
        // Textures asked for and not yet made are no longer wanted.
        runner.workBeforeNextFrame.clear();
    }
    DoWorkBeforeFrame(TakeRetiredFontTextures());

    DeletePlainColourProgram();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
    glfwDestroyWindow(runner.window);
    runner.window = nullptr;
    StopWatchingDisplay();
    glfwTerminate();
    return jobs->screenshotSaved;
}

void RequestExit() {
    exitRequested.store(true);
}

// ---------------------------------------------------------------------------------------------
// Services
// ---------------------------------------------------------------------------------------------

std::string AssetFolder() {
    std::lock_guard lock(assetFolderMutex);
    if (assetFolder.empty()) assetFolder = ExecutableFolder() + "assets/";
    return assetFolder;
}

void SetAssetFolder(const std::string& folder) {
    std::lock_guard lock(assetFolderMutex);
    assetFolder = folder.empty() ? std::string() : WithSlash(folder);
}

std::string assetPath(const std::string& name) {
    const std::string path = AssetFolder() + name;
    std::error_code error;
    const bool found = fs::exists(path, error);
    if (!found) LOG_CRITICAL("Missing asset '{:s}' (looked for '{:s}')", name, path);
    GAME_ASSERT(found);
    return path;
}

bool HasMainWindow() {
    return runner.window != nullptr;
}

GLFWwindow* MainWindow() {
    return runner.window;
}

void SetFullScreen(bool fullScreen) {
    GLFWwindow* window = runner.window;
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    if (!window || !monitor) return;
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    if (!mode) return;
    glfwSetWindowMonitor(window, fullScreen ? monitor : nullptr, 0, 0, mode->width, mode->height,
                         mode->refreshRate);
    RunWithGlContext([] { glfwSwapInterval(1); });
}

void RunWithGlContext(const std::function<void()>& work) {
    if (runner.renderThread.running())
        runner.renderThread.run(work);
    else
        work();
}

float DpiWindowSizeFactor() {
    return runner.dpiFactor;
}

// Fonts are rasterised at their size times the content scale, so text stays sharp on dense screens.
float DpiFontLoadingFactor() {
    return runner.dpiFactor;
}

void SetUiScale(float scale) {
    if (!(scale > 0.0f) || scale == runner.uiScale) return;
    runner.uiScale = scale;
    runner.styleDirty = true;
}

float UiScale() {
    return runner.uiScale;
}

float FrameRate() {
    return runner.frameRate.framesPerSecond();
}

double DriverWaitSeconds() {
    return runner.driverWaitSeconds;
}

void MakeFontTexture(ImFontAtlas& atlas) {
    if (!runner.window) return;
    RunWithGlContext([&atlas] { MakeCoverageTexture(atlas); });
}

void MakeFontTextureLater(ImFontAtlas& atlas, std::function<void()> made) {
    if (!runner.window) {
        if (made) made();
        return;
    }
    auto work = [&atlas, made = std::move(made)] {
        MakeCoverageTexture(atlas);
        if (made) made();
    };
    if (!runner.renderThread.running()) {
        work();
        return;
    }
    // Done at the start of the next frame's drawing: handing it over now would wait for the frame in
    // flight, and this thread would lose a frame's worth of overlap with the render thread.
    std::lock_guard lock(runner.fontTextureMutex);
    runner.workBeforeNextFrame.push_back(std::move(work));
}

void* MakeWindowTexture(int width, int height) {
    if (!runner.window || width <= 0 || height <= 0) return nullptr;
    GLuint texture = 0;
    RunWithGlContext([&texture, width, height] {
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        const std::vector<unsigned char> clear(static_cast<size_t>(width) * height * 4, 0);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear.data());
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    });
    if (texture == 0) return nullptr;
    // Deleted with the window, as the font textures are.
    std::lock_guard lock(runner.fontTextureMutex);
    runner.fontTextures.insert(texture);
    return reinterpret_cast<void*>(static_cast<intptr_t>(texture));
}

void UpdateWindowTextureBeforeNextFrame(void* texture, int x, int y, int width, int height,
                                        std::vector<unsigned char> rgba) {
    if (!runner.window || texture == nullptr || width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * height * 4)
        return;
    auto work = [name = static_cast<GLuint>(reinterpret_cast<intptr_t>(texture)), x, y, width, height,
                 pixels = std::move(rgba)] {
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    };
    if (!runner.renderThread.running()) {
        work();
        return;
    }
    std::lock_guard lock(runner.fontTextureMutex);
    runner.workBeforeNextFrame.push_back(std::move(work));
}

void RetireFontTexture(const ImFontAtlas& atlas) {
    const GLuint texture = TextureOf(atlas);
    std::lock_guard lock(runner.fontTextureMutex);
    if (texture == 0 || runner.fontTextures.erase(texture) == 0) return;
    runner.retiredFontTextures.push_back(texture);
}

// ---------------------------------------------------------------------------------------------
// Frame-rate average
// ---------------------------------------------------------------------------------------------

void FrameRateMeter::addFrame(double seconds) {
    if (!(seconds > 0.0)) return;
    _frames.push_back(seconds);
    _total += seconds;
    while (_frames.size() > 1 && _total - _frames.front() >= kWindowSeconds) {
        _total -= _frames.front();
        _frames.pop_front();
    }
}

float FrameRateMeter::framesPerSecond() const {
    if (_frames.empty() || _total <= 0.0) return 0.0f;
    return static_cast<float>(_frames.size() / _total);
}

} // namespace Process
