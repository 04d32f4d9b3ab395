/*
 * Picks at most one hint per frame and draws it into the current ImGui window as a text bubble and
 * a bobbing arrow. The choice depends on flags in the user settings; closing a bubble, or opening
 * a panel for the second hint, sets a flag, and a later frame's choice then moves on. Bubble and
 * arrow positions are window-relative, while the read-out anchors and corners kept in the UI state
 * are screen points, so the two are converted where they meet. The bottom edge of a bubble in the
 * upper half is published in the UI state for the hints over the world.
 */
#include "gui/FirstTimeHints.h"

#include "TreeGameState.h"
#include "base/Log.h"
#include "entities/interface/InfoPopup.h"
#include "gui/GuiScale.h"
#include "widgets/TextAdditions.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <cmath>

namespace Process {

namespace {

constexpr ImU32 kBubbleColor = 0xFF212121;
constexpr ImU32 kArrowColor = 0xFFFFFFFF;

// An arrow of a triangle and a square shaft, in host coordinates.
void DrawArrow(ImVec2 origin, ImVec2 a, ImVec2 b, ImVec2 c, ImVec2 shaftMin, ImVec2 shaftMax) {
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    // The points are relative to the host window, but a draw list takes screen coordinates, so
    // each one is moved by the window's origin.
    const auto at = [&](ImVec2 p) { return ImVec2(origin.x + p.x, origin.y + p.y); };
    drawList->AddTriangleFilled(at(a), at(b), at(c), kArrowColor);
    drawList->AddRectFilled(at(shaftMin), at(shaftMax), kArrowColor);
}

// The bubble at `position` (host coordinates) of the given base height plus its text; returns whether
// its "close" was pressed (hints without a button never close here).
bool HintBubble(TreeGameState& state, const char* id, ImVec2 position, float baseHeight, const char* textKey,
                bool withClose) {
    const float s = GuiScale(state);
    const char* text = state.localization.text(textKey);
    // The wrap width of 240 is the bubble's 270 less the 15 margin on both sides and has to match
    // the indent and wrap position below, or the measured height would not fit the text. With
    // scale 1, a base of 60 and a text 34 high, the bubble is 94 high.
    const float height = baseHeight * s + ImGui::CalcTextSize(text, nullptr, false, 240.0f * s).y;
    const ImVec2 origin = ImGui::GetWindowPos();
    const ImVec2 corner(origin.x + position.x, origin.y + position.y);
    const ImVec2 size(270.0f * s, height);
    ImGui::SetCursorScreenPos(corner);
    ImGui::BeginChild(id, size, false, ImGuiWindowFlags_NoScrollbar);
    ImGui::GetWindowDrawList()->AddRectFilled(corner, ImVec2(corner.x + size.x, corner.y + size.y),
                                              kBubbleColor, 5.0f * s);
    ImGui::Dummy(ImVec2(1.0f, 10.0f));
    ImGui::Indent(15.0f * s);
    ImGui::PushTextWrapPos(ImGui::GetWindowWidth() - 15.0f * s);
    TextRecorded(text);
    ImGui::PopTextWrapPos();
    // Without `withClose` the button is not even created, because the && stops before the call.
    const bool closed = withClose && ImGui::Button(state.localization.text("close"));
    ImGui::Unindent(15.0f * s);
    ImGui::EndChild();
    // The narrator stands at the bubble's right, over the world, clear of the read-outs and the goals.
    DrawPortraitBubble(state, kBubbleColor, vec2(corner.x, corner.y),
                       vec2(corner.x + size.x, corner.y + size.y), true, false);
    // A bubble in the upper half (the balance points') pushes the hints over the world below it; the
    // portrait's circle reaches 94 below the tail's line (the middle, at least 80 under the top).
    if (corner.y < origin.y + ImGui::GetWindowHeight() * 0.5f) {
        // With scale 1, a bubble at y 100 that is 94 high has its middle at 147, so the minimum of
        // 180 wins. The portrait then reaches 274, below the bubble's own bottom at 194, and 274
        // is stored as a screen coordinate.
        const float tail = std::max(corner.y + size.y * 0.5f, corner.y + 80.0f * s);
        state.ui.hintBubbleBottom = std::max(corner.y + size.y, tail + 94.0f * s);
    }
    return closed;
}

} // namespace

// Settles x first, because the date test below depends on the final x. With scale 1, an anchor at
// (200, 40) gives (280, 10); goals ending at x 300 push x to 306; a date line ending at (320, 25)
// still overlaps, so y becomes 31.
vec2 BalancePointsHintCorner(vec2 readoutAnchor, vec2 dateCorner, vec2 goalsCorner, float scale) {
    const float s = scale;
    vec2 corner(readoutAnchor.x + 80.0f * s, readoutAnchor.y - 30.0f * s);
    const float gap = 6.0f * s;
    // The bubble reaches down past the goals' first rows, so it stands right of the list.
    if (goalsCorner != vec2(0.0f, 0.0f)) corner.x = std::max(corner.x, goalsCorner.x + gap);
    if (corner.x < dateCorner.x + gap && corner.y < dateCorner.y + gap) corner.y = dateCorner.y + gap;
    return corner;
}

// The order of the tests is the order of the hints. An unseen balance-points hint holds back the
// two after it, even when the tutorial switch keeps it from showing.
FirstTimeHint CurrentFirstTimeHint(const TreeGameState& state, bool popupOpen) {
    const UserSettings& settings = state.settings;
    if (popupOpen) return FirstTimeHint::None;
    if (!settings.hasShownBalancePointsInfo) {
        return state.world.disableTutorial ? FirstTimeHint::None : FirstTimeHint::BalancePoints;
    }
    if (!settings.hasShownPlantsAndAnimalsMenuInfo) return FirstTimeHint::PlantsAndAnimals;
    // The tools hint waits for a free view: at least one tool row, no open panel and no species in
    // hand, which is index -1.
    if (!settings.hasShownToolsMenuInfo && !state.ui.toolRows.empty() && !state.world.disableTutorial &&
        state.ui.openPanel == OpenPanel::None && state.world.selectedSpeciesIndex == -1)
        return FirstTimeHint::Tools;
    return FirstTimeHint::None;
}

bool AnyInfoPopupOpen(TreeGameState& state) {
    EntityVectorV2& popups = state.world.untypedContainer(EntityType::InfoPopup);
    for (int index = 0; index < popups.size(); ++index)
        if (popups.at<InfoPopup>(index).isOpen) return true;
    return false;
}

void ShowFirstTimeHints(TreeGameState& state, float columnTop) {
    // Cleared before any early return, so a frame without a hint, or with its bubble in the lower
    // half, leaves 0 rather than an old bubble's edge.
    state.ui.hintBubbleBottom = 0.0f;
    const FirstTimeHint hint = CurrentFirstTimeHint(state, AnyInfoPopupOpen(state));
    if (hint == FirstTimeHint::None) return;
    const float s = GuiScale(state);
    // Swings between -6 and 6, once per about 0.9 of world time (2π / 7), and stands still
    // whenever the world's clock does.
    const float b = 6.0f * std::sin(7.0f * state.world.t);
    const ImVec2 origin = ImGui::GetWindowPos();
    UserSettings& settings = state.settings;
    switch (hint) {
    case FirstTimeHint::BalancePoints: {
        // The read-out's anchor is a screen point, left at the origin until the read-out is drawn.
        if (state.ui.bpReadoutAnchor == vec2(0.0f, 0.0f)) return;
        const ImVec2 r(state.ui.bpReadoutAnchor.x - origin.x, state.ui.bpReadoutAnchor.y - origin.y);
        // The tip moves between 14 and 26 units right of the anchor. The shaft ends 29 beyond it,
        // at 55 at most, which leaves a gap to the bubble that starts at 80 or further. The shaft
        // begins one unit inside the triangle so that no seam shows.
        const float k = 20.0f + b;
        DrawArrow(origin, ImVec2(r.x + k * s, r.y), ImVec2(r.x + (k + 10.0f) * s, r.y - 10.0f * s),
                  ImVec2(r.x + (k + 10.0f) * s, r.y + 10.0f * s),
                  ImVec2(r.x + (k + 9.0f) * s, r.y - 3.0f * s),
                  ImVec2(r.x + (k + 29.0f) * s, r.y + 3.0f * s));
        const vec2 corner = BalancePointsHintCorner(state.ui.bpReadoutAnchor, state.ui.dateReadoutCorner,
                                                    state.ui.goalsCorner, s);
        if (HintBubble(state, "Balance Points Info Window", ImVec2(corner.x - origin.x, corner.y - origin.y),
                       60.0f, "balance_point_info", true)) {
            settings.hasShownBalancePointsInfo = true;
            LOG_INFO("Closed the balance points hint");
        }
        return;
    }
    case FirstTimeHint::PlantsAndAnimals: {
        // This arrow points down, its tip 14 to 26 units above the column. Its shaft reaches at
        // most 55 above, short of the bubble's lower edge at 70.
        const ImVec2 t(30.0f * s, columnTop + (b - 20.0f) * s);
        DrawArrow(origin, t, ImVec2(t.x + 10.0f * s, t.y - 10.0f * s),
                  ImVec2(t.x - 10.0f * s, t.y - 10.0f * s), ImVec2(t.x - 3.0f * s, t.y - 29.0f * s),
                  ImVec2(t.x + 3.0f * s, t.y - 9.0f * s));
        const char* text = state.localization.text("plants_and_animals_menu_info");
        // Has to equal the height HintBubble computes from the same base of 30, since the bubble
        // is placed by its bottom edge.
        const float h = 30.0f * s + ImGui::CalcTextSize(text, nullptr, false, 240.0f * s).y;
        HintBubble(state, "Plants and Animals Menu Info Window", ImVec2(10.0f * s, columnTop - 70.0f * s - h),
                   30.0f, "plants_and_animals_menu_info", false);
        // This bubble has no button: opening either panel is what marks the hint as seen.
        if (state.ui.openPanel == OpenPanel::Plants || state.ui.openPanel == OpenPanel::Animals)
            settings.hasShownPlantsAndAnimalsMenuInfo = true;
        return;
    }
    case FirstTimeHint::Tools: {
        // Points left at the column, the tip at x 64 to 76 and the shaft's end at 105 at most,
        // clear of the bubble at 120.
        const ImVec2 t((70.0f + b) * s, columnTop + 107.0f * s);
        DrawArrow(origin, t, ImVec2(t.x + 10.0f * s, t.y - 10.0f * s),
                  ImVec2(t.x + 10.0f * s, t.y + 10.0f * s), ImVec2(t.x + 9.0f * s, t.y - 3.0f * s),
                  ImVec2(t.x + 29.0f * s, t.y + 3.0f * s));
        const char* text = state.localization.text("tools_menu_info");
        // The same base of 60 goes to HintBubble, which keeps the bubble's bottom at 150 units
        // under the column's top however long the translation is.
        const float h = 60.0f * s + ImGui::CalcTextSize(text, nullptr, false, 240.0f * s).y;
        if (HintBubble(state, "Tools Menu Info Window", ImVec2(120.0f * s, columnTop + 150.0f * s - h), 60.0f,
                       "tools_menu_info", true))
            settings.hasShownToolsMenuInfo = true;
        return;
    }
    case FirstTimeHint::None:
        return;
    }
}

} // namespace Process
