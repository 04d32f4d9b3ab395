#include <gtest/gtest.h>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Death tests fork and run their statement in the child straight away. Re-executing the whole
    // test binary for each one ("threadsafe") costs a process start per death, which under the
    // sanitizers is most of the suite's time. Each suite runs in a process of its own (one ctest
    // test per suite), death-test suites hold only death tests, and no death test starts threads
    // before its statement, so the fork sees a single thread.
    ::testing::FLAGS_gtest_death_test_style = "fast";
    // Until a test sets up the game's logging, lines go to standard error, where death tests
    // look for the critical message.
    auto logger =
        std::make_shared<spdlog::logger>("", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    logger->set_level(spdlog::level::info);
    spdlog::set_default_logger(logger);
    return RUN_ALL_TESTS();
}

// Shared libraries stay loaded until the test process ends: the display driver is unloaded when
// the window system shuts down, and the leak checker could then no longer name (and suppress)
// the allocations it keeps for the life of the process.
extern "C" int dlclose(void*) {
    return 0;
}
