/*
 * Runs a gradient bar as a single ImGui item and edits the caller's list of stops directly. On
 * each call the release of the last press is handled first, then a new press or a running drag,
 * then the bar and its markers are drawn, and last the picker popup. Between frames the pressed
 * stop, the drag flag and the picker's stop live as indexes and values in the window's storage, so
 * a change of the list's order must be followed by a change of the stored index. The picker's
 * colour is the exception: it is one variable for the process.
 */
#include "GradientWidget.h"

#include "base/ProcessReset.h"
#include "parameters/Path.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Process {

namespace {

// Names of the values kept between frames. They are hashed with the current ID stack, so two
// gradient widgets in different ID scopes do not share them. The "initial" ones hold positions:
// where the pressed stop stood at the press, and where the picker's stop stood when the picker
// opened.
constexpr const char* kActiveStopKey = "activeColorKeyFrameIndex";
constexpr const char* kDraggedStopKey = "hasDraggedColorKeyFrame";
constexpr const char* kInitialStopKey = "initialColorKeyFrameValue";
constexpr const char* kPickerStopKey = "pickerColorKeyFrameIndex";
constexpr const char* kPickerInitialKey = "pickerColorKeyFrameInitialValue";
constexpr float kPickerSide = 287.0f;

// Hue, saturation, value and alpha of the stop in the picker; one for every gradient widget, as only
// one picker is open at a time.
vec4 pickerColor{0.0f};
WILDMERE_PROCESS_RESET("the gradient picker's colour", [] { pickerColor = vec4(0.0f); });

ImU32 PackedColor(vec4 c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

ImGuiStorage& Storage() {
    return *ImGui::GetStateStorage();
}
ImGuiID GradientStorageKey(const char* name) {
    return ImGui::GetID(name);
}

void FillUpTriangle(ImDrawList& drawList, float x, float bottom, float halfWidth, float height, ImU32 color) {
    drawList.AddTriangleFilled(ImVec2(x - halfWidth, bottom), ImVec2(x + halfWidth, bottom), ImVec2(x, bottom - height),
                               color);
}

} // namespace

// Expects the other stops to be sorted already; one pass in each direction is then enough, and at
// most one of the two loops moves the stop. With positions 0, 0.8, 0.5, 1 and index 1, the stop at
// 0.8 swaps once to the right and the answer is 2. Callers must use the returned index from then
// on.
int ResortColorStop(std::vector<ColorStop>& stops, int index) {
    while (index > 0 && stops[static_cast<size_t>(index)].x < stops[static_cast<size_t>(index - 1)].x) {
        std::swap(stops[static_cast<size_t>(index)], stops[static_cast<size_t>(index - 1)]);
        --index;
    }
    while (index + 1 < static_cast<int>(stops.size()) &&
           stops[static_cast<size_t>(index)].x > stops[static_cast<size_t>(index + 1)].x) {
        std::swap(stops[static_cast<size_t>(index)], stops[static_cast<size_t>(index + 1)]);
        ++index;
    }
    return index;
}

void DrawCheckerboard(ImDrawList& drawList, ImVec2 min, ImVec2 max, float cellSize, ImVec2 offset) {
    drawList.AddRectFilled(min, max, IM_COL32(204, 204, 204, 255));
    // A step of zero or less would keep the loops below from ending.
    if (cellSize <= 0.0f) return;
    int row = 0;
    for (float y = min.y + offset.y; y < max.y; y += cellSize, ++row) {
        // Odd rows start one cell further right and the columns advance by two cells, which gives
        // the checker pattern.
        const float start = min.x + offset.x + (row % 2 == 1 ? cellSize : 0.0f);
        for (float x = start; x < max.x; x += 2.0f * cellSize) {
            // Squares are cut to the rectangle, so an offset may start the pattern outside it;
            // what is left empty by the cut is not drawn.
            const ImVec2 a(std::max(x, min.x), std::max(y, min.y));
            const ImVec2 b(std::min(x + cellSize, max.x), std::min(y + cellSize, max.y));
            if (a.x < b.x && a.y < b.y) drawList.AddRectFilled(a, b, IM_COL32(128, 128, 128, 255));
        }
    }
}

void GradientWidget(Parameter& parameter, ImVec2 size) {
    // The stops of list 0 are handed on by reference, so that list has to exist first.
    if (parameter.keyFrames.empty()) parameter.keyFrames.resize(1);
    GradientWidget(parameter.keyFrames[0].stops, size, parameter.numericValue,
                   parameter.type == ParameterType::Color4, parameter.lastKeyFrameInput);
}

void GradientWidget(std::vector<ColorStop>& stops, ImVec2 size, vec4 defaultColor, bool hasAlpha, float time) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return;
    ImGuiContext& g = *GImGui;
    const ImGuiStyle& style = g.Style;
    const ImGuiID id = window->GetID("##GradientWidget");
    const ImVec2 origin = window->DC.CursorPos;
    const ImRect frame(origin, ImVec2(origin.x + size.x, origin.y + g.FontSize + style.FramePadding.y * 2.0f));
    ImGui::ItemSize(frame, style.FramePadding.y);
    if (!ImGui::ItemAdd(frame, id)) return;
    const bool hovered = ImGui::ItemHoverable(frame, id);
    const ImU32 background = ImGui::GetColorU32(g.ActiveId == id ? ImGuiCol_FrameBgActive
                                                : hovered         ? ImGuiCol_FrameBgHovered
                                                                  : ImGuiCol_FrameBg);
    ImGui::RenderNavHighlight(frame, id);
    ImGui::RenderFrame(frame.Min, frame.Max, background, true, style.FrameRounding);
    // With fewer than two stops just the empty frame shows. The return stands before PushID, so
    // the ID stack stays balanced.
    if (stops.size() < 2) return;

    const bool clicked = hovered && ImGui::IsMouseClicked(0);
    if (clicked) {
        ImGui::FocusWindow(window);
        ImGui::SetActiveID(id, window);
        ImGui::SetFocusID(id, window);
    }
    // Read after SetActiveID, so the frame of the press already counts as active and its drag code
    // runs at once.
    bool active = g.ActiveId == id;
    // The storage keys and the popup's name are both resolved inside this scope; the matching
    // PopID is at the very end.
    ImGui::PushID("##GradientWidget");
    ImGuiStorage& storage = Storage();

    const float x0 = frame.Min.x + 1.0f, y0 = frame.Min.y + 1.0f, x1 = frame.Max.x - 1.0f, y1 = frame.Max.y - 1.0f;
    const float w = x1 - x0, h = y1 - y0;
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const float rx = mouse.x - x0, ry = mouse.y - y0;

    // The release decides what the press meant. Without a drag it opens the picker for the stop;
    // after a drag it removes the stop if the pointer is more than 3 pixels above or below the
    // bar. With h = 17 that is ry below -3 or above 20. The last two stops are kept, since the
    // widget needs two to work.
    if (active && !ImGui::IsMouseDown(0)) {
        ImGui::ClearActiveID();
        active = false;
        const int i = storage.GetInt(GradientStorageKey(kActiveStopKey), -1);
        if (i >= 0 && i < static_cast<int>(stops.size())) {
            if (!storage.GetBool(GradientStorageKey(kDraggedStopKey), false)) {
                storage.SetInt(GradientStorageKey(kPickerStopKey), i);
                storage.SetFloat(GradientStorageKey(kPickerInitialKey), stops[static_cast<size_t>(i)].x);
                const vec4 c = stops[static_cast<size_t>(i)].color;
                float hue = 0.0f, saturation = 0.0f, value = 0.0f;
                ImGui::ColorConvertRGBtoHSV(c.r, c.g, c.b, hue, saturation, value);
                // The colour is held as hue, saturation and value while the picker is open.
                // Reading it back from the stop's RGB each frame would lose the hue as soon as the
                // colour turns grey or black.
                pickerColor = vec4(hue, saturation, value, c.a);
                g.ColorPickerRef = ImVec4(hue, saturation, value, c.a);
                ImGui::OpenPopup("picker");
            } else if ((ry < -3.0f || ry > h + 3.0f) && stops.size() > 2) {
                stops.erase(stops.begin() + i);
            }
        }
    }

    int highlighted = -1;
    // Clears what the last press left behind; an old drag flag would make a plain click count as a
    // drag and keep the picker shut.
    if (clicked) {
        storage.SetInt(GradientStorageKey(kActiveStopKey), -1);
        storage.SetBool(GradientStorageKey(kDraggedStopKey), false);
    }
    // Finds the stop nearest to the pointer, measured along the bar only and closer than 7 pixels;
    // on a tie the earlier stop wins. With w = 200, stops at 0.50 and 0.53 and rx = 104, the
    // distances are 4 and 2, so the second is taken. A press stores the result, a mere hover just
    // highlights it, and during a held drag the test is skipped so the stop cannot change.
    if (hovered && (!active || clicked)) {
        float best = 7.0f;
        int nearest = -1;
        for (size_t i = 0; i < stops.size(); ++i) {
            const float distance = std::fabs(stops[i].x * w - rx);
            if (distance < best) {
                best = distance;
                nearest = static_cast<int>(i);
            }
        }
        if (clicked)
            storage.SetInt(GradientStorageKey(kActiveStopKey), nearest);
        else
            highlighted = nearest;
    }
    if (active) {
        int i = storage.GetInt(GradientStorageKey(kActiveStopKey), -1);
        if (clicked && i != -1) {
            storage.SetFloat(GradientStorageKey(kInitialStopKey), stops[static_cast<size_t>(i)].x);
        } else if (clicked) {
            // The press hit no stop, so one is added under the pointer. Its colour is evaluated
            // before the insertion, from the gradient as it was.
            const float t = std::clamp(rx / w, 0.0f, 1.0f);
            ColorStop added;
            added.x = t;
            added.color = EvaluateGradientOr(stops, t, defaultColor);
            size_t at = stops.size();
            // The new stop goes before the first one with a greater position, which keeps the list
            // sorted and puts it after equal ones: t = 0.25 among 0, 0.5, 1 goes to index 1.
            for (size_t k = 0; k < stops.size(); ++k)
                if (stops[k].x > t) {
                    at = k;
                    break;
                }
            stops.insert(stops.begin() + static_cast<std::ptrdiff_t>(at), added);
            i = static_cast<int>(at);
            storage.SetInt(GradientStorageKey(kActiveStopKey), i);
            storage.SetFloat(GradientStorageKey(kInitialStopKey), t);
        }
        // A stop changed elsewhere while the press lasts is left alone.
        if (i >= 0 && i < static_cast<int>(stops.size())) {
            // The distance is measured from the point of the press, not from the last frame, so
            // clamping at an end of the bar does not shift the stop against the pointer.
            const ImVec2 d(mouse.x - g.IO.MouseClickedPos[0].x, mouse.y - g.IO.MouseClickedPos[0].y);
            const bool moved = d.x != 0.0f || d.y != 0.0f;
            // Once set, the flag stays until the next press: moving back to the start is still a
            // drag. Vertical movement counts too, which lets a stop be pulled straight off the
            // bar.
            if (moved) storage.SetBool(GradientStorageKey(kDraggedStopKey), true);
            if (storage.GetBool(GradientStorageKey(kDraggedStopKey), false)) {
                // Position at the press plus the distance as a fraction of the bar: pressed at 0.5
                // with w = 200, a move of 30 pixels gives 0.65.
                stops[static_cast<size_t>(i)].x =
                    std::clamp(storage.GetFloat(GradientStorageKey(kInitialStopKey), 0.0f) + d.x / w, 0.0f, 1.0f);
                // Passing a neighbour changes the stop's index. Without storing the new one, the
                // next frame would move the neighbour instead.
                i = ResortColorStop(stops, i);
                storage.SetInt(GradientStorageKey(kActiveStopKey), i);
            }
        }
        highlighted = i;
    }

    ImDrawList& drawList = *window->DrawList;
    if (hasAlpha) DrawCheckerboard(drawList, ImVec2(x0, y0), ImVec2(x1, y1), h / 2.0f, ImVec2(0.0f, 0.0f));
    auto screenX = [&](float fraction) { return x0 + fraction * w; };
    // Before the first stop and after the last the bar is filled with that stop's plain colour, so
    // it has no gaps when the stops do not reach 0 and 1.
    if (stops.front().x > 0.0f)
        drawList.AddRectFilled(ImVec2(x0, y0), ImVec2(screenX(stops.front().x), y1), PackedColor(stops.front().color));
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
        // The four colours go clockwise from the top left corner, hence left, right, right, left
        // for a horizontal blend.
        const ImU32 left = PackedColor(stops[i].color), right = PackedColor(stops[i + 1].color);
        drawList.AddRectFilledMultiColor(ImVec2(screenX(stops[i].x), y0), ImVec2(screenX(stops[i + 1].x), y1), left,
                                         right, right, left);
    }
    if (stops.back().x < 1.0f)
        drawList.AddRectFilled(ImVec2(screenX(stops.back().x), y0), ImVec2(x1, y1), PackedColor(stops.back().color));
    if (time != -1.0f) {
        const ImVec2 centre(screenX(time), y0 + h / 2.0f);
        // The dot has the gradient's own colour at that time; the white and black rings keep it
        // visible on dark and light parts.
        drawList.AddCircleFilled(centre, 3.0f, PackedColor(EvaluateGradientOr(stops, time, defaultColor)));
        drawList.AddCircle(centre, 4.0f, IM_COL32(255, 255, 255, 255), 0, 1.0f);
        drawList.AddCircle(centre, 5.0f, IM_COL32(0, 0, 0, 255), 0, 1.0f);
    }
    for (size_t i = 0; i < stops.size(); ++i) {
        const float x = screenX(stops[i].x);
        // Three triangles, each one pixel smaller than the last, leave a black and a white outline
        // around the stop's colour, so the order of drawing matters.
        FillUpTriangle(drawList, x, y1, 6.0f, 8.0f, IM_COL32(0, 0, 0, 255));
        FillUpTriangle(drawList, x, y1, 5.0f, 7.0f, IM_COL32(255, 255, 255, 255));
        FillUpTriangle(drawList, x, y1, 4.0f, 6.0f, PackedColor(stops[i].color));
        if (static_cast<int>(i) == highlighted) {
            drawList.AddLine(ImVec2(x, y1 - 8.0f), ImVec2(x, y0), IM_COL32(255, 255, 255, 128), 1.0f);
            drawList.AddLine(ImVec2(x - 1.0f, y1 - 8.0f), ImVec2(x - 1.0f, y0), IM_COL32(0, 0, 0, 128), 1.0f);
        }
    }

    if (ImGui::IsPopupOpen("picker")) {
        // Anchored at the position the stop had when the picker opened, so the popup stays still
        // while its "Value" field moves the stop. It flips to the left or above the bar when it
        // would not fit: at x = 1100 in a viewport 1280 wide, 1100 + 287 is too far, so it opens
        // at 813.
        ImVec2 corner(screenX(storage.GetFloat(GradientStorageKey(kPickerInitialKey), 0.0f)), y1);
        const ImVec2 viewport = ImGui::GetMainViewport()->Size;
        if (corner.x + kPickerSide > viewport.x) corner.x -= kPickerSide;
        if (y1 + kPickerSide > viewport.y) corner.y = y0 - kPickerSide;
        ImGui::SetNextWindowPos(corner);
    }
    // The keys are taken in the widget's own ID scope: inside the popup the ID stack is the popup's.
    const ImGuiID pickerStopKey = GradientStorageKey(kPickerStopKey);
    if (ImGui::BeginPopup("picker")) {
        int i = storage.GetInt(pickerStopKey, -1);
        // The list may have been changed elsewhere while the picker was open: it then edits nothing.
        if (i >= 0 && i < static_cast<int>(stops.size())) {
            ImGui::SetNextItemWidth(120.0f);
            if (ImGui::DragFloat("Value", &stops[static_cast<size_t>(i)].x, 0.01f, 0.0f, 1.0f, "%.3f")) {
                // A new position may change the stop's index; storing it keeps the colour edits
                // below, and those of later frames, on the same stop.
                i = ResortColorStop(stops, i);
                storage.SetInt(pickerStopKey, i);
            }
            ImGui::SetNextItemWidth(210.0f);
            const ImGuiColorEditFlags flags = ImGuiColorEditFlags_NoLabel | ImGuiColorEditFlags_DisplayRGB |
                                              ImGuiColorEditFlags_DisplayHSV | ImGuiColorEditFlags_DisplayHex |
                                              ImGuiColorEditFlags_InputHSV |
                                              (hasAlpha ? ImGuiColorEditFlags_AlphaPreviewHalf : ImGuiColorEditFlags_NoAlpha);
            // The stop is written only when the picker reports a change, so merely opening it does
            // not send the stop's colour through the conversion and back.
            if (ImGui::ColorPicker4("##picker", &pickerColor.x, flags, &g.ColorPickerRef.x)) {
                float r = 0.0f, gr = 0.0f, b = 0.0f;
                ImGui::ColorConvertHSVtoRGB(pickerColor.x, pickerColor.y, pickerColor.z, r, gr, b);
                stops[static_cast<size_t>(i)].color = vec4(r, gr, b, pickerColor.w);
            }
        }
        ImGui::EndPopup();
    }
    ImGui::PopID();
}

} // namespace Process
