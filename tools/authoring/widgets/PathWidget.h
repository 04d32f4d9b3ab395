#pragma once
// The path widget: the first key-frame list of a Float2 parameter as a 2D path in the box from
// minValue to maxValue, drawn at the box's aspect ratio. A press picks a key frame or handle tip or
// adds a key frame where it lies along the path; dragging moves it (Shift mirrors); a double-click
// gives a key frame smooth handles or removes them; Backspace deletes the selected key frame.
// Immediate mode: state in the window's storage under the ID scope "PathWidget".
#include "widgets/ImGuiCompat.h"

#include "parameters/Parameter.h"

namespace Process {

// `size` is the largest extent the widget may take at the cursor.
void PathWidget(Parameter& parameter, ImVec2 size);

// Keeps key frame `index` of the first list and its handle tips inside the box; the first key frame
// has no in-handle and the last no out-handle.
void ClampPathKeyFrame(Parameter& parameter, int index);

// The widget's extent for a box of the parameter's aspect ratio within `size`.
ImVec2 PathWidgetExtent(const Parameter& parameter, ImVec2 size);

} // namespace Process
