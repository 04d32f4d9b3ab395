/*
 * Rescues the report of a crashed previous run, sets the interface style and loads the game's
 * parameter document. The log check takes file-system failures as error codes and gathers them in
 * the returned PreviousLog, which LogStartUpProblems prints later. The document load hands back an
 * error text, and FailOnTreeGameError turns a non-empty one into a fatal stop.
 */
#include "StartUp.h"

#include "app/AppRunner.h"
#include "base/Assert.h"
#include "base/Log.h"
#include "parameters/GraphJson.h"
#include "platform/UserFolder.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>

namespace Process {

namespace fs = std::filesystem;

std::string LogFolderPath() {
    return GameUserFolder() + "logs/";
}

std::string CrashCopyFileName(fs::file_time_type lastWriteTime) {
    const auto systemTime = std::chrono::file_clock::to_sys(lastWriteTime);
    const std::time_t seconds = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(systemTime));
    std::tm local{};
    localtime_r(&seconds, &local);
    char name[64];
    // A write at 14:07:09 local time gives a name ending in "_1407_09.txt".
    std::strftime(name, sizeof(name), "crash_%y%m%d_%H%M_%S.txt", &local);
    return name;
}

PreviousLog KeepPreviousCrashLog(const std::string& logFolder) {
    PreviousLog previous;
    std::error_code error;
    fs::create_directories(logFolder, error);
    if (error)
        previous.problems.push_back("Could not create the log folder '" + logFolder +
                                    "': " + error.message());

    const std::string logPath = logFolder + "logs.txt";
    const fs::file_status status = fs::status(logPath, error);
    // A missing file can set the error code too, so its type tells it apart: a first start without
    // a log is no problem.
    if (error && status.type() != fs::file_type::not_found) {
        previous.problems.push_back("Could not check the previous log '" + logPath + "': " + error.message());
        return previous;
    }
    if (status.type() == fs::file_type::none || status.type() == fs::file_type::not_found) return previous;

    std::ifstream in(logPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A failed open also shows here, as the stream then carries its fail bit. An empty file marks
    // only the output stream as failed, so it passes on to the search below.
    if (!in || in.bad()) {
        previous.problems.push_back("Could not read the previous log '" + logPath + "'");
        return previous;
    }
    if (text.str().find("[critical]") == std::string::npos) return previous;
    // Kept before the copy is tried, so a failure below still returns the crash text, with an
    // empty crashCopyPath.
    previous.crashLogText = text.str();

    const fs::file_time_type lastWrite = fs::last_write_time(logPath, error);
    if (error) {
        previous.problems.push_back("Could not read the time of the previous log '" + logPath +
                                    "': " + error.message());
        return previous;
    }
    // Named by the log's own write time, so handling the same unchanged log again replaces its
    // copy instead of adding another.
    const std::string copyPath = logFolder + CrashCopyFileName(lastWrite);
    fs::copy_file(logPath, copyPath, fs::copy_options::overwrite_existing, error);
    if (error) {
        previous.problems.push_back("Could not copy the previous log to '" + copyPath +
                                    "': " + error.message());
        return previous;
    }
    previous.crashCopyPath = copyPath;
    return previous;
}

void LogStartUpProblems(const PreviousLog& previous) {
    for (const std::string& problem : previous.problems)
        LOG_ERROR("{:s}", problem);
}

} // namespace Process

#include <imgui.h>

namespace Process {

void SetupStyle() {
    ImGuiStyle& style = ImGui::GetStyle();
    style = ImGuiStyle();
    ImGui::StyleColorsDark(&style);
    style.CircleTessellationMaxError = 0.15f;
    style.ScrollbarSize = 12.0f;
    style.FrameRounding = 3.0f;
    // Set after StyleColorsDark, which would overwrite it.
    style.Colors[ImGuiCol_ScrollbarBg] = ImVec4(33.0f / 255.0f, 33.0f / 255.0f, 33.0f / 255.0f, 1.0f);
}

} // namespace Process

namespace Process {

std::string LoadTreeGameDocument(FrameContext& context) {
    return LoadParameterDocument(assetPath("tree_game.json"), context.nodeIdCounter, context.graph);
}

void FailOnTreeGameError(const std::string& treeGameError) {
    if (treeGameError.empty()) return;
    LOG_CRITICAL("Tree game error: {:s}", treeGameError);
    GAME_ASSERT(treeGameError.empty());
}

} // namespace Process
