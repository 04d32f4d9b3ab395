#include "base/ThreadPool.h"

#include "base/ThreadPoolHooks.h"

#include "TempFolder.h"
#include "base/Log.h"
#include "base/Logging.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace Process {
namespace {

using namespace std::chrono_literals;

TEST(ThreadPool, RunsJobsOneAtATimeInPostingOrder) {
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    std::promise<void> lastDone;
    {
        ThreadPool pool("Background Queue", 1);
        for (int i = 0; i < 50; ++i) {
            pool.enqueue([&, i] {
                if (running.fetch_add(1) != 0) overlapped = true;
                order.push_back(i);
                // A little work, during which a second worker would overlap.
                for (int k = 0; k < 100; ++k)
                    std::this_thread::yield();
                running.fetch_sub(1);
                if (i == 49) lastDone.set_value();
            });
        }
        ASSERT_EQ(lastDone.get_future().wait_for(120s), std::future_status::ready);
    }
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_FALSE(overlapped);
}

// Holds the worker inside a job until released, and releases it once the pool's destructor has set
// the stop request, so the request is already set when the job ends.
struct BlockedWorker {
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released{release.get_future().share()};
    std::atomic<bool> finished{false};

    std::function<void()> job() {
        return [this] {
            started.set_value();
            released.wait();
            // Some work after the release, so a destructor that did not wait would return first.
            for (int k = 0; k < 1000; ++k)
                std::this_thread::yield();
            finished = true;
        };
    }
};

void DestroyWhileBlocked(std::optional<ThreadPool>& pool, BlockedWorker& worker) {
    SetThreadPoolStopRequestedHook([&worker](const std::string&) { worker.release.set_value(); });
    pool.reset();
    SetThreadPoolStopRequestedHook(nullptr);
}

TEST(ThreadPool, StoppingWaitsForTheRunningJob) {
    BlockedWorker worker;
    std::optional<ThreadPool> pool;
    pool.emplace("Background Queue", 1);
    pool->enqueue(worker.job());
    worker.started.get_future().wait();
    DestroyWhileBlocked(pool, worker);
    EXPECT_TRUE(worker.finished);
}

TEST(ThreadPool, StoppingDropsQueuedJobsUnrunAndLogsEachOne) {
    const Testing::TempFolder folder;
    const std::string logPath = folder / "logs.txt";
    SetupLogging(logPath);
    BlockedWorker worker;
    auto document = std::make_shared<std::string>("a whole saved forest");
    std::atomic<int> queuedRuns{0};
    std::optional<ThreadPool> pool;
    pool.emplace("Background Queue", 1);
    pool->enqueue(worker.job());
    worker.started.get_future().wait();
    pool->enqueue([&, document] { ++queuedRuns; }, "save of 'Birch Hollow'");
    pool->enqueue([&] { ++queuedRuns; });
    DestroyWhileBlocked(pool, worker);

    EXPECT_TRUE(worker.finished);
    EXPECT_EQ(queuedRuns, 0);
    EXPECT_EQ(document.use_count(), 1) << "a dropped job releases what it owns";
    spdlog::default_logger()->flush();
    ShutdownLogging();
    const std::string text = Testing::ReadTextFile(logPath);
    EXPECT_NE(text.find("[error] [ThreadPool.cpp:"), std::string::npos) << text;
    EXPECT_NE(
        text.find(
            "Background Queue stopped: dropped queued job 'save of 'Birch Hollow'' that had not started"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("Background Queue stopped: dropped a queued job that had not started"),
              std::string::npos)
        << text;
}

// Idle workers wait for a job without a timeout; stopping must wake them. A pool that does not stop
// would hang the test, so the pools stop on a thread of their own and the test waits for that with a
// generous deadline.
TEST(ThreadPool, IdlePoolsStop) {
    auto stopped = std::make_shared<std::promise<void>>();
    std::future<void> done = stopped->get_future();
    std::thread([stopped] {
        { ThreadPool pool("Background Queue", 1); }
        { ThreadPool pool("Two Workers", 2); }
        stopped->set_value();
    }).detach();
    ASSERT_EQ(done.wait_for(120s), std::future_status::ready) << "an idle pool's workers never woke to stop";
}

} // namespace
} // namespace Process
