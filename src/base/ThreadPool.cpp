/*
 * Worker threads all run one loop that sleeps on a condition variable and takes jobs from the
 * front of a deque, while posting adds them at the back. One mutex guards the deque and the stop
 * flag; it is let go while a job runs, so posting need not wait for it. Stopping sets the flag,
 * wakes every worker, calls the hook and joins, and the destructor then logs whatever is still
 * queued.
 */
#include "base/ThreadPool.h"

#include "base/Log.h"
#include "base/ProcessReset.h"
#include "base/ThreadPoolHooks.h"

namespace Process {

namespace {
std::function<void(const std::string&)>& StopRequestedHook() {
    static std::function<void(const std::string&)> hook;
    WILDMERE_PROCESS_RESET("the thread pools' stop hook", [] { hook = nullptr; });
    return hook;
}
} // namespace

void SetThreadPoolStopRequestedHook(std::function<void(const std::string& poolName)> hook) {
    StopRequestedHook() = std::move(hook);
}

ThreadPool::ThreadPool(std::string name, int threadCount) : _name(std::move(name)) {
    _threads.reserve(threadCount > 0 ? threadCount : 0);
    try {
        for (int i = 0; i < threadCount; ++i)
            _threads.emplace_back([this] { workerLoop(); });
    } catch (...) {
        // No destructor runs for an object whose constructor threw, and destroying a thread that
        // is still joinable ends the program.
        stopAndJoin();
        throw;
    }
}

ThreadPool::~ThreadPool() {
    stopAndJoin();
    // The workers are gone, so nothing else touches the queue now.
    for (const Job& job : _tasks) {
        if (job.description.empty())
            LOG_ERROR("{:s} stopped: dropped a queued job that had not started", _name);
        else
            LOG_ERROR("{:s} stopped: dropped queued job '{:s}' that had not started", _name, job.description);
    }
    _tasks.clear();
}

void ThreadPool::stopAndJoin() {
    {
        std::lock_guard lock(_mutex);
        // Set under the mutex, so a worker about to sleep cannot miss the wake-up.
        _stop = true;
        _condition.notify_all();
    }
    if (StopRequestedHook()) StopRequestedHook()(_name);
    for (std::thread& thread : _threads)
        if (thread.joinable()) thread.join();
}

void ThreadPool::enqueue(std::function<void()>&& job, std::string description) {
    std::lock_guard lock(_mutex);
    _tasks.push_back(Job{std::move(job), std::move(description)});
    _condition.notify_one();
}

void ThreadPool::workerLoop() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _condition.wait(lock, [this] { return _stop || !_tasks.empty(); });
        // Tested before the queue is looked at: jobs still waiting stay there for the destructor.
        if (_stop) return;
        Job job = std::move(_tasks.front());
        _tasks.pop_front();
        lock.unlock();
        job.run();
        lock.lock();
        // The finished job (and whatever it owns) is released here, under the lock, before the
        // next wait.
        job = Job{};
    }
}

} // namespace Process
