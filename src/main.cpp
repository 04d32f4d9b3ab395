#include "AppRunner.h"
#include "FrameContext.h"
#include "Log.h"
#include "Logging.h"
#include "StartUp.h"
#include "SteamManager.h"
#include "platform/CrashGuard.h"
#include "platform/UserFolder.h"

#include <imgui.h>

#include <cstdio>

namespace Process {
namespace {

// Process-wide objects, built before main and destroyed after it in reverse order.
FrameContext frameContext;
SteamManager steamManager;

bool fullScreenApplied = false;
bool escapePressed = false;
PreviousLog previousLog; // its text is the crash report the main menu offers

// Until the user settings are read, the window stays maximised as created.
bool UserWantsFullScreen() {
    return false;
}

// Runs once the window and the GUI exist.
void setup() {
    FailOnTreeGameError(LoadTreeGameDocument(frameContext));
    frameContext.definitionChanged = false;
}

// Runs every frame inside the runner's full-screen host window.
void update() {
    steamManager.runCallbacks();
    if (!fullScreenApplied && HasMainWindow()) {
        fullScreenApplied = true;
        if (UserWantsFullScreen()) SetFullScreen(true);
    }
    FillFrameContext(frameContext);
    escapePressed = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
    // The world and its interface are drawn here; for now the sky behind the host window shows.
    frameContext.time += frameContext.deltaTime;
}

} // namespace
} // namespace Process

int main() {
    using namespace Process;
    const std::string logFolder = LogFolderPath();
    previousLog = KeepPreviousCrashLog(logFolder);
    const std::string logFileError = SetupLogging(logFolder + "logs.txt");
    LOG_INFO("Logging is setup for Wildmere v{:s}, build {:s}", "1.0", "169");
    if (!logFileError.empty())
        LOG_ERROR("Could not open the log file, logging to the console only: {:s}", logFileError);
    LogStartUpProblems(previousLog);
    std::setvbuf(stdout, nullptr, _IONBF, 0);

    steamManager.setup();

    RunnerParams params;
    params.callbacks.showGui = update;
    params.callbacks.postInit = setup;
    params.callbacks.setupImGuiStyle = SetupStyle;
    params.windowTitle = "Wildmere";
    params.windowMaximized = true;
    params.iniFilePath = GameUserFolder() + "gui_settings.ini";
    params.enableIdling = false;
    params.clearColor = vec4(0.53f, 0.72f, 0.90f, 1.0f); // a clear daytime sky

    bool ran = false;
    RunWithCrashGuard(GuardedThread::Main, [&] { ran = RunApp(params); });
    ShutdownLogging();
    return ran ? 0 : 1;
}
