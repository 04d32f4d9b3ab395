#pragma once
// The thread that holds the window's OpenGL context while the loop runs. It hands each finished GUI
// frame to the driver and swaps while the main thread builds the next frame. On a software renderer
// the driver's part of a frame (its vertex work on the calling thread, the wait for its rasteriser
// threads, the copy to the screen) is about as long as the game's own, and the two now overlap
// instead of adding up. The main thread is at most one frame ahead: handing over a job waits until
// the previous one is done.
#include <imgui.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct GLFWwindow;

namespace Process {

class RenderThread {
  public:
    using Duration = std::chrono::steady_clock::duration;

    RenderThread() = default;
    RenderThread(const RenderThread&) = delete;
    RenderThread& operator=(const RenderThread&) = delete;
    // At process exit a thread still inside its job after kExitLimit is left behind, not waited for.
    ~RenderThread();

    // The calling thread must have released the window's context: the new thread makes it current
    // (without a window, none).
    void start(GLFWwindow* window);
    // Finishes the job in hand, releases the context and ends the thread; the caller may then make
    // the context current again.
    void stop();
    // The same, waiting at most `limit` for the job in hand. A thread that has not ended by then (its
    // job stuck inside a window system whose display went away) is let go: it keeps the queue it uses
    // alive on its own and ends whenever its job returns, and the context stays with it. Whether the
    // thread ended.
    bool stopWithin(Duration limit);
    bool running() const { return _thread.joinable(); }

    // Waits until the previous job is done, then gives the thread this one and returns.
    void post(std::function<void()> job);
    // Waits until the job in hand is done.
    void wait();
    // The same for at most `limit`; whether the job is done.
    bool waitFor(Duration limit);
    // Runs the job where the context is current, after the job in hand, and waits for it.
    void run(std::function<void()> job);

    static constexpr std::chrono::seconds kExitLimit{2};

  private:
    // What the thread and its owner share; the thread holds it too, so one that is let go never
    // reaches into a queue that has gone.
    struct Queue {
        std::mutex mutex;
        std::condition_variable changed;
        std::function<void()> job; // empty while idle
        bool stopping = false;
        bool ended = false; // the thread has left its loop and released the context
    };
    static void loop(const std::shared_ptr<Queue>& queue, GLFWwindow* window);

    std::thread _thread;
    std::shared_ptr<Queue> _queue = std::make_shared<Queue>();
};

// One frame's GUI draw data that owns its vertices, indices and commands, so the GUI can build the
// next frame while this one is drawn. Taking a frame exchanges buffers with the GUI's draw lists
// instead of copying them: the GUI gets back the buffers of the frame drawn before, whose capacity it
// reuses after clearing them as every frame does.
class DrawDataSnapshot {
  public:
    DrawDataSnapshot() = default;
    DrawDataSnapshot(const DrawDataSnapshot&) = delete;
    DrawDataSnapshot& operator=(const DrawDataSnapshot&) = delete;
    ~DrawDataSnapshot();

    // Only while nothing draws from this snapshot.
    void takeFrom(ImDrawData& frame);
    ImDrawData* data() { return &_data; }

  private:
    ImDrawData _data;
    std::vector<ImDrawList*> _lists;
};

} // namespace Process
