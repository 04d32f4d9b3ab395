#pragma once
// For scripted runs of a program on a virtual display: a small file, rewritten whenever it changes,
// that tells what the pointer is over and which windows of the interface take presses. A script aims
// a press meant for the world (the runner's own window behind the interface) at what a picture shows;
// before it presses, it reads here whether the point lies under a panel, a button column or a hint,
// and whether the window under the pointer is the world, so a press never lands on the interface by
// accident (a kind that rose at the view's edge under the button column, say).
//
// The file (WILDMERE_POINTER_FILE):
//   pointer X Y over world            the runner's own window, no control of it under the pointer
//   pointer X Y over control          a control drawn on the runner's own window (the speed buttons)
//   pointer X Y over window NAME      a window of the interface
//   window X0 Y0 X1 Y1 NAME           every window that takes presses, front to back, one a line
//   modal NAME                        a modal window is open: nothing behind it takes presses
#include <string>

namespace Process {

class PointerReportFile {
  public:
    // An empty path writes nothing.
    explicit PointerReportFile(std::string path);
    PointerReportFile(const PointerReportFile&) = delete;
    PointerReportFile& operator=(const PointerReportFile&) = delete;

    // After the frame's interface was built (ImGui::Render): writes the report when it changed since
    // the last one. `hostWindow` is the runner's own window, which the world is drawn in.
    void update(const char* hostWindow);

  private:
    std::string _path;
    std::string _written;
};

} // namespace Process
