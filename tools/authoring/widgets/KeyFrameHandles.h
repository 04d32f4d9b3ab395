#pragma once
// What the curve and the path widget share: handle codes (3 × key frame + part: 0 the in-handle's
// tip, 1 the key frame, 2 the out-handle's tip), their state keys in the window's storage, the hit
// test, the handles' drawing and the deletion of the selected key frame.
#include "widgets/ImGuiCompat.h"

#include "parameters/KeyFrame.h"

#include <functional>
#include <vector>

namespace Process {

inline constexpr const char* kDraggedPointKey = "draggedPointIndex";
inline constexpr const char* kSelectedPointKey = "selectedPointIndex";
inline constexpr float kHandleHitSquaredPixels = 80.0f;

// Colours of the key-frame widgets.
inline constexpr ImU32 kPlotBackgroundColor = IM_COL32(0, 0, 0, 128);
inline constexpr ImU32 kCurveColor = IM_COL32(220, 220, 220, 255);
inline constexpr ImU32 kHandleLineColor = IM_COL32(255, 255, 255, 30);
inline constexpr ImU32 kKeyFrameColor = IM_COL32(130, 130, 130, 255);
inline constexpr ImU32 kSelectedKeyFrameColor = IM_COL32(255, 255, 255, 255);
inline constexpr ImU32 kTimeMarkerColor = IM_COL32(200, 100, 100, 255);

inline bool HandlePresent(vec2 handle) { return handle.x != 0.0f || handle.y != 0.0f; }

// Reads a state key of the current ID scope; an absent key reads as -1.
int StoredHandleCode(const char* key);
void StoreHandleCode(const char* key, int code);

// The handle code nearest to `mouse` closer than the hit distance, or -1. Candidates per key frame in
// list order: its point, its present in-handle tip, its present out-handle tip; ties keep the earlier.
int HitKeyFrameHandle(const std::vector<KeyFrame>& keyFrames, const std::function<ImVec2(vec2)>& toScreen,
                      ImVec2 mouse);

// Handle lines, circles and key-frame squares; the selected key frame is highlighted while `focused`.
void DrawKeyFrameHandles(ImDrawList& drawList, const std::vector<KeyFrame>& keyFrames,
                         const std::function<ImVec2(vec2)>& toScreen, int selectedCode, bool focused);

// While the widget `id` is active and the pointer drags a stored handle: moves that part to `at` (a
// handle's tip with Shift moves the opposite tip to mirror it) and answers the key frame's index, or -1.
int DragKeyFrameHandle(std::vector<KeyFrame>& keyFrames, ImGuiID id, vec2 at);

// Makes the widget `id` the active item and the keyboard-focus item, its window focused.
void ActivateKeyFrameWidget(ImGuiID id);
// Whether the widget `id` holds keyboard focus.
bool KeyFrameWidgetFocused(ImGuiID id);
// Backspace on a focused widget with a selection inside the list removes that key frame.
void DeleteSelectedKeyFrame(std::vector<KeyFrame>& keyFrames, ImGuiID id);
// While the widget is active: the release clears the dragged part and the active item.
void EndKeyFrameDragOnRelease(ImGuiID id);

} // namespace Process
