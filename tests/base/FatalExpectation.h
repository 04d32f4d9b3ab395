#pragma once
// Death tests read the dying process's standard error, while the game logs to standard output. This
// sends the log to standard error inside the death test only, so the failed condition and the
// function named in the assertion can be matched.
#include <gtest/gtest.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

namespace Process::testing {

inline void RouteLogToStandardError() {
    auto logger = std::make_shared<spdlog::logger>("", std::make_shared<spdlog::sinks::stderr_sink_st>());
    logger->set_pattern("[%l] [%s:%#] [%!] %v");
    spdlog::set_default_logger(logger);
}

} // namespace Process::testing

#define EXPECT_FATAL(statement, pattern)                                                                     \
    EXPECT_DEATH(                                                                                            \
        {                                                                                                    \
            ::Process::testing::RouteLogToStandardError();                                                   \
            statement;                                                                                       \
        },                                                                                                   \
        pattern)
