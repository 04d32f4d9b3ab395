#pragma once
// The curve widget: one channel of a key-framed parameter as a curve over time 0 to 1, between the
// channel's minimum (bottom) and maximum (top). A press picks a key frame or handle tip, or adds a key
// frame; dragging moves it (Shift mirrors the other handle); a double-click toggles the key frame's
// handles; Backspace deletes the selected key frame. Immediate mode: edits the list in place and keeps
// its state in the window's storage under the ID scope "CurveWidget".
#include "widgets/ImGuiCompat.h"

#include "parameters/Parameter.h"

namespace Process {

// The list `channel` of the parameter's key frames must exist (callers size the lists first).
void CurveWidget(Parameter& parameter, int channel, ImVec2 size);

// Brings key frame `index` of the channel back inside its limits: its value and handle tips inside
// the channel's range, its time between its neighbours', its handles pointing away from it and not
// past the neighbours; the first key frame has no in-handle and the last no out-handle.
void ClampCurveKeyFrame(Parameter& parameter, int channel, int index);

// The channel's vertical limits: component `channel` of minValue and maxValue (x for any channel
// but 1, 2 and 3).
float CurveChannelMin(const Parameter& parameter, int channel);
float CurveChannelMax(const Parameter& parameter, int channel);

} // namespace Process
