// The X side of DisplayLoss.h. A unit of its own: Xlib's macros (None, Bool, Status, ...) must not reach
// other sources of a combined unit.
#include "platform/DisplayLoss.h"

#include "base/Log.h"

#include <X11/Xlib.h>

#include <atomic>

// GLFW's native-access header for X11 also wants the RandR extension's headers, which this machine
// kind does not have; its one function used here is declared as the library exports it.
extern "C" Display* glfwGetX11Display(void);

namespace Process {

namespace {

std::atomic<Display*> watched{nullptr};
XIOErrorHandler previousHandler = nullptr;

// Called by the X library on each thread that meets the broken connection, with other threads' calls
// on that display held until it returns. For the game's display it only marks the loss, and the exit
// handler below returns to the caller instead of ending the process.
int OnIoError(Display* display) {
    if (display != watched.load()) {
        // Another connection's loss keeps the library's own ending.
        LOG_ERROR("Lost the connection to an X display");
        return 0;
    }
    if (MarkDisplayLost("the connection to the X server broke"))
        EndProcessIfStillRunningAfter(kDisplayLossGrace);
    return 0;
}

// Instead of exit(). The library took the display's user lock for this thread before the handlers and
// keeps it when this returns, which would hold every other thread's next call on the display for
// ever (the main thread's event polling, when the render thread met the loss): it is given back here.
// The calls that follow see the broken connection and return at once, on every thread.
void ReturnToCaller(Display* display, void*) {
    XUnlockDisplay(display);
}

} // namespace

void WatchDisplay() {
    Display* display = glfwGetX11Display();
    if (display == nullptr) return;
    watched.store(display);
    previousHandler = XSetIOErrorHandler(OnIoError);
    XSetIOErrorExitHandler(display, ReturnToCaller, nullptr);
}

void StopWatchingDisplay() {
    Display* display = watched.exchange(nullptr);
    if (display == nullptr) return;
    XSetIOErrorHandler(previousHandler);
    previousHandler = nullptr;
}

} // namespace Process
