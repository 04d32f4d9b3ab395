// wildmere_authoring: the content author's host program (see AuthoringHost.h); `--help` prints how to
// start it (AuthoringUsage).
#include "app/AppRunner.h"
#include "AuthoringHost.h"
#include "TableCsv.h"
#include "StartUp.h"
#include "base/Log.h"
#include "base/Logging.h"
#include "text/FontLoader.h"

#include <imgui.h>

#include <cstdio>

namespace Process {
namespace {

// Built on the first call and shared by the callbacks in main. The table commands return before a
// callback can run, so they never create it.
AuthoringContext& Context() {
    static AuthoringContext context;
    return context;
}
// The callbacks capture nothing and read these two instead, so main must set them before RunApp.
int chosenMode = 0;
std::string parameterFilter;

} // namespace
} // namespace Process

int main(int argc, char** argv) {
    using namespace Process;
    // Unbuffered output lets a program reading through a pipe see each line at once. It has to be
    // set before anything is printed.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // The command line first: asking for help or mistyping an option starts nothing, not even the log.
    const AuthoringOptions options = ParseAuthoringArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!options.error.empty()) {
        std::fprintf(stderr, "wildmere_authoring: %s\n\n%s", options.error.c_str(), AuthoringUsage().c_str());
        // Exit code 2 means a wrong command line, 1 a command or run that failed, and 0 success.
        return 2;
    }
    if (options.help) {
        std::fputs(AuthoringUsage().c_str(), stdout);
        return 0;
    }

    const std::string logFolder = LogFolderPath();
    // The file name is appended directly, so the folder's path must end in a separator. A log that
    // cannot be opened does not stop the program.
    const std::string logError = SetupLogging(logFolder + "authoring.txt");
    if (!logError.empty()) LOG_ERROR("Could not open the log file, logging to the console only: {:s}", logError);
    chosenMode = options.mode;
    parameterFilter = options.parameterFilter;

    // Any one of these options runs a single table command without opening a window. If several
    // are given, the translators' table comes first, then the CSV export, then the import.
    if (!options.exportCsvFolder.empty() || !options.importCsvFolder.empty() || !options.exportTableFolder.empty()) {
        // Must come before AssetFolder() is asked for the default table below.
        if (!options.assetFolder.empty()) SetAssetFolder(options.assetFolder);
        const std::string table = options.tablePath.empty() ? AssetFolder() + "localization.tsv" : options.tablePath;
        // The table path is the input of the CSV export but the output of the other two. Without
        // one, the translators' table goes into its own source folder as table.tsv, not over the
        // game's table.
        const std::string failed =
            !options.exportTableFolder.empty()
                ? ExportTranslatorsTable(options.exportTableFolder,
                                         options.tablePath.empty() ? options.exportTableFolder + "/table.tsv"
                                                                   : options.tablePath,
                                         options.overwrite)
            : options.exportCsvFolder.empty() ? ImportTableFromCsv(options.importCsvFolder, table, options.overwrite)
                                              : ExportTableToCsv(table, options.exportCsvFolder);
        if (!failed.empty()) LOG_ERROR("Authoring: {:s}", failed);
        ShutdownLogging();
        return failed.empty() ? 0 : 1;
    }

    RunnerParams params;
    params.windowTitle = "Wildmere authoring";
    params.windowMaximized = true;
    params.enableIdling = false;
    params.clearColor = vec4(0.12f, 0.12f, 0.14f, 1.0f);
    params.assetFolder = options.assetFolder;
    params.screenshotPath = options.screenshotPath;
    params.framesToRun = options.framesToRun;
    params.callbacks.setupImGuiStyle = SetupStyle;
    // The texts are loaded and their language set before the first font build, which is given
    // them.
    params.callbacks.postInit = [] {
        AuthoringContext& context = Context();
        LoadAuthoringContext(context);
        context.parameterFilter = parameterFilter;
        context.texts.setLanguage(0);
        GlobalFontLoader().startFirstBuild(context.texts, 1.0f, DpiFontLoadingFactor(), DpiWindowSizeFactor());
        LOG_INFO("Authoring: ready, mode {:s}", AuthoringModes()[chosenMode].name);
    };
    // Glyphs are added between frames, because ImGui's font atlas must not change while a frame is
    // being built.
    params.callbacks.beforeNewFrame = [] {
        GlobalFontLoader().backgroundRebuilds = true;
        GlobalFontLoader().loadMissingGlyphs(ImGui::GetIO().Fonts, Context().texts, 1.0f, DpiFontLoadingFactor(),
                                             DpiWindowSizeFactor());
    };
    params.callbacks.showGui = [] { ShowAuthoringHost(Context(), chosenMode); };

    const bool ran = RunApp(params);
    // Comes after RunApp has returned, since its callbacks write to the log.
    ShutdownLogging();
    return ran ? 0 : 1;
}
