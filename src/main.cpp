#include "app/AppRunner.h"
#include "app/FrameCallback.h"
#include "app/FrameContext.h"
#include "StartUp.h"
#include "base/Log.h"
#include "base/Logging.h"
#include "base/StartUpStages.h"
#include "platform/CrashGuard.h"
#include "platform/DisplayLoss.h"
#include "platform/HugePageHeap.h"
#include "platform/SteamManager.h"
#include "platform/UserFolder.h"

#include <cstdio>

namespace Process {
namespace {

// Process-wide objects, built before main and destroyed after it in reverse order.
FrameContext frameContext;
SteamManager steamManager;

PreviousLog previousLog; // its text is the crash report the main menu offers

// The game object, its settings autosave and the frame callback's own state. Built on first use:
// its parameter blocks read tables of other translation units, which a namespace-scope object could
// meet unbuilt.
GameSession& Session() {
    static GameSession session;
    return session;
}

// Runs once the window and the GUI exist: takes what was loaded while the window opened.
void setup() {
    Session().setup(frameContext, steamManager, previousLog.crashLogText);
}

// Runs every frame inside the runner's full-screen host window.
void update() {
    Session().frame(frameContext, steamManager);
}

} // namespace
} // namespace Process

int main() {
    using namespace Process;
    PreferHugePageHeap(); // may start the program again: nothing may come before it
    MarkStartUpStage("program loaded");
    const std::string logFolder = LogFolderPath();
    previousLog = KeepPreviousCrashLog(logFolder);
    const std::string logFileError = SetupLogging(logFolder + "logs.txt");
    LOG_INFO("Logging is setup for Wildmere v{:s}, build {:s}", "1.0", "169");
    if (HeapAsksForHugePages()) LOG_INFO("The heap asks the system for huge pages");
    if (!logFileError.empty())
        LOG_ERROR("Could not open the log file, logging to the console only: {:s}", logFileError);
    LogStartUpProblems(previousLog);
    MarkStartUpStage("logging");
    std::setvbuf(stdout, nullptr, _IONBF, 0);

    steamManager.setup();
    // What needs no window loads while the runner opens it (on a software renderer a large share of
    // every start); the runner's set-up callback joins it.
    Session().fontsBesideLoading = true;
    Session().startLoadingBeforeWindow(frameContext, steamManager, previousLog.crashLogText);

    RunnerParams params;
    params.callbacks.showGui = update;
    params.callbacks.postInit = setup;
    params.callbacks.beforeNewFrame = [] { Session().beforeNewFrame(); };
    params.callbacks.setupImGuiStyle = SetupStyle;
    params.windowTitle = "Wildmere";
    params.windowMaximized = true;
    params.iniFilePath = GameUserFolder() + "gui_settings.ini";
    params.enableIdling = false;
    params.clearColor = vec4(0.53f, 0.72f, 0.90f, 1.0f); // a clear daytime sky

    bool ran = false;
    RunWithCrashGuard(GuardedThread::Main, [&] { ran = RunApp(params); });
    // A settings change made in the last half second is not lost with the window.
    Session().shutdown();
    // Saved as on any closing; the render thread may still be inside the window system, and no
    // destructor may wait for it.
    if (DisplayLost()) EndProcessAfterDisplayLoss();
    ShutdownLogging();
    return ran ? 0 : 1;
}
