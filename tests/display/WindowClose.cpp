// Alone in its folder: Xlib's macros (None, Bool, Status, ...) must not reach other sources of a
// combined unit.
#include "display/WindowClose.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

namespace Process::Testing {

namespace {

// Windows under `parent` (the root's children, and theirs: GLFW's window may sit one level down)
// whose name is `title`, each sent the close request.
int AskMatching(Display* display, Window parent, const std::string& title, Atom protocols, Atom deleteWindow,
                int depth) {
    Window root = 0, ancestor = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &ancestor, &children, &count)) return 0;
    int asked = 0;
    for (unsigned int i = 0; i < count; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name != nullptr) {
            if (title == name) {
                XEvent event;
                std::memset(&event, 0, sizeof event);
                event.xclient.type = ClientMessage;
                event.xclient.window = children[i];
                event.xclient.message_type = protocols;
                event.xclient.format = 32;
                event.xclient.data.l[0] = static_cast<long>(deleteWindow);
                event.xclient.data.l[1] = CurrentTime;
                if (XSendEvent(display, children[i], False, NoEventMask, &event)) ++asked;
            }
            XFree(name);
        }
        if (depth > 0) asked += AskMatching(display, children[i], title, protocols, deleteWindow, depth - 1);
    }
    if (children != nullptr) XFree(children);
    return asked;
}

} // namespace

int AskWindowToClose(const std::string& displayName, const std::string& title) {
    Display* display = XOpenDisplay(displayName.c_str());
    if (display == nullptr) return 0;
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    const int asked = AskMatching(display, DefaultRootWindow(display), title, protocols, deleteWindow, 1);
    XFlush(display);
    XCloseDisplay(display);
    return asked;
}

} // namespace Process::Testing
