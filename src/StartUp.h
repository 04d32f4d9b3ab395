#pragma once
// The first steps of a start, before logging exists: the log folder, and a copy of the previous
// log when that run crashed. File-system failures here never stop the game; they are collected and
// logged once logging is set up.
#include "app/FrameContext.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Process {

// The per-user folder followed by "logs/" ("…/Oakhaven/Wildmere/logs/").
std::string LogFolderPath();

// "crash_%y%m%d_%H%M_%S.txt" from a file's last-write time, in local time.
std::string CrashCopyFileName(std::filesystem::file_time_type lastWriteTime);

struct PreviousLog {
    // The whole previous "logs.txt" when it holds "[critical]" (the crash report), else empty.
    std::string crashLogText;
    // Where the crash copy was written; empty when none was made.
    std::string crashCopyPath;
    // What went wrong with the folder, the old log or its copy, for the log once it exists.
    std::vector<std::string> problems;
};

// Creates the log folder and looks at the "logs.txt" left there by the previous run: when it holds
// "[critical]", copies it (over any file of that name) to the folder under CrashCopyFileName of
// its last-write time and keeps its text.
PreviousLog KeepPreviousCrashLog(const std::string& logFolder);

// Writes the collected problems to the log, one error line each.
void LogStartUpProblems(const PreviousLog& previous);

} // namespace Process

namespace Process {

// The interface style: the GUI library's defaults with its dark colours, finer circles, a
// narrower scroll bar, slightly rounded frames and a near-black scroll-bar track.
void SetupStyle();

} // namespace Process

namespace Process {

// Loads "tree_game.json" from the asset folder into the frame context's document. A missing asset
// is fatal in the asset lookup; a document that cannot be read or parsed, or that has no node (so
// no parameter set for the game), gives an error text. Empty on success.
std::string LoadTreeGameDocument(FrameContext& context);

// The fatal end of a failed set-up: logs "Tree game error: {:s}" at critical level and fails the
// assertion, which dumps the log and aborts. Does nothing for an empty text.
void FailOnTreeGameError(const std::string& treeGameError);

} // namespace Process
