#pragma once
// The gradient widget: a bar showing a list of colour stops (positions 0 to 1) with a marker under
// each. A press picks the nearest stop or adds one (in the colour the gradient already has there);
// dragging moves it along the bar, keeping the list sorted; a release without a move opens a colour
// picker for it; a release of a dragged stop well above or below the bar removes it while more than
// two remain. Immediate mode: state in the window's storage under the ID scope "##GradientWidget".
#include "widgets/ImGuiCompat.h"

#include "parameters/Parameter.h"

#include <vector>

namespace Process {

// `size.x` is the bar's width; its height is one frame. `time` places a marker (-1: none).
void GradientWidget(std::vector<ColorStop>& stops, ImVec2 size, vec4 defaultColor, bool hasAlpha, float time);
// The parameter's first list, its value as the colour of an empty list, alpha for Color4.
void GradientWidget(Parameter& parameter, ImVec2 size);

// Fills min..max light grey with darker squares of side cellSize in a checker pattern.
void DrawCheckerboard(ImDrawList& drawList, ImVec2 min, ImVec2 max, float cellSize, ImVec2 offset);

// Moves stop `index` to its place by position (equal positions do not swap); returns its new index.
int ResortColorStop(std::vector<ColorStop>& stops, int index);

} // namespace Process
