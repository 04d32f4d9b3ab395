/*
 * Runs jobs one at a time on a thread through a single slot guarded by a mutex and one condition
 * variable, and keeps a frame's draw data apart from the GUI's lists. The slot stays filled while
 * its job runs, so an empty slot tells both post() and wait() that the work is finished. A stop is
 * a flag in the same queue, looked at only once the slot is empty. start() has to come before the
 * first post(), since nothing else empties the slot.
 */
#include "app/RenderThread.h"

#include "base/Log.h"
#include "platform/CrashGuard.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <utility>

#include <pthread.h>

namespace Process {

// ---------------------------------------------------------------------------------------------
// The thread
// ---------------------------------------------------------------------------------------------

RenderThread::~RenderThread() {
    if (!stopWithin(kExitLimit))
        LOG_ERROR("The render thread was still in its job {:d} s after it was asked to stop; left behind",
                  static_cast<int>(kExitLimit.count()));
}

void RenderThread::start(GLFWwindow* window) {
    stop();
    // A queue of its own: one let go before may still hold its last job.
    _queue = std::make_shared<Queue>();
    // The lambda copies the shared pointer and not `this`, so a detached thread can outlive the
    // RenderThread object.
    _thread = std::thread(
        [queue = _queue, window] { RunWithCrashGuard(GuardedThread::Render, [&] { loop(queue, window); }); });
}

void RenderThread::stop() {
    if (!_thread.joinable()) return;
    {
        std::lock_guard lock(_queue->mutex);
        _queue->stopping = true;
    }
    _queue->changed.notify_all();
    _thread.join();
}

bool RenderThread::stopWithin(Duration limit) {
    if (!_thread.joinable()) return true;
    std::unique_lock lock(_queue->mutex);
    _queue->stopping = true;
    _queue->changed.notify_all();
    if (_queue->changed.wait_for(lock, limit, [this] { return _queue->ended; })) {
        lock.unlock();
        _thread.join(); // it has left its loop: only its return is left
        return true;
    }
    // Unlocked before _queue is replaced: the old queue may lose its last owner there, and its
    // mutex must not be destroyed while locked.
    lock.unlock();
    _thread.detach();
    _queue = std::make_shared<Queue>();
    return false;
}

void RenderThread::post(std::function<void()> job) {
    std::unique_lock lock(_queue->mutex);
    _queue->changed.wait(lock, [this] { return !_queue->job; });
    _queue->job = std::move(job);
    lock.unlock();
    _queue->changed.notify_all();
}

void RenderThread::wait() {
    std::unique_lock lock(_queue->mutex);
    _queue->changed.wait(lock, [this] { return !_queue->job; });
}

bool RenderThread::waitFor(Duration limit) {
    std::unique_lock lock(_queue->mutex);
    return _queue->changed.wait_for(lock, limit, [this] { return !_queue->job; });
}

// Not to be called from inside a job: the slot empties only after that job returns, so post()
// would wait forever.
void RenderThread::run(std::function<void()> job) {
    post(std::move(job));
    wait();
}

void RenderThread::loop(const std::shared_ptr<Queue>& queue, GLFWwindow* window) {
    // Named for profilers and debuggers (the rasteriser's threads have names of their own).
    pthread_setname_np(pthread_self(), "render");
    if (window != nullptr) glfwMakeContextCurrent(window);
    std::unique_lock lock(queue->mutex);
    for (;;) {
        // A job handed over before the stop is still done: it may be the last frame's screenshot.
        queue->changed.wait(lock, [&] { return queue->job || queue->stopping; });
        if (!queue->job) break;
        // The job runs unlocked, or a timed wait could not take the mutex back to return at its
        // limit.
        lock.unlock();
        queue->job();
        lock.lock();
        queue->job = nullptr;
        queue->changed.notify_all();
    }
    lock.unlock();
    if (window != nullptr) glfwMakeContextCurrent(nullptr);
    // `ended` is set only after the context is released, so a true result from stopWithin() means
    // the caller may take it.
    lock.lock();
    queue->ended = true;
    queue->changed.notify_all();
}

// ---------------------------------------------------------------------------------------------
// A frame's draw data
// ---------------------------------------------------------------------------------------------

DrawDataSnapshot::~DrawDataSnapshot() {
    for (ImDrawList* list : _lists)
        IM_DELETE(list);
}

// The lists only grow in number: after a frame of 3 lists, one of 2 leaves the third with its old
// buffers, and the copied CmdListsCount keeps it from being drawn.
void DrawDataSnapshot::takeFrom(ImDrawData& frame) {
    _data = frame;
    while (static_cast<int>(_lists.size()) < frame.CmdListsCount)
        _lists.push_back(IM_NEW(ImDrawList)(ImGui::GetDrawListSharedData()));
    for (int i = 0; i < frame.CmdListsCount; ++i) {
        ImDrawList& from = *frame.CmdLists[i];
        ImDrawList& to = *_lists[static_cast<size_t>(i)];
        to.CmdBuffer.swap(from.CmdBuffer);
        to.IdxBuffer.swap(from.IdxBuffer);
        to.VtxBuffer.swap(from.VtxBuffer);
        to.Flags = from.Flags;
    }
    // Set after the growth above, which may move the vector's storage; until here the copied
    // pointer still names the GUI's own lists.
    _data.CmdLists = _lists.data();
}

} // namespace Process
