#pragma once
// The thread that holds the window's OpenGL context while the loop runs. It hands each finished GUI
// frame to the driver and swaps while the main thread builds the next frame. On a software renderer
// the driver's part of a frame (its vertex work on the calling thread, the wait for its rasteriser
// threads, the copy to the screen) is about as long as the game's own, and the two now overlap
// instead of adding up. The main thread is at most one frame ahead: handing over a job waits until
// the previous one is done.
#include <imgui.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct GLFWwindow;

namespace Process {

class RenderThread {
  public:
    RenderThread() = default;
    RenderThread(const RenderThread&) = delete;
    RenderThread& operator=(const RenderThread&) = delete;
    ~RenderThread() { stop(); }

    // The calling thread must have released the window's context: the new thread makes it current
    // (without a window, none).
    void start(GLFWwindow* window);
    // Finishes the job in hand, releases the context and ends the thread; the caller may then make
    // the context current again.
    void stop();
    bool running() const { return _thread.joinable(); }

    // Waits until the previous job is done, then gives the thread this one and returns.
    void post(std::function<void()> job);
    // Waits until the job in hand is done.
    void wait();
    // Runs the job where the context is current, after the job in hand, and waits for it.
    void run(std::function<void()> job);

  private:
    void loop();

    GLFWwindow* _window = nullptr;
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::function<void()> _job; // empty while idle
    bool _stopping = false;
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
