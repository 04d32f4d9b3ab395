#pragma once
#include <string>

namespace Process {

// One unnamed default logger over a coloured console and the log file, both at info level, with a
// backtrace of the last 512 messages of any level for the fatal paths. The global level is debug.
void SetupLogging(const std::string& logFilePath);

// Writes the kept backtrace (debug lines included) to both outputs and flushes them.
void DumpLogBacktrace();

// Drops every logger; the macros become no-ops until logging is set up again.
void ShutdownLogging();

} // namespace Process
