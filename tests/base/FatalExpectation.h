#pragma once
// Death tests read the dying process's standard error, while the game logs to standard output. This
// sends the log to standard error inside the death test only, so the failed condition and the
// function named in the assertion can be matched.
#include "platform/CrashGuard.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

namespace Process::testing {

inline void RouteLogToStandardError() {
    auto logger = std::make_shared<spdlog::logger>("", std::make_shared<spdlog::sinks::stderr_sink_st>());
    logger->set_pattern("[%l] [%s:%#] [%!] %v");
    spdlog::set_default_logger(logger);
}

// A failed check logs a stack trace with every frame named, and reading the executable's debug
// information for the names is the dearest part of a death test (seconds under the sanitizers). Read
// once in the test process, it is already there in every death test child forked after it.
inline void ReadDebugInformationOnce() {
    static const bool read = [] { return !StackTraceText().empty(); }();
    (void)read;
}

} // namespace Process::testing

#define EXPECT_FATAL(statement, pattern)                                                                     \
    ::Process::testing::ReadDebugInformationOnce();                                                          \
    EXPECT_DEATH(                                                                                            \
        {                                                                                                    \
            ::Process::testing::RouteLogToStandardError();                                                   \
            statement;                                                                                       \
        },                                                                                                   \
        pattern)
