/*
 * Hit-tests, draws and edits the points and handles of a key-frame list, with the dragged and the
 * selected part kept as codes in the window's storage. A widget has to store the result of
 * HitKeyFrameHandle itself on a press; DragKeyFrameHandle then acts on the dragged code until
 * EndKeyFrameDragOnRelease clears it. The codes hold indexes into the list, so deleting a key
 * frame clears both.
 */
#include "KeyFrameHandles.h"

#include "view/Keys.h"

namespace Process {

int StoredHandleCode(const char* key) {
    return ImGui::GetStateStorage()->GetInt(ImGui::GetID(key), -1);
}

void StoreHandleCode(const char* key, int code) {
    ImGui::GetStateStorage()->SetInt(ImGui::GetID(key), code);
}

namespace {
float SquaredPixels(ImVec2 a, ImVec2 b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}
} // namespace

int HitKeyFrameHandle(const std::vector<KeyFrame>& keyFrames, const std::function<ImVec2(vec2)>& toScreen,
                      ImVec2 mouse) {
    // The limit is a squared distance, so points closer than about 8.9 pixels count; no square
    // root is needed.
    float best = kHandleHitSquaredPixels;
    int hit = -1;
    auto consider = [&](vec2 point, int code) {
        const float distance = SquaredPixels(toScreen(point), mouse);
        if (distance < best) {
            best = distance;
            hit = code;
        }
    };
    for (size_t k = 0; k < keyFrames.size(); ++k) {
        const KeyFrame& key = keyFrames[k];
        // Key frame 2 has the codes 6 (in-handle), 7 (point) and 8 (out-handle).
        const int base = 3 * static_cast<int>(k);
        consider(key.value, base + 1);
        if (HandlePresent(key.inDir)) consider(key.value + key.inDir, base);
        if (HandlePresent(key.outDir)) consider(key.value + key.outDir, base + 2);
    }
    return hit;
}

void DrawKeyFrameHandles(ImDrawList& drawList, const std::vector<KeyFrame>& keyFrames,
                         const std::function<ImVec2(vec2)>& toScreen, int selectedCode, bool focused) {
    const int count = static_cast<int>(keyFrames.size());
    for (int k = 0; k < count; ++k) {
        const KeyFrame& key = keyFrames[k];
        const ImU32 color = focused && selectedCode >= 0 && selectedCode / 3 == k ? kSelectedKeyFrameColor : kKeyFrameColor;
        const ImVec2 point = toScreen(key.value);
        auto drawHandle = [&](vec2 handle) {
            const ImVec2 tip = toScreen(key.value + handle);
            drawList.AddLine(point, tip, kHandleLineColor, 1.0f);
            drawList.AddCircle(ImVec2(tip.x, tip.y + 0.5f), 3.0f, color, 0, 1.0f);
        };
        // The first key frame's in-handle and the last one's out-handle are not drawn, even if
        // they are set.
        if (k > 0 && HandlePresent(key.inDir)) drawHandle(key.inDir);
        if (k < count - 1 && HandlePresent(key.outDir)) drawHandle(key.outDir);
        drawList.AddRectFilled(ImVec2(point.x - 3.0f, point.y - 3.0f), ImVec2(point.x + 3.0f, point.y + 3.0f), color);
    }
}

void ActivateKeyFrameWidget(ImGuiID id) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    ImGui::FocusWindow(window);
    ImGui::SetActiveID(id, window);
    ImGui::SetFocusID(id, window);
}

bool KeyFrameWidgetFocused(ImGuiID id) {
    return GImGui->NavId == id;
}

void DeleteSelectedKeyFrame(std::vector<KeyFrame>& keyFrames, ImGuiID id) {
    if (!KeyPressedOrRepeated(Key::Backspace)) return;
    const int selected = StoredHandleCode(kSelectedPointKey);
    if (selected < 0 || !KeyFrameWidgetFocused(id)) return;
    const size_t k = static_cast<size_t>(selected / 3);
    if (k >= keyFrames.size()) return;
    keyFrames.erase(keyFrames.begin() + static_cast<std::ptrdiff_t>(k));
    // Later key frames have moved down by one, so an old code would now mean a different one.
    StoreHandleCode(kSelectedPointKey, -1);
    StoreHandleCode(kDraggedPointKey, -1);
}

void EndKeyFrameDragOnRelease(ImGuiID id) {
    if (ImGui::GetActiveID() != id || !ImGui::IsMouseReleased(0)) return;
    StoreHandleCode(kDraggedPointKey, -1);
    ImGui::ClearActiveID();
}

int DragKeyFrameHandle(std::vector<KeyFrame>& keyFrames, ImGuiID id, vec2 at) {
    if (ImGui::GetActiveID() != id || !ImGui::IsMouseDragging(0)) return -1;
    const int code = StoredHandleCode(kDraggedPointKey);
    const int count = static_cast<int>(keyFrames.size());
    // The list may have become shorter since the code was stored; a code past its end moves
    // nothing.
    if (code < 0 || code >= 3 * count) return -1;
    const int k = code / 3, part = code % 3;
    KeyFrame& key = keyFrames[static_cast<size_t>(k)];
    const bool shift = ImGui::GetIO().KeyShift;
    if (part == 1) {
        // Handles are offsets from the point, so they travel with it unchanged.
        key.value = at;
    } else if (part == 0 && k > 0) {
        key.inDir = at - key.value;
        // Mirrored through the point: an in-handle of (-0.1, 0.2) gives an out-handle of (0.1,
        // -0.2).
        if (shift) key.outDir = -key.inDir;
    } else if (part == 2 && k < count - 1) {
        key.outDir = at - key.value;
        if (shift) key.inDir = -key.outDir;
    }
    return k;
}

} // namespace Process
