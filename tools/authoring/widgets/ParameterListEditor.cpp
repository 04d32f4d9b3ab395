/*
 * Draws a list of parameters as rows of fields and edits them in place. ParameterListEditor lays
 * the rows out flat or as a tree built from dotted names, and both ways end in ParameterEditor,
 * which draws one row: label, value field, key toggles, then the curve, path or gradient widget if
 * the parameter is keyed. A value changed in a Float field, or in a Float2 field with a curve per
 * component, is also written into its curve at the last input time. Turning key frames on adds an
 * update call to the list's "Script" parameters.
 */
#include "ParameterListEditor.h"

#include "CurveWidget.h"
#include "FileChooser.h"
#include "GradientWidget.h"
#include "PathWidget.h"
#include "ScriptIndent.h"

#include "AuthoringFiles.h"

#include "base/ProcessReset.h"
#include "view/Keys.h"

#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

namespace Process {

namespace {

constexpr float kMinLabelWidth = 50.0f;
constexpr float kLabelGap = 10.0f;
constexpr float kGroupedLabelExtra = 20.0f;
constexpr float kLeafIndent = 22.0f;
constexpr float kGroupNudge = 2.0f;
constexpr float kCurveHeight = 160.0f;
constexpr float kGradientHeight = 100.0f;
constexpr float kPathHeight = 300.0f;

// One hundredth of the x range per pixel: limits 0 and 5 give 0.05. Fields with several components
// use this one speed for all of them.
float DragSpeed(const Parameter& parameter) {
    return (parameter.maxValue.x - parameter.minValue.x) * 0.01f;
}

void RemapCurveValues(std::vector<KeyFrame>& keys, float a, float b, float c, float d) {
    for (KeyFrame& key : keys) {
        const float value = RemapToRange(key.value.y, a, b, c, d);
        const float in = RemapToRange(key.value.y + key.inDir.y, a, b, c, d);
        const float out = RemapToRange(key.value.y + key.outDir.y, a, b, c, d);
        key.value.y = value;
        key.inDir.y = in - value;
        key.outDir.y = out - value;
    }
}

// As RemapCurveValues, but for points in the plane, so both axes are remapped. All three points
// are computed before the key frame is overwritten, because the tips depend on its old value.
void RemapPath(std::vector<KeyFrame>& keys, vec2 oldMin, vec2 oldMax, vec2 newMin, vec2 newMax) {
    auto remap = [&](vec2 p) {
        return vec2(RemapToRange(p.x, oldMin.x, oldMax.x, newMin.x, newMax.x),
                    RemapToRange(p.y, oldMin.y, oldMax.y, newMin.y, newMax.y));
    };
    for (KeyFrame& key : keys) {
        const vec2 point = remap(key.value);
        const vec2 in = remap(key.value + key.inDir);
        const vec2 out = remap(key.value + key.outDir);
        key.value = point;
        key.inDir = in - point;
        key.outDir = out - point;
    }
}

// Two key frames at times 0 and 1 with the same value, so a freshly keyed parameter starts from a
// constant curve at its present value.
std::vector<KeyFrame> FlatCurve(float value) {
    KeyFrame start, end;
    start.value = vec2(0.0f, value);
    end.value = vec2(1.0f, value);
    return {start, end};
}

// Chooses the text fields that start at the window's left edge and get automatic indentation.
bool IsWideTextField(const Parameter& parameter) {
    return parameter.name == "Script" || parameter.name == "Animation" || parameter.name == "Child Script" ||
           parameter.isCode;
}

// The last message of a "File Path" row's buttons, shown under the row that gave it.
struct FilePathMessage {
    // The ID of the row that caused the message; there is one message for all rows, and just the
    // row with this ID shows it.
    ImGuiID row = 0;
    std::string text;
};

FilePathMessage& LastFilePathMessage() {
    static FilePathMessage message;
    WILDMERE_PROCESS_RESET("the parameter editor's file message", [] { message = FilePathMessage{}; });
    return message;
}

// "Choose" picks a file in the editors' folders and keeps it relative to the document's folder;
// "Open" and "Show" hand that file, or its folder, to the desktop.
void FilePathButtons(const Graph& graph, Parameter& parameter) {
    // Hashed with the row's ID scope, so each "File Path" row gets its own value.
    const ImGuiID row = ImGui::GetID("File Path");
    if (ImGui::Button("Choose")) OpenFileChooser("Choose a file");
    ImGui::SameLine();
    const bool open = ImGui::Button("Open");
    ImGui::SameLine();
    const bool show = ImGui::Button("Show");
    FilePathMessage& message = LastFilePathMessage();
    std::string chosen;
    // Called on every frame, not just on the press of "Choose": the popup has to be drawn for as
    // long as it is open.
    if (FileChooserPopup("Choose a file", chosen)) {
        std::string relative, error;
        // The parameter changes only if the relative path could be formed; on failure it keeps its
        // old text and the row shows the error.
        if (PathRelativeToDocument(graph.filePath, chosen, relative, error)) {
            parameter.stringValue = relative;
            parameter.errorIndex = -1;
            message = FilePathMessage{};
        } else {
            std::printf("Error calculating relative path: %s\n", error.c_str());
            message = FilePathMessage{row, "Error calculating relative path: " + error};
        }
    }
    if (open || show) {
        const std::filesystem::path folder = std::filesystem::path(graph.filePath).parent_path();
        // The call's answer becomes the row's message; an empty answer shows nothing and also
        // replaces an older message.
        message = FilePathMessage{row, OpenWithDesktop((folder / parameter.stringValue).string(), show)};
    }
    if (message.row == row && !message.text.empty()) ImGui::TextWrapped("%s", message.text.c_str());
}

void StringField(const Graph& graph, Parameter& parameter) {
    // The field grows with its text: one line plus one for each line break, so "a\nb" gets two.
    int lines = 1 + static_cast<int>(std::count(parameter.stringValue.begin(), parameter.stringValue.end(), '\n'));
    // The Enter of this frame reaches the text only in the input field below, so its line is
    // counted in advance; otherwise the field would be one line too short on that frame.
    if (ImGui::GetID("##stringValue") == ImGui::GetActiveID() && KeyPressedOrRepeated(Key::Enter)) ++lines;
    const bool wide = IsWideTextField(parameter);
    const float x = ImGui::GetCursorPos().x;
    // Takes back the whole cursor offset so the field starts at the left edge. The Indent after
    // the field must use the same x, which is why it is saved here.
    if (wide) ImGui::Unindent(x);
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    // Asked once and kept, so PushFont and PopFont stay paired; without the extra font the current
    // one is used.
    const bool codeFont = atlas.Fonts.Size > kParameterTextFontSlot;
    if (codeFont) ImGui::PushFont(atlas.Fonts[kParameterTextFontSlot]);
    // Code gets its indentation as it is typed; the text is only ever run by the game's own script
    // language, never by the editor.
    ImGuiInputTextFlags flags = ImGuiInputTextFlags_AllowTabInput;
    ImGuiInputTextCallback callback = nullptr;
    if (wide) {
        flags |= ImGuiInputTextFlags_CallbackEdit;
        callback = ScriptAutoIndent;
    }
    if (ImGui::InputTextMultiline("##stringValue", &parameter.stringValue,
                                  ImVec2(-FLT_MIN, ImGui::GetFontSize() * static_cast<float>(lines) + 4.0f), flags,
                                  callback))
        parameter.errorIndex = -1;
    if (codeFont) ImGui::PopFont();
    if (wide) ImGui::Indent(x);
    if (parameter.name == "File Path") FilePathButtons(graph, parameter);
}

// Adds the update line to each parameter named "Script". The line break goes in front and only if
// there is text already, so an empty script does not start with a blank line.
void AppendScriptLine(std::vector<Parameter>& parameters, const std::string& name) {
    for (Parameter& script : parameters) {
        if (script.name != "Script") continue;
        if (!script.stringValue.empty()) script.stringValue += '\n';
        script.stringValue += ScriptUpdateLine(name);
    }
}

// Draws the buttons that turn key frames on or off, to the right of the value field. wasKeyed must
// be the state before this call, since it decides both the look of the button and the direction of
// the change.
void KeyToggles(Parameter& parameter, bool wasKeyed) {
    const vec4 v = parameter.numericValue;
    switch (parameter.type) {
    case ParameterType::Float:
        ImGui::SameLine();
        if (KeyToggleButton("Key", wasKeyed)) {
            parameter.keyFramesArePerComponent = false;
            // Both directions start from one empty list, so turning key frames off discards the
            // curve; turning them on then fills it.
            parameter.keyFrames.assign(1, KeyFrameList{});
            if (!wasKeyed) parameter.keyFrames[0].curve = FlatCurve(v.x);
        }
        break;
    case ParameterType::Float2:
        // A keyed Float2 has its buttons in KeyWidgets, next to its curves or its path.
        if (wasKeyed) break;
        ImGui::SameLine();
        if (KeyToggleButton("Key", false)) {
            // "Key" gives each component its own curve, list 0 for x and list 1 for y; "Path"
            // below uses a single list for both.
            parameter.keyFramesArePerComponent = true;
            parameter.keyFrames.assign(2, KeyFrameList{});
            parameter.keyFrames[0].curve = FlatCurve(v.x);
            parameter.keyFrames[1].curve = FlatCurve(v.y);
        }
        ImGui::SameLine();
        if (PathToggleButton("Path", false)) {
            parameter.keyFramesArePerComponent = false;
            parameter.keyFrames.assign(1, KeyFrameList{});
            parameter.keyFrames[0].curve = FlatCurve(v.x);
        }
        break;
    case ParameterType::Color3:
    case ParameterType::Color4: {
        ImGui::SameLine();
        if (KeyToggleButton("Key", wasKeyed)) {
            if (parameter.keyFrames.empty()) parameter.keyFrames.resize(1);
            std::vector<ColorStop>& stops = parameter.keyFrames[0].stops;
            // For colours the stops themselves are the switch: present ones are cleared, and an
            // empty list gets two stops of the current colour at 0 and 1, the fewest
            // GradientWidget can edit. Color3 has no alpha of its own, so its stops get 1.
            if (!stops.empty()) {
                stops.clear();
            } else {
                const vec4 color(v.r, v.g, v.b, parameter.type == ParameterType::Color3 ? 1.0f : v.a);
                stops = {ColorStop{color, 0.0f}, ColorStop{color, 1.0f}};
            }
        }
        break;
    }
    default:
        break;
    }
}

void KeyWidgets(Graph& graph, Parameter& parameter) {
    const float windowWidth = ImGui::GetWindowWidth();
    // Measured from the cursor at the moment of the call, so it has to be called where the widget
    // is going to start.
    auto widthLeft = [&](float margin) { return windowWidth - ImGui::GetCursorPos().x - margin; };
    switch (parameter.type) {
    case ParameterType::Float:
        CurveWidget(parameter, 0, ImVec2(widthLeft(20.0f), kCurveHeight));
        break;
    case ParameterType::Float2:
        if (!parameter.keyFramesArePerComponent) {
            ImGui::Indent();
            ImGui::AlignTextToFramePadding();
            ImGui::Text("Y Direction");
            ImGui::SameLine();
            ImGui::SetNextItemWidth(64.0f);
            int choice = parameter.pathYIsUp ? 1 : 0;
            const char* directions[] = {"Down", "Up"};
            ImGui::Combo("##Y Direction", &choice, directions, 2);
            parameter.pathYIsUp = choice != 0;
            ImGui::SameLine();
            ImGui::AlignTextToFramePadding();
            ImGui::Text("Preview Alpha");
            ImGui::SetNextItemWidth(46.0f);
            ImGui::SameLine();
            ImGui::DragFloat("##Preview Alpha", &parameter.previewUnderPathAlpha, 0.01f, 0.0f, 1.0f, "%.3f");
            // Taken before SameLine moves the cursor back up to the end of the previous line,
            // where less width would be left.
            const float w = widthLeft(20.0f);
            float h = kPathHeight;
            // The path area takes the proportions of the output node: with w = 400 and an output
            // of 1600 by 900 it is 225 high. Without a valid output node or size the fixed height
            // stays.
            if (graph.outputNodeIndex >= 0 && graph.outputNodeIndex < static_cast<int>(graph.nodes.size())) {
                const vec2 preview = graph.nodes[static_cast<size_t>(graph.outputNodeIndex)].outputSize;
                if (preview.x != 0.0f && preview.y != 0.0f) h = preview.y * w / preview.x;
            }
            ImGui::SameLine();
            if (PathToggleButton("Path", true)) {
                parameter.keyFramesArePerComponent = false;
                // Turning the path off leaves one empty list, and PathWidget below is still called
                // with it on this frame.
                parameter.keyFrames.assign(1, KeyFrameList{});
            }
            ImGui::Unindent();
            PathWidget(parameter, ImVec2(w, h));
        } else if (parameter.keyFrames.size() == 2) {
            for (int c = 0; c < 2; ++c) {
                // Both components use the same button and widget names; the pushed index keeps
                // their IDs and stored states apart.
                ImGui::PushID(c);
                ImGui::Indent();
                ImGui::AlignTextToFramePadding();
                ImGui::Text("%s.%s", parameter.name.c_str(), c == 0 ? "x" : "y");
                ImGui::SameLine();
                std::vector<KeyFrame>& curve = parameter.keyFrames[static_cast<size_t>(c)].curve;
                if (KeyToggleButton("ComponentKeys", !curve.empty())) {
                    if (!curve.empty())
                        curve.clear();
                    else
                        curve = FlatCurve(c == 0 ? parameter.numericValue.x : parameter.numericValue.y);
                }
                ImGui::Unindent();
                // Tested again after the button, so a curve just cleared is not drawn and one just
                // created appears at once.
                if (!curve.empty()) CurveWidget(parameter, c, ImVec2(widthLeft(20.0f), kCurveHeight));
                ImGui::PopID();
            }
        }
        break;
    case ParameterType::Color3:
    case ParameterType::Color4:
        ImGui::SameLine();
        GradientWidget(parameter, ImVec2(widthLeft(26.0f), kGradientHeight));
        break;
    default:
        break;
    }
}

// Draws a button with a blank label and paints an icon over it: a spiral for a path, an S-shaped
// curve for key frames. The pushed ID tells apart buttons that all have the same blank label.
bool ToggleButtonFrame(const char* id, bool active, bool spiral) {
    ImGui::PushID(id);
    const ImVec2 p = ImGui::GetCursorScreenPos();
    // Only the resting colour is replaced. The pop at the end depends on the same flag, so the
    // style stack stays balanced.
    if (active) ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(255, 255, 255, 255));
    const bool pressed = ImGui::Button("   ");
    const ImVec2 size = ImGui::GetItemRectSize();
    const bool hot = ImGui::IsItemHovered() || ImGui::IsItemActive();
    // Dark icon on the white resting button of an active toggle; while hovered or pressed the
    // button takes the style's own colour, so the icon turns white again.
    const ImU32 color = active && !hot ? IM_COL32(40, 40, 40, 255) : IM_COL32(255, 255, 255, 255);
    const float mx = p.x + size.x / 2.0f, my = p.y + size.y / 2.0f;
    ImDrawList& drawList = *ImGui::GetWindowDrawList();
    if (spiral) {
        ImVec2 points[26];
        for (int i = 0; i < 26; ++i) {
            // t runs from 0 to 1 over the 26 points: the angle starts at 36 degrees and makes one
            // and a half turns while the radius shrinks from 0.38 to 0.076 of the button's width.
            const float t = 0.04f * static_cast<float>(i);
            const float angle = 3.0f * IM_PI * t + IM_PI / 5.0f;
            const float r = 0.38f * size.x * (1.0f - 0.8f * t);
            points[i] = ImVec2(mx - r * std::cos(angle), my - 1.0f + r * std::sin(angle));
        }
        drawList.AddPolyline(points, 26, color, 0, 1.0f);
    } else {
        const float g = 0.24f * size.x;
        drawList.AddBezierCubic(ImVec2(mx - g, my + g), ImVec2(mx - g / 2.0f, my - 2.0f * g),
                                ImVec2(mx + g / 2.0f, my + 2.0f * g), ImVec2(mx + g, my - g), color, 1.0f);
    }
    ImGui::PopID();
    if (active) ImGui::PopStyleColor(1);
    return pressed;
}

// One entry of the tree. The name is the full dotted name up to this level, such as "Light.Color",
// and the index is that of the first parameter that led to it.
struct GroupItem {
    std::string name;
    int parameterIndex;
};

// Entries keep the order in which the parameters bring them up. The children are filed under the
// parent's full name, and a name with an entry there is a group, any other a leaf; childNames
// serves only to keep a child from being added twice.
struct GroupTree {
    std::vector<GroupItem> roots;
    std::map<std::string, std::vector<GroupItem>> children;
    std::map<std::string, std::set<std::string>> childNames;
};

// Draws one level and calls itself for each open group. Labels are measured in a first pass, since
// the value column of the whole level depends on the widest.
void ShowGroupLevel(const GroupTree& tree, const std::vector<GroupItem>& items, const std::string& prefix,
                    std::vector<Parameter>& parameters, Graph& graph) {
    std::vector<std::string> labels;
    labels.reserve(items.size());
    float labelWidth = kMinLabelWidth;
    for (const GroupItem& item : items) {
        // Cuts the parent's name and the dot: "Light.Color" under "Light" shows "Color". The limit
        // keeps substr from throwing when the name is shorter than the cut.
        labels.push_back(prefix.empty() ? item.name : item.name.substr(std::min(item.name.size(), prefix.size() + 1)));
        labelWidth = std::max(labelWidth, ImGui::CalcTextSize(labels.back().c_str()).x);
    }
    // Taken before the leaves are indented, so their value fields line up in one column that does
    // not depend on the indent.
    const float x = ImGui::GetCursorPos().x;
    for (size_t i = 0; i < items.size(); ++i) {
        const GroupItem& item = items[i];
        ImGui::PushID(item.name.c_str());
        if (auto group = tree.children.find(item.name); group != tree.children.end()) {
            // The nudge is taken back after the group, so rows further down are not shifted.
            ImGui::SetCursorPosY(ImGui::GetCursorPosY() - kGroupNudge);
            if (ImGui::TreeNodeEx(labels[i].c_str(), 0)) {
                ShowGroupLevel(tree, group->second, item.name, parameters, graph);
                ImGui::TreePop();
            }
            ImGui::SetCursorPosY(ImGui::GetCursorPosY() + kGroupNudge);
        } else {
            ImGui::Indent(kLeafIndent);
            ParameterEditor(graph, item.parameterIndex, x, labelWidth + kGroupedLabelExtra,
                            parameters[static_cast<size_t>(item.parameterIndex)], parameters, labels[i].c_str());
            ImGui::Unindent(kLeafIndent);
        }
        ImGui::PopID();
    }
}

} // namespace

std::string ScriptUpdateLine(const std::string& name) {
    return name + ".update(node.progress)";
}

// Maps a..b linearly onto c..d and holds the result between c and d, whichever of them is larger:
// 2 from 0..4 to 10..20 gives 15. If a equals b there is no scale and the division would fail, so
// the distance from a is kept: 3 from 2..2 to 10..20 gives 11.
float RemapToRange(float t, float a, float b, float c, float d) {
    float result = a == b ? c + (t - a) : c + (t - a) * (1.0f / (b - a)) * (d - c);
    result = std::min(result, std::max(c, d));
    return std::max(result, std::min(c, d));
}

// Writes the current value into the channel's curve at the time last evaluated. A key frame less
// than 0.01 away takes the value, otherwise a new one is inserted: with key frames at 0, 0.5 and
// 1, a time of 0.505 changes the middle one and 0.6 adds one at index 2. A channel without a curve
// is left alone, so this never turns key frames on.
void SetKeyFrameAtLastInput(Parameter& parameter, int channel) {
    if (channel < 0 || channel >= static_cast<int>(parameter.keyFrames.size())) return;
    std::vector<KeyFrame>& keys = parameter.keyFrames[static_cast<size_t>(channel)].curve;
    if (keys.empty()) return;
    const float t = parameter.lastKeyFrameInput;
    const float v = parameter.numericValue[std::min(channel, 3)];
    for (size_t i = 0; i < keys.size(); ++i) {
        if (std::fabs(keys[i].value.x - t) < 0.01f) {
            keys[i].value.y = v;
            ClampCurveKeyFrame(parameter, channel, static_cast<int>(i));
            return;
        }
    }
    // Goes before the first later key frame, or to the end, which keeps the times in order.
    size_t at = keys.size();
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].value.x > t) {
            at = i;
            break;
        }
    KeyFrame added;
    added.value = vec2(t, v);
    keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at), added);
    const int j = static_cast<int>(at);
    // The neighbours are clamped as well, because their handles may now reach past the new key
    // frame. At either end j - 1 or j + 1 lies outside the list, so ClampCurveKeyFrame has to
    // accept such an index.
    ClampCurveKeyFrame(parameter, channel, j);
    ClampCurveKeyFrame(parameter, channel, j - 1);
    ClampCurveKeyFrame(parameter, channel, j + 1);
}

bool KeyToggleButton(const char* id, bool active) {
    return ToggleButtonFrame(id, active, false);
}

bool PathToggleButton(const char* id, bool active) {
    return ToggleButtonFrame(id, active, true);
}

void EnumCombo(Parameter& parameter) {
    EnumValue& value = parameter.enumValue;
    if (value.options.empty()) {
        ImGui::Text("%s has no options", parameter.name.c_str());
        return;
    }
    // Written back even if nothing is chosen, so an index outside the options is corrected just by
    // drawing the row. The empty list has to be ruled out first, as there would be no valid index.
    value.index = std::clamp(value.index, 0, static_cast<int>(value.options.size()) - 1);
    float width = 60.0f;
    for (const std::string& option : value.options) width = std::max(width, ImGui::CalcTextSize(option.c_str()).x + 30.0f);
    ImGui::SetNextItemWidth(width);
    if (ImGui::BeginCombo("##Value", value.options[static_cast<size_t>(value.index)].c_str(), 0)) {
        for (size_t i = 0; i < value.options.size(); ++i)
            if (ImGui::Selectable(value.options[i].c_str(), false, 0)) value.index = static_cast<int>(i);
        ImGui::EndCombo();
    }
}

void FloatParameterEditor(const char* label, Parameter& parameter) {
    ImGui::SetNextItemWidth(70.0f);
    // Equal limits of 0 mean no limits for DragFloat, so the field itself can leave
    // minValue..maxValue; the key frame is clamped to them.
    if (ImGui::DragFloat(label, &parameter.numericValue.x, DragSpeed(parameter), 0.0f, 0.0f, "%.3f"))
        SetKeyFrameAtLastInput(parameter, 0);
    if (parameter.keyFrames.empty() || parameter.keyFrames[0].curve.empty()) return;
    // The fields below write straight into the limits, so the old ones are saved first for the
    // remapping.
    const float oldMin = parameter.minValue.x, oldMax = parameter.maxValue.x;
    ImGui::SameLine();
    ImGui::SetNextItemWidth(70.0f);
    bool changed = ImGui::DragFloat("Min", &parameter.minValue.x, 0.01f, 0.0f, 0.0f, "%.3f");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(70.0f);
    // Joined with |= in a statement of its own, so the "Max" field is drawn even on a frame where
    // "Min" changed.
    changed |= ImGui::DragFloat("Max", &parameter.maxValue.x, 0.01f, 0.0f, 0.0f, "%.3f");
    if (changed)
        RemapCurveValues(parameter.keyFrames[0].curve, oldMin, oldMax, parameter.minValue.x, parameter.maxValue.x);
}

void Float2ParameterEditor(const char* label, Parameter& parameter) {
    ImGui::SetNextItemWidth(140.0f);
    const float x0 = ImGui::GetCursorPos().x;
    // The field reports a change without saying of which component; comparing with the old value
    // keeps the untouched component's curve free of a new key frame.
    const vec4 before = parameter.numericValue;
    if (ImGui::DragFloat2(label, &parameter.numericValue.x, DragSpeed(parameter), 0.0f, 0.0f, "%.3f") &&
        parameter.keyFramesArePerComponent) {
        if (parameter.numericValue.x != before.x) SetKeyFrameAtLastInput(parameter, 0);
        if (parameter.numericValue.y != before.y) SetKeyFrameAtLastInput(parameter, 1);
    }
    if (!parameter.hasKeyFrameVectors()) return;
    const vec2 oldMin(parameter.minValue.x, parameter.minValue.y), oldMax(parameter.maxValue.x, parameter.maxValue.y);
    ImGui::SetCursorPosX(x0);
    ImGui::SetNextItemWidth(140.0f);
    bool changed = ImGui::DragFloat2("Min", &parameter.minValue.x, 0.01f, 0.0f, 0.0f, "%.3f");
    ImGui::SetCursorPosX(x0);
    ImGui::SetNextItemWidth(140.0f);
    changed |= ImGui::DragFloat2("Max", &parameter.maxValue.x, 0.01f, 0.0f, 0.0f, "%.3f");
    // A path lies in the plane of both ranges, so its points and handles move along with the
    // limits and keep their relative place.
    if (changed && !parameter.keyFramesArePerComponent && !parameter.keyFrames.empty() &&
        !parameter.keyFrames[0].curve.empty())
        RemapPath(parameter.keyFrames[0].curve, oldMin, oldMax, vec2(parameter.minValue.x, parameter.minValue.y),
                  vec2(parameter.maxValue.x, parameter.maxValue.y));
}

// Draws one row. rowId must be unique within the list, because the fields of all rows have the
// same names and the stored states of the widgets hang on it.
void ParameterEditor(Graph& graph, int rowId, float listStartX, float labelWidth, Parameter& parameter,
                     std::vector<Parameter>& parameters, const char* label) {
    ImGui::PushID(rowId);
    if (!parameter.isConstant) ImGui::Text("%s", label);
    ImGui::SameLine(listStartX + labelWidth + kLabelGap);
    const bool keyed = parameter.hasKeyFrameVectors();
    vec4& v = parameter.numericValue;
    switch (parameter.type) {
    case ParameterType::Float: FloatParameterEditor("##Value", parameter); break;
    case ParameterType::Float2: Float2ParameterEditor("##Value", parameter); break;
    case ParameterType::Float3:
        ImGui::SetNextItemWidth(210.0f);
        ImGui::DragFloat3("##Value", &v.x, DragSpeed(parameter), 0.0f, 0.0f, "%.3f");
        break;
    case ParameterType::Float4:
        ImGui::SetNextItemWidth(280.0f);
        ImGui::DragFloat4("##Value", &v.x, DragSpeed(parameter), 0.0f, 0.0f, "%.3f");
        break;
    case ParameterType::Color3:
        // A keyed colour is edited through its stops, so the plain colour field is left out.
        if (keyed) {
            ImGui::NewLine();
        } else {
            ImGui::SetNextItemWidth(232.0f);
            ImGui::ColorEdit3("##Value", &v.x, 0);
        }
        break;
    case ParameterType::Color4:
        if (keyed) {
            ImGui::NewLine();
        } else {
            ImGui::SetNextItemWidth(302.0f);
            ImGui::ColorEdit4("##Value", &v.x, 0);
        }
        break;
    case ParameterType::String:
        ImGui::NewLine();
        if (!parameter.isConstant) StringField(graph, parameter);
        break;
    case ParameterType::Enum: EnumCombo(parameter); break;
    default: ImGui::NewLine(); break;
    }
    // Asked after the value field and again after the toggles. Going from unkeyed to keyed adds
    // the script line once; the key widgets need both answers to be true, so they first appear on
    // the frame after the toggle and are gone at once when it is turned off.
    const bool wasKeyed = parameter.hasKeyFrameVectors();
    KeyToggles(parameter, wasKeyed);
    const bool keyedNow = parameter.hasKeyFrameVectors();
    if (!wasKeyed && keyedNow) AppendScriptLine(parameters, parameter.name);
    if (wasKeyed && keyedNow) KeyWidgets(graph, parameter);
    ImGui::PopID();
}

void ParameterListEditor(std::vector<Parameter>& parameters, Graph& graph, bool groupByPrefix) {
    if (!groupByPrefix) {
        const float listStartX = ImGui::GetCursorPos().x;
        float labelWidth = kMinLabelWidth;
        // Constants show no label, so they do not widen the column.
        for (const Parameter& parameter : parameters)
            if (!parameter.isConstant) labelWidth = std::max(labelWidth, ImGui::CalcTextSize(parameter.name.c_str()).x);
        for (size_t i = 0; i < parameters.size(); ++i)
            ParameterEditor(graph, static_cast<int>(i), listStartX, labelWidth, parameters[i], parameters,
                            parameters[i].name.c_str());
        return;
    }
    GroupTree tree;
    for (size_t i = 0; i < parameters.size(); ++i) {
        const Parameter& parameter = parameters[i];
        // In the grouped view constant strings get no row, as they would show neither label nor
        // field.
        if (parameter.isConstant && parameter.type == ParameterType::String) continue;
        const std::string& name = parameter.name;
        std::string parent;
        size_t start = 0;
        // Walks the name dot by dot and files each longer prefix under the one before: "a.b.c"
        // gives the root "a", its child "a.b" and that one's child "a.b.c". Prefixes already known
        // are not added again, so they keep the index of the first parameter.
        while (true) {
            const size_t dot = name.find('.', start);
            const std::string part = name.substr(0, dot);
            if (parent.empty()) {
                if (std::none_of(tree.roots.begin(), tree.roots.end(), [&](const GroupItem& item) { return item.name == part; }))
                    tree.roots.push_back({part, static_cast<int>(i)});
            } else if (tree.childNames[parent].insert(part).second) {
                tree.children[parent].push_back({part, static_cast<int>(i)});
            }
            parent = part;
            // Stops after the last part; a closing dot adds no empty level, so "Light." is filed
            // as "Light".
            if (dot == std::string::npos || dot + 1 == name.size()) break;
            start = dot + 1;
        }
    }
    ShowGroupLevel(tree, tree.roots, std::string(), parameters, graph);
}

} // namespace Process
