#pragma once
// Waits for the saves a test posted to the game's background queue.
#include "TreeGameState.h"

#include <future>

namespace Process::testing {

// Returns once every job posted to the state's queue before it has run (the queue runs in order).
inline void WaitForSaves(TreeGameState& state) {
    std::promise<void> done;
    state._backgroundQueue.enqueue([&done] { done.set_value(); });
    done.get_future().wait();
}

} // namespace Process::testing
