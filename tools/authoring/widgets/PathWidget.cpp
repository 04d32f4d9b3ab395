/*
 * Draws one cubic Bézier path of key frames and edits it in place, all within a single call per
 * frame. A press is resolved to a handle code or to a new key frame, the drag then moves whatever
 * that code names, deletion follows, and drawing comes last so that it shows the edited keys.
 * Handles are offsets from their key's value, and each edit by press or drag is followed by a
 * clamp that keeps the key and its tips in the parameter's box. A handle code is 3 * key + part,
 * with part 0 the in-handle, 1 the key itself and 2 the out-handle.
 */
#include "PathWidget.h"

#include "KeyFrameHandles.h"

#include <algorithm>

namespace Process {

namespace {

// Converts between parameter values and screen positions by linear interpolation per axis. Because
// start.y may lie below end.y on screen, a flipped y axis needs no separate formula.
struct PathMapping {
    float x0, y0, x1, y1; // the plot area
    vec2 start, end;      // where the box's minimum and maximum land
    vec2 min, max;

    ImVec2 toScreen(vec2 p) const {
        const float x = start.x + (p.x - min.x) / (max.x - min.x) * (end.x - start.x);
        const float y = start.y + (p.y - min.y) / (max.y - min.y) * (end.y - start.y);
        // Clamped to the plot area, so handle tips outside the box are drawn and measured at its
        // edge.
        return ImVec2(std::clamp(x, x0, x1), std::clamp(y, y0, y1));
    }
    vec2 fromScreen(ImVec2 mouse) const {
        const float x = min.x + (mouse.x - start.x) / (end.x - start.x) * (max.x - min.x);
        const float y = min.y + (mouse.y - start.y) / (end.y - start.y) * (max.y - min.y);
        // The bounds are sorted first because std::clamp requires low <= high.
        return vec2(std::clamp(x, std::min(min.x, max.x), std::max(min.x, max.x)),
                    std::clamp(y, std::min(min.y, max.y), std::max(min.y, max.y)));
    }
};

float SquaredDistance(ImVec2 a, ImVec2 b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Where along the path a new key frame goes for a press at `mouse`.
size_t PathInsertionIndex(const std::vector<KeyFrame>& keys, const PathMapping& map, ImVec2 mouse) {
    // With no key or a single one there is no segment to measure, so the new key is appended.
    if (keys.size() < 2) return keys.size();
    // Appending is the starting candidate, and a segment must be strictly nearer to replace it. A
    // press beyond the path's end is nearest to the last key itself, ties with the last segment,
    // and so still appends.
    float best = SquaredDistance(map.toScreen(keys.back().value), mouse);
    size_t at = keys.size();
    const float tolerance = ImGui::GetStyle().CurveTessellationTol;
    for (size_t i = 1; i < keys.size(); ++i) {
        const KeyFrame& a = keys[i - 1];
        const KeyFrame& b = keys[i];
        const ImVec2 nearest =
            ImBezierCubicClosestPointCasteljau(map.toScreen(a.value), map.toScreen(a.value + a.outDir),
                                               map.toScreen(b.value + b.inDir), map.toScreen(b.value), mouse, tolerance);
        const float distance = SquaredDistance(nearest, mouse);
        if (distance < best) {
            best = distance;
            at = i;
        }
    }
    // Index 1 also wins for presses before the path's start. The dot product tells them apart:
    // with the first key at screen (10, 10), the path leaving towards (30, 10) and a press at (4,
    // 10), it is 20 * -6 = -120, so the new key goes in front.
    if (at == 1) {
        const KeyFrame& first = keys[0];
        const vec2 direction = HandlePresent(first.outDir) ? first.outDir : keys[1].value - first.value;
        const ImVec2 s = map.toScreen(first.value);
        const ImVec2 ahead = map.toScreen(first.value + direction);
        const float dot = (ahead.x - s.x) * (mouse.x - s.x) + (ahead.y - s.y) * (mouse.y - s.y);
        if (dot < 0.0f) at = 0;
    }
    return at;
}

// Needs a valid code for a non-empty list; code 7, for instance, is key 2, part 1. On a key,
// missing handles are added and a complete set is removed; on a tip, only that handle is toggled.
void TogglePathHandles(std::vector<KeyFrame>& keys, int hit) {
    const int n = static_cast<int>(keys.size());
    const int k = hit / 3, part = hit % 3;
    KeyFrame& key = keys[static_cast<size_t>(k)];
    const bool hasIn = HandlePresent(key.inDir), hasOut = HandlePresent(key.outDir);
    auto previous = [&] { return keys[static_cast<size_t>(k - 1)].value; };
    auto next = [&] { return keys[static_cast<size_t>(k + 1)].value; };
    if (part == 1) {
        if ((hasIn && hasOut) || (k == 0 && hasOut)) {
            key.inDir = key.outDir = vec2(0.0f);
        } else if (hasIn) {
            // The last key can have no out-handle, so its in-handle alone already counts as
            // complete.
            if (k == n - 1)
                key.inDir = vec2(0.0f);
            else
                key.outDir = (next() - key.value) / 3.0f;
        } else if (hasOut) {
            if (k > 0) key.inDir = (previous() - key.value) / 3.0f;
        } else if (k == 0) {
            // A sole key has no neighbour to aim at and stays without handles. Testing k == 0
            // before k == n - 1 also keeps it from reading a previous key.
            if (n > 1) key.outDir = (next() - key.value) / 3.0f;
        } else if (k == n - 1) {
            key.inDir = (previous() - key.value) / 3.0f;
        } else {
            // Opposite handles parallel to the line between the neighbours give a smooth passage:
            // neighbours at (0, 0) and (6, 3) yield an out-handle of (1, 0.5) and an in-handle of
            // (-1, -0.5).
            key.outDir = (next() - previous()) / 6.0f;
            key.inDir = -key.outDir;
        }
    } else if (part == 0) {
        key.inDir = hasIn ? vec2(0.0f) : vec2(-0.1f, 0.0f);
    } else {
        key.outDir = hasOut ? vec2(0.0f) : vec2(0.1f, 0.0f);
    }
    // Undoes whatever the branches above gave to the outer sides of the path's ends.
    keys.front().inDir = vec2(0.0f);
    keys.back().outDir = vec2(0.0f);
}

} // namespace

// Keeps the full width if the box is relatively wider than `size`, else the full height: in 100 x
// 100, a 2:1 box gets 100 x 50 and a 1:2 box 50 x 100.
ImVec2 PathWidgetExtent(const Parameter& parameter, ImVec2 size) {
    const float aspect = (parameter.maxValue.x - parameter.minValue.x) / (parameter.maxValue.y - parameter.minValue.y);
    const float given = size.x / size.y;
    if (aspect > given) return ImVec2(size.x, size.x / aspect);
    if (aspect < given) return ImVec2(size.y * aspect, size.y);
    return size;
}

void ClampPathKeyFrame(Parameter& parameter, int index) {
    if (parameter.keyFrames.empty()) return;
    std::vector<KeyFrame>& keys = parameter.keyFrames[0].curve;
    if (index < 0 || index >= static_cast<int>(keys.size())) return;
    const vec2 min(parameter.minValue.x, parameter.minValue.y), max(parameter.maxValue.x, parameter.maxValue.y);
    KeyFrame& key = keys[static_cast<size_t>(index)];
    // The value is clamped first because the tips are measured from it. With a maximum of 1, a
    // value of 0.9 and an out-handle of 0.3, the tip 1.2 is pulled back to 1 and the handle
    // becomes 0.1. A zero handle stays zero.
    key.value = glm::min(glm::max(key.value, min), max);
    key.inDir = glm::min(glm::max(key.value + key.inDir, min), max) - key.value;
    key.outDir = glm::min(glm::max(key.value + key.outDir, min), max) - key.value;
    keys.front().inDir = vec2(0.0f);
    keys.back().outDir = vec2(0.0f);
}

void PathWidget(Parameter& parameter, ImVec2 size) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return;
    // Done before the reference to the first list is taken below, since resizing the outer vector
    // could invalidate it.
    if (parameter.keyFrames.empty()) parameter.keyFrames.resize(1);
    const ImGuiID id = window->GetID("PathWidget");
    const ImVec2 extent = PathWidgetExtent(parameter, size);
    const ImVec2 origin = window->DC.CursorPos;
    const ImRect frame(origin, ImVec2(origin.x + extent.x, origin.y + extent.y));
    ImGui::ItemSize(frame);
    if (!ImGui::ItemAdd(frame, id)) return;
    const bool hovered = ImGui::IsItemHovered();
    ImGui::PushID("PathWidget");

    std::vector<KeyFrame>& keys = parameter.keyFrames[0].curve;
    // The margin of 5 pixels leaves room for markers centred on the edge of the plot.
    PathMapping map{frame.Min.x + 5.0f, frame.Min.y + 5.0f, frame.Max.x - 5.0f, frame.Max.y - 5.0f,
                    vec2(0.0f), vec2(0.0f), vec2(parameter.minValue.x, parameter.minValue.y),
                    vec2(parameter.maxValue.x, parameter.maxValue.y)};
    // Screen y grows downwards, so with y up the box's minimum lands at the bottom left.
    map.start = parameter.pathYIsUp ? vec2(map.x0, map.y1) : vec2(map.x0, map.y0);
    map.end = parameter.pathYIsUp ? vec2(map.x1, map.y0) : vec2(map.x1, map.y1);
    auto toScreen = [&](vec2 v) { return map.toScreen(v); };
    const ImVec2 mouse = ImGui::GetIO().MousePos;

    if (hovered && ImGui::IsMouseClicked(0, false)) {
        ActivateKeyFrameWidget(id);
        int hit = HitKeyFrameHandle(keys, toScreen, mouse);
        if (hit < 0) {
            const size_t at = PathInsertionIndex(keys, map, mouse);
            KeyFrame added;
            added.value = map.fromScreen(mouse);
            keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at), added);
            // The new key is treated as if its point had been hit, so the same press selects it
            // and can go on to drag it.
            hit = 3 * static_cast<int>(at) + 1;
        }
        StoreHandleCode(kDraggedPointKey, hit);
        StoreHandleCode(kSelectedPointKey, hit);
        if (ImGui::IsMouseDoubleClicked(0)) TogglePathHandles(keys, hit);
        // Runs after the toggle, whose new handles may reach out of the box.
        ClampPathKeyFrame(parameter, hit / 3);
    }

    // Depends on the active ID and not on hovering, so a drag continues when the mouse leaves the
    // frame; fromScreen holds the position at the box's edge.
    if (ImGui::GetActiveID() == id) {
        if (const int k = DragKeyFrameHandle(keys, id, map.fromScreen(mouse)); k >= 0) {
            ClampPathKeyFrame(parameter, k);
        }
        EndKeyFrameDragOnRelease(id);
    }

    DeleteSelectedKeyFrame(keys, id);

    ImDrawList& drawList = *window->DrawList;
    drawList.AddRectFilled(ImVec2(map.x0, map.y0), ImVec2(map.x1, map.y1), kPlotBackgroundColor);
    // Written as i + 1 < size because size - 1 would wrap around for an empty list.
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const KeyFrame& a = keys[i];
        const KeyFrame& b = keys[i + 1];
        drawList.AddBezierCubic(map.toScreen(a.value), map.toScreen(a.value + a.outDir), map.toScreen(b.value + b.inDir),
                                map.toScreen(b.value), kCurveColor, 1.0f);
    }
    DrawKeyFrameHandles(drawList, keys, toScreen, StoredHandleCode(kSelectedPointKey), KeyFrameWidgetFocused(id));
    drawList.AddCircleFilled(map.toScreen(parameter.evaluatePath(parameter.lastKeyFrameInput)), 3.0f, kTimeMarkerColor);
    ImGui::PopID();
}

} // namespace Process
