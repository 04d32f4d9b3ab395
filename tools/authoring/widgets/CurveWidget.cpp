/*
 * Draws and edits one channel of a parameter's key frames as a curve of time from 0 to 1 against
 * value. Each call takes the mouse input first and draws afterwards, so the picture shows the keys
 * as edited in that frame. A click or drag changes the key vector in place, and the touched key
 * and its neighbours are then clamped to keep times in order and values in range. Between calls,
 * the dragged and selected points live as stored handle codes, three codes to a key, and the
 * active ID tells whether a drag is running.
 */
#include "CurveWidget.h"

#include "KeyFrameHandles.h"

#include "parameters/Path.h"

#include <algorithm>

namespace Process {

namespace {

float Component(vec4 v, int channel) {
    switch (channel) {
    case 1: return v.y;
    case 2: return v.z;
    case 3: return v.w;
    // Channel 0 and any number outside 1 to 3 give x.
    default: return v.x;
    }
}

// The plot area and the channel's range: value <-> screen.
struct CurveMapping {
    float x0, y0, x1, y1;
    float min, max;

    ImVec2 toScreen(vec2 timeValue) const {
        float x = x0 + timeValue.x * (x1 - x0);
        // Screen y grows downwards, so min lies at y1, the bottom, and max at y0. With a range of
        // 0 to 10, the value 5 lands halfway between them.
        float y = y1 + (timeValue.y - min) / (max - min) * (y0 - y1);
        return ImVec2(std::clamp(x, x0, x1), std::clamp(y, y0, y1));
    }
    vec2 fromScreen(ImVec2 mouse) const {
        const float time = std::clamp((mouse.x - x0) / (x1 - x0), 0.0f, 1.0f);
        // The bounds are sorted because std::clamp needs the lower one first, and a parameter's
        // min may be above its max.
        const float value = std::clamp(min + (mouse.y - y1) / (y0 - y1) * (max - min), std::min(min, max),
                                       std::max(min, max));
        return vec2(time, value);
    }
};

// A hit code is three times the key index plus a part: 0 for the in handle, 1 for the key itself,
// 2 for the out handle. Code 7 is thus key 2 itself. The code must belong to an existing key, as
// it is used unchecked as an index.
void ToggleCurveHandles(std::vector<KeyFrame>& keys, int hit) {
    const int k = hit / 3;
    const int part = hit % 3;
    const int n = static_cast<int>(keys.size());
    KeyFrame& key = keys[static_cast<size_t>(k)];
    const bool hasIn = HandlePresent(key.inDir), hasOut = HandlePresent(key.outDir);
    if (part == 1) {
        // A key that already has all the handles its place allows loses them; otherwise the
        // missing ones are added. An end key counts as full with its inner handle alone.
        if ((hasIn && hasOut) || (k == 0 && hasOut) || (k == n - 1 && hasIn)) {
            key.inDir = key.outDir = vec2(0.0f);
        } else if (hasIn) {
            key.outDir = vec2(0.1f, 0.0f);
        } else {
            key.inDir = vec2(-0.1f, 0.0f);
            if (!hasOut) key.outDir = vec2(0.1f, 0.0f);
        }
    } else if (part == 0) {
        key.inDir = hasIn ? vec2(0.0f) : vec2(-0.1f, 0.0f);
    } else {
        key.outDir = hasOut ? vec2(0.0f) : vec2(0.1f, 0.0f);
    }
    // No segment lies before the first key or after the last, so handles added there above are
    // taken away again.
    keys.front().inDir = vec2(0.0f);
    keys.back().outDir = vec2(0.0f);
}

} // namespace

float CurveChannelMin(const Parameter& parameter, int channel) {
    return Component(parameter.minValue, channel);
}
float CurveChannelMax(const Parameter& parameter, int channel) {
    return Component(parameter.maxValue, channel);
}

// Puts one key back within the channel's range and between its neighbours' times. An index outside
// the vector is ignored, so callers may pass k - 1 and k + 1 without checking.
void ClampCurveKeyFrame(Parameter& parameter, int channel, int index) {
    if (channel < 0 || channel >= static_cast<int>(parameter.keyFrames.size())) return;
    std::vector<KeyFrame>& keys = parameter.keyFrames[static_cast<size_t>(channel)].curve;
    const int n = static_cast<int>(keys.size());
    if (index < 0 || index >= n) return;
    const float min = CurveChannelMin(parameter, channel), max = CurveChannelMax(parameter, channel);
    KeyFrame& key = keys[static_cast<size_t>(index)];
    key.value.y = std::min(std::max(key.value.y, min), max);
    // Handles are offsets from the key, so the end point is clamped and turned back into an
    // offset. In a range of 0 to 1, a key at 0.8 with an offset of 0.5 reaches 1.3, is cut to 1,
    // and keeps 0.2. The key's own value must be clamped before this.
    key.inDir.y = std::min(std::max(key.value.y + key.inDir.y, min), max) - key.value.y;
    key.outDir.y = std::min(std::max(key.value.y + key.outDir.y, min), max) - key.value.y;
    if (index > 0) {
        const float previous = keys[static_cast<size_t>(index - 1)].value.x;
        key.value.x = std::max(key.value.x, previous);
        // The in handle may reach back no further than the previous key and never points forwards
        // in time.
        key.inDir.x = std::clamp(key.inDir.x, previous - key.value.x, 0.0f);
    } else {
        key.inDir = vec2(0.0f);
    }
    if (index < n - 1) {
        const float next = keys[static_cast<size_t>(index + 1)].value.x;
        key.value.x = std::min(key.value.x, next);
        key.outDir.x = std::clamp(key.outDir.x, 0.0f, next - key.value.x);
    } else {
        key.outDir = vec2(0.0f);
    }
}

void CurveWidget(Parameter& parameter, int channel, ImVec2 size) {
    if (channel < 0 || channel >= static_cast<int>(parameter.keyFrames.size())) return;
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return;
    const ImGuiID id = window->GetID("CurveWidget");
    const ImVec2 origin = window->DC.CursorPos;
    const ImRect frame(origin, ImVec2(origin.x + size.x, origin.y + size.y));
    ImGui::ItemSize(frame);
    // This return comes before PushID, which keeps the push and the PopID at the end paired.
    if (!ImGui::ItemAdd(frame, id)) return;
    const bool hovered = ImGui::IsItemHovered();
    ImGui::PushID("CurveWidget");

    std::vector<KeyFrame>& keys = parameter.keyFrames[static_cast<size_t>(channel)].curve;
    const CurveMapping map{frame.Min.x + 5.0f, frame.Min.y + 5.0f, frame.Max.x - 5.0f, frame.Max.y - 5.0f,
                           CurveChannelMin(parameter, channel), CurveChannelMax(parameter, channel)};
    auto toScreen = [&](vec2 v) { return map.toScreen(v); };
    const ImVec2 mouse = ImGui::GetIO().MousePos;

    if (hovered && ImGui::IsMouseClicked(0, false)) {
        ActivateKeyFrameWidget(id);
        int hit = HitKeyFrameHandle(keys, toScreen, mouse);
        if (hit < 0) {
            KeyFrame added;
            added.value = map.fromScreen(mouse);
            size_t at = keys.size();
            // The new key goes before the first key to the right of the mouse, or at the end if
            // there is none, so the vector stays sorted by time.
            for (size_t i = 0; i < keys.size(); ++i)
                if (map.toScreen(keys[i].value).x > mouse.x) {
                    at = i;
                    break;
                }
            keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at), added);
            hit = 3 * static_cast<int>(at) + 1;
        }
        StoreHandleCode(kDraggedPointKey, hit);
        StoreHandleCode(kSelectedPointKey, hit);
        // The second press of a double click also counts as a click, so the hit has been found by
        // now and the toggle applies to that point.
        if (ImGui::IsMouseDoubleClicked(0)) ToggleCurveHandles(keys, hit);
        const int k = hit / 3;
        ClampCurveKeyFrame(parameter, channel, k - 1);
        ClampCurveKeyFrame(parameter, channel, k);
        ClampCurveKeyFrame(parameter, channel, k + 1);
    }

    // The test is on the active ID and not on hovering, so a drag carries on outside the frame;
    // fromScreen then holds the point at the plot's edge.
    if (ImGui::GetActiveID() == id) {
        if (const int k = DragKeyFrameHandle(keys, id, map.fromScreen(mouse)); k >= 0) {
            // The moved key is clamped first, against neighbours still in place. Were they clamped
            // first, a key dragged past one of them would push it along.
            ClampCurveKeyFrame(parameter, channel, k);
            ClampCurveKeyFrame(parameter, channel, k - 1);
            ClampCurveKeyFrame(parameter, channel, k + 1);
        }
        EndKeyFrameDragOnRelease(id);
    }

    DeleteSelectedKeyFrame(keys, id);

    ImDrawList& drawList = *window->DrawList;
    drawList.AddRectFilled(ImVec2(map.x0, map.y0), ImVec2(map.x1, map.y1), kPlotBackgroundColor);
    if (keys.empty()) {
        // Without keys the channel is shown as a flat line at its numeric value.
        const float level = Component(parameter.numericValue, channel);
        drawList.AddLine(map.toScreen(vec2(0.0f, level)), map.toScreen(vec2(1.0f, level)), kCurveColor, 1.0f);
    } else {
        const KeyFrame& first = keys.front();
        // The curve is drawn level from time 0 to the first key, and likewise from the last key to
        // time 1.
        if (first.value.x > 0.0f)
            drawList.AddLine(map.toScreen(vec2(0.0f, first.value.y)), map.toScreen(first.value), kCurveColor, 1.0f);
        for (size_t i = 0; i + 1 < keys.size(); ++i) {
            const KeyFrame& a = keys[i];
            const KeyFrame& b = keys[i + 1];
            // The handle offsets are added to their keys to give the two inner control points of
            // the cubic.
            drawList.AddBezierCubic(map.toScreen(a.value), map.toScreen(a.value + a.outDir),
                                    map.toScreen(b.value + b.inDir), map.toScreen(b.value), kCurveColor, 1.0f);
        }
        const KeyFrame& last = keys.back();
        if (last.value.x < 1.0f)
            drawList.AddLine(map.toScreen(last.value), map.toScreen(vec2(1.0f, last.value.y)), kCurveColor, 1.0f);
    }
    DrawKeyFrameHandles(drawList, keys, toScreen, StoredHandleCode(kSelectedPointKey), KeyFrameWidgetFocused(id));
    const float markerTime = parameter.lastKeyFrameInput;
    drawList.AddCircleFilled(map.toScreen(vec2(markerTime, parameter.evaluateComponent(markerTime, channel))), 3.0f,
                             kTimeMarkerColor);
    ImGui::PopID();
}

} // namespace Process
