#pragma once
#include <string>

namespace Process {

// One unnamed default logger over a coloured console (standard output) and the log file, both at
// info level, with a backtrace of the last 512 messages of any level for the fatal paths. The
// global level is debug, so debug lines reach the backtrace but not the outputs; with
// WILDMERE_LOG_DEBUG set the console shows them too. The file is truncated. Warnings and errors reach
// the file at once, other lines within a second. Returns an empty text, or why the file could not be
// opened; logging then goes to the console alone and the caller should log the returned text.
std::string SetupLogging(const std::string& logFilePath);

// Writes the kept backtrace (debug lines included) to both outputs and flushes them.
void DumpLogBacktrace();

// Drops every logger. Lines logged afterwards (for example from static destructors) go to a bare
// console logger on standard error instead of crashing on a missing default logger.
void ShutdownLogging();

} // namespace Process
