/*
 * Latches the loss in one atomic flag and the arming of a detached watchdog thread in another, so
 * racing threads neither log the loss twice nor start two timers.
 */
#include "platform/DisplayLoss.h"

#include "base/Log.h"
#include "base/Logging.h"
#include "base/ProcessReset.h"

#include <atomic>
#include <cstdlib>
#include <thread>

#include <pthread.h>
#include <unistd.h>

namespace Process {

namespace {

std::atomic<bool> displayLost{false};
std::atomic<bool> lastResortArmed{false};

WILDMERE_PROCESS_RESET("the display's loss", [] { displayLost.store(false); });

} // namespace

bool DisplayLost() {
    return displayLost.load();
}

bool MarkDisplayLost(const char* how) {
    // The exchange tests and sets in one step: of several threads arriving together, one reads
    // false and logs.
    if (displayLost.exchange(true)) return false;
    LOG_ERROR("Display lost: {:s}; closing the game", how ? how : "the connection broke");
    return true;
}

void EndProcessIfStillRunningAfter(std::chrono::seconds grace) {
    if (lastResortArmed.exchange(true)) return;
    std::thread([grace] {
        // Named for debuggers: it would take the name of the thread that met the loss.
        pthread_setname_np(pthread_self(), "display loss");
        std::this_thread::sleep_for(grace);
        LOG_CRITICAL("The game had not closed {:d} s after its display was lost; ending it now",
                     static_cast<int>(grace.count()));
        // Skips exit handlers and static destructors, which could block on the stuck thread.
        _exit(1);
    }).detach();
}

void EndProcessAfterDisplayLoss() {
    LOG_INFO("Closed after the display was lost");
    // Must come first, since _Exit runs no destructor that could still write out the log.
    ShutdownLogging();
    std::_Exit(1);
}

} // namespace Process
