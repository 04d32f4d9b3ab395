#include "base/Logging.h"

#include "base/ProcessReset.h"

#include <spdlog/spdlog.h>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace Process {

namespace {
std::mutex sinksMutex;
std::shared_ptr<spdlog::sinks::sink> fileSink;
std::shared_ptr<spdlog::sinks::sink> consoleSink;

// What the console shows: info, or debug as well when WILDMERE_LOG_DEBUG is set (the scripted runs of
// the real game follow what the world does through its debug lines; the log file stays at info).
spdlog::level::level_enum ConsoleLevel() {
    const char* debug = std::getenv("WILDMERE_LOG_DEBUG");
    return debug != nullptr && *debug != '\0' ? spdlog::level::debug : spdlog::level::info;
}
} // namespace
// Back to lines on standard error alone, as before SetupLogging.
WILDMERE_PROCESS_RESET("the log's outputs", ShutdownLogging);

std::string SetupLogging(const std::string& logFilePath) {
    std::string error;
    auto console = std::make_shared<spdlog::sinks::stdout_color_sink_mt>();
    console->set_level(ConsoleLevel());
    std::shared_ptr<spdlog::sinks::sink> file;
    try {
        file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(logFilePath, true);
        file->set_level(spdlog::level::info);
    } catch (const spdlog::spdlog_ex& e) {
        error = e.what();
    }

    std::vector<spdlog::sink_ptr> sinks{console};
    if (file) sinks.push_back(file);
    // No name and the library's default layout: date and time with milliseconds, level, source
    // file base name and line, message.
    auto logger = std::make_shared<spdlog::logger>("", sinks.begin(), sinks.end());
    logger->enable_backtrace(512);
    {
        std::lock_guard lock(sinksMutex);
        fileSink = file;
        consoleSink = console;
    }
    // The file is written in blocks: a player's log must be on disk when they report a problem, so
    // every warning and error goes out at once and the rest at least once a second.
    logger->flush_on(spdlog::level::warn);
    spdlog::set_default_logger(logger);
    spdlog::set_level(spdlog::level::debug);
    spdlog::flush_every(std::chrono::seconds(1));
    return error;
}

void DumpLogBacktrace() {
    std::shared_ptr<spdlog::sinks::sink> file, console;
    {
        std::lock_guard lock(sinksMutex);
        file = fileSink;
        console = consoleSink;
    }
    if (file) file->set_level(spdlog::level::debug);
    if (console) console->set_level(spdlog::level::debug);
    if (auto* logger = spdlog::default_logger_raw()) {
        logger->dump_backtrace();
        logger->flush();
    }
    if (file) file->set_level(spdlog::level::info);
    if (console) console->set_level(ConsoleLevel());
}

void ShutdownLogging() {
    {
        std::lock_guard lock(sinksMutex);
        fileSink.reset();
        consoleSink.reset();
    }
    spdlog::shutdown();
    auto late = std::make_shared<spdlog::logger>("", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    late->set_level(spdlog::level::info);
    spdlog::set_default_logger(late);
}

} // namespace Process
