/*
 * Runs jobs one at a time on a thread that holds the GL context, and keeps GUI draw data apart
 * from the lists the GUI goes on building. A single slot, _job, guarded by _mutex, carries the
 * work: post() fills it, loop() runs the job and then empties it, and the empty slot tells wait()
 * and the next post() that the work is finished. Both sides sleep on the same condition variable,
 * hence notify_all.
 */
#include "RenderThread.h"

#include "platform/CrashGuard.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <utility>

#include <pthread.h>

namespace Process {

// ---------------------------------------------------------------------------------------------
// The thread
// ---------------------------------------------------------------------------------------------

void RenderThread::start(GLFWwindow* window) {
    // Assigning to a std::thread that is still joinable would terminate the process.
    stop();
    _window = window;
    _stopping = false;
    _thread = std::thread([this] { RunWithCrashGuard(GuardedThread::Render, [this] { loop(); }); });
}

void RenderThread::stop() {
    if (!_thread.joinable()) return;
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _changed.notify_all();
    _thread.join();
}

// Must not be called from inside a job: the slot empties only after that job returns, so the wait
// would never end.
void RenderThread::post(std::function<void()> job) {
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [this] { return !_job; });
    _job = std::move(job);
    lock.unlock();
    _changed.notify_all();
}

void RenderThread::wait() {
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [this] { return !_job; });
}

void RenderThread::run(std::function<void()> job) {
    post(std::move(job));
    wait();
}

void RenderThread::loop() {
    // Named for profilers and debuggers (the rasteriser's threads have names of their own).
    pthread_setname_np(pthread_self(), "render");
    if (_window != nullptr) glfwMakeContextCurrent(_window);
    std::unique_lock lock(_mutex);
    for (;;) {
        // A job handed over before the stop is still done: it may be the last frame's screenshot.
        _changed.wait(lock, [this] { return _job || _stopping; });
        if (!_job) break;
        lock.unlock();
        // Runs unlocked, but _job stays set meanwhile, so post() can't replace the function while
        // it executes.
        _job();
        lock.lock();
        _job = nullptr;
        _changed.notify_all();
    }
    lock.unlock();
    if (_window != nullptr) glfwMakeContextCurrent(nullptr);
}

// ---------------------------------------------------------------------------------------------
// A frame's draw data
// ---------------------------------------------------------------------------------------------

DrawDataSnapshot::~DrawDataSnapshot() {
    for (ImDrawList* list : _lists)
        IM_DELETE(list);
}

void DrawDataSnapshot::takeFrom(ImDrawData& frame) {
    _data = frame;
    // The pool only grows: after a frame of five lists, a frame of three uses the first three and
    // leaves two idle.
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
    // Set after the loop above, since push_back may have moved the array.
    _data.CmdLists = _lists.data();
}

} // namespace Process
