#include "audio/AudioManager.h"
#include "audio/KeptSounds.h"
#include "base/ProcessReset.h"

#include <gtest/gtest.h>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstring>

namespace {

// Every test starts from the process as it was before the first: each value the game keeps for the
// whole process (update slots handed out in turn, caches, window state kept between frames, the log's
// outputs) goes back to its start, so a test passes whatever ran before it in the same process. A
// value registers its reset where it is defined (base/ProcessReset.h); the fixtures need not know it.
class ProcessResetBeforeEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { Process::ResetProcessWideValues(); }
};

bool DeathTestStyleGiven(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_death_test_style", 24) == 0) return true;
    return std::getenv("GTEST_DEATH_TEST_STYLE") != nullptr;
}

} // namespace

int main(int argc, char** argv) {
    const bool styleGiven = DeathTestStyleGiven(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Death tests fork and run their statement in the child straight away. Re-executing the whole
    // test binary for each one ("threadsafe") costs a process start per death, which under the
    // sanitizers is most of the suite's time. Death-test suites hold only death tests, and no death
    // test starts threads before its statement, so the fork sees a single thread. A run may still
    // ask for another style on its command line.
    if (!styleGiven) ::testing::FLAGS_gtest_death_test_style = "fast";
    // Until a test sets up the game's logging, lines go to standard error, where death tests
    // look for the critical message.
    auto logger =
        std::make_shared<spdlog::logger>("", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    logger->set_level(spdlog::level::info);
    spdlog::set_default_logger(logger);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessResetBeforeEachTest);
    // Many tests start a game, and decoding its sound effects under the sanitizers was a good share of
    // every start: each effect is decoded once for the process, and again only when its file changed.
    Process::KeepDecodedSounds(true);
    return RUN_ALL_TESTS();
}

// Shared libraries stay loaded until the test process ends: the display driver is unloaded when
// the window system shuts down, and the leak checker could then no longer name (and suppress)
// the allocations it keeps for the life of the process.
extern "C" int dlclose(void*) {
    return 0;
}
