#pragma once
// A small named queue of jobs served by a fixed set of worker threads. The game state owns one
// with a single worker ("Background Queue") that writes saves one after another, in posting order.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Process {

class ThreadPool {
  public:
    // Starts threadCount workers. If one cannot be started, the ones already running are stopped
    // and joined before the error leaves the constructor.
    ThreadPool(std::string name, int threadCount);

    // Stops the pool: a running job finishes first; jobs that have not started are dropped without
    // running, each with an error line naming it (they are saves, so dropping one loses work).
    ~ThreadPool();

    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Posts a job to the back of the queue and wakes one worker. Never blocks on a running job.
    // The description only names the job in the log if it is dropped.
    void enqueue(std::function<void()>&& job, std::string description = {});

    const std::string& name() const { return _name; }

  private:
    struct Job {
        std::function<void()> run;
        std::string description;
    };

    void workerLoop();
    void stopAndJoin();

    std::string _name;
    std::mutex _mutex;
    std::vector<std::thread> _threads;
    std::deque<Job> _tasks;
    std::condition_variable _condition;
    bool _stop = false;
};

} // namespace Process
