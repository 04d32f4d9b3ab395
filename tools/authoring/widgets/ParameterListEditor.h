#pragma once
// The parameter editor: a list of the parameter document's parameters as rows of a label and a value
// widget chosen by type, flat or grouped into tree nodes by the dot-separated parts of their names.
// A toggle beside a value gives a Float a curve, a Float2 two curves or a path, a colour a gradient;
// the curve, path and gradient widgets then edit the keys. Immediate mode, in place.
#include "widgets/ImGuiCompat.h"

#include "parameters/Graph.h"

#include <string>
#include <vector>

namespace Process {

// The atlas slot a parameter's text field is drawn in: the monospace one, so that code lines up by
// column. (The icon slot has no letters at all: a field drawn with it shows nothing readable.)
inline constexpr int kParameterTextFontSlot = 7;

void ParameterListEditor(std::vector<Parameter>& parameters, Graph& graph, bool groupByPrefix);

// One row, in the ID scope `rowId`; `parameters` is the list the parameter belongs to (its "Script"
// parameters learn of new keys).
void ParameterEditor(Graph& graph, int rowId, float listStartX, float labelWidth, Parameter& parameter,
                     std::vector<Parameter>& parameters, const char* label);

void FloatParameterEditor(const char* label, Parameter& parameter);
void Float2ParameterEditor(const char* label, Parameter& parameter);
void EnumCombo(Parameter& parameter);
// Pressed on the frame of the press.
bool KeyToggleButton(const char* id, bool active);
bool PathToggleButton(const char* id, bool active);

// Sets the value of curve `channel` at lastKeyFrameInput to that component of the value: the key
// within 0.01 of that time, else a new key there. Nothing for a missing or empty list.
void SetKeyFrameAtLastInput(Parameter& parameter, int channel);

// One axis from bounds (a, b) to (c, d), clamped into the new bounds. Old bounds that are equal
// have no scale to carry over: the value keeps its place relative to the new minimum.
float RemapToRange(float t, float a, float b, float c, float d);

// What a new key line adds to a node's "Script" parameter: "<name>.update(node.progress)".
std::string ScriptUpdateLine(const std::string& name);

} // namespace Process
