/*
 * Installs one process-wide spdlog logger over a console sink and a file sink, replays its
 * backtrace on demand and tears it down. The sinks pass info and above while the logger accepts
 * debug, so quieter messages normally reach only the backtrace. Setup keeps a pointer to each sink
 * under a mutex, which lets the dump lower their levels for a moment.
 */
#include "Logging.h"

#include <spdlog/spdlog.h>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <memory>
#include <mutex>

namespace Process {

namespace {
std::mutex sinksMutex;
std::shared_ptr<spdlog::sinks::sink> fileSink;
std::shared_ptr<spdlog::sinks::sink> consoleSink;
} // namespace

void SetupLogging(const std::string& logFilePath) {
    auto console = std::make_shared<spdlog::sinks::stdout_color_sink_mt>();
    console->set_level(spdlog::level::info);
    // The true truncates an existing file: each setup starts an empty log.
    auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(logFilePath, true);
    file->set_level(spdlog::level::info);

    auto logger = std::make_shared<spdlog::logger>("", spdlog::sinks_init_list{console, file});
    logger->enable_backtrace(512);
    logger->set_level(spdlog::level::debug);
    // Date, time with milliseconds, level, source file base name and line; informational lines
    // also name their function.
    logger->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%^%l%$] [%s:%#] %v");
    spdlog::set_default_logger(logger);
    spdlog::set_level(spdlog::level::debug);
    std::lock_guard lock(sinksMutex);
    fileSink = file;
    consoleSink = console;
}

void DumpLogBacktrace() {
    std::shared_ptr<spdlog::sinks::sink> file, console;
    {
        // Copied out so the lock isn't held during output and the sinks outlive a concurrent
        // ShutdownLogging().
        std::lock_guard lock(sinksMutex);
        file = fileSink;
        console = consoleSink;
    }
    // Replayed messages still pass each sink's level check; at info the kept debug lines would be
    // dropped.
    if (file) file->set_level(spdlog::level::debug);
    if (console) console->set_level(spdlog::level::debug);
    if (auto logger = spdlog::default_logger()) {
        logger->dump_backtrace();
        logger->flush();
    }
    if (file) file->set_level(spdlog::level::info);
    if (console) console->set_level(spdlog::level::info);
}

void ShutdownLogging() {
    {
        std::lock_guard lock(sinksMutex);
        // Otherwise this pointer would keep the file open after the shutdown.
        fileSink.reset();
        consoleSink.reset();
    }
    spdlog::shutdown();
}

} // namespace Process
