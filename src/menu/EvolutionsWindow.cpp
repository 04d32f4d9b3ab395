/*
 * Draws the grid of evolutions and carries out the purchases and refunds clicked in it.
 * ShowEvolutionsWindow runs once a frame and passes the slots in index order to ShowSlot, which
 * works out the slot's status, hands a left click to ClickEvolutionSlot and paints the result. A
 * slot's index is also its place in the grid, so the slot above is always the index minus
 * kEvolutionColumns. Ownership lives in state.settings.evolutions, and the points left are
 * computed from it rather than stored. A purchase refused for want of the slot above leaves that
 * slot and the time in the menu, where the blinking outline and the tooltip pick them up.
 */
#include "menu/EvolutionsWindow.h"

#include "TreeGameState.h"
#include "audio/AudioManager.h"
#include "base/Log.h"
#include "gui/BuildSound.h"
#include "gui/GuiScale.h"
#include "gui/WindowFrames.h"
#include "menu/MainMenuGUI.h"
#include "serialization/UserSettingsJson.h"
#include "text/FormattedTexts.h"
#include "widgets/TextAdditions.h"
#include "widgets/TextHelpers.h"

#include <cmath>
#include <cstdio>

namespace Process {

namespace {

constexpr const char* kLockGlyph = "\xEE\xB7\xAC";      // U+EDEC
constexpr const char* kEvolutionGlyph = "\xEE\xB7\xB3"; // U+EDF3
// How long a refused click keeps the slot above blinking: at two flashes a second, six flashes.
constexpr float kBlinkSeconds = 3.0f;

const char* Text(const TreeGameState& state, const char* key) {
    return state.localization.text(key);
}

// A level with no progress entry counts as not completed. The lookup uses find, so asking about a
// level never adds an entry to the settings.
bool LevelCompleted(const TreeGameState& state, const char* key) {
    const auto found = state.settings.levelProgress.find(key);
    return found != state.settings.levelProgress.end() && found->second.completed;
}

// Outline colour of a slot that is not owned.
ImU32 OutlineColor(const EvolutionSlotStatus& status, bool hovered, bool held, bool blinking) {
    // The top byte is the opacity. A slot whose level and row are met rests at 0xBE and goes to
    // full white; any other stays fainter, from 0x46 to 0x8C. Blinking is looked at only in this
    // first case.
    if (status.levelOK && status.rowOK) {
        if (hovered || held || blinking) return 0xFFFFFFFF;
        return 0xBEFFFFFF;
    }
    if (held) return 0x8CFFFFFF;
    if (hovered) return 0x69FFFFFF;
    return 0x46FFFFFF;
}

// Picks one of three texts: the level that is missing, the missing evolution above, or the
// description of the evolution itself.
void ShowSlotTooltip(TreeGameState& state, const MainMenuGUI& menu, int slot,
                     const EvolutionSlotStatus& status, float s) {
    const EvolutionSlot& entry = EvolutionSlots()[slot];
    PushFontIndex(5);
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(250.0f * s);
    if (!status.levelOK) {
        // The row hint waits for a refused click: after a click on slot 7 the menu holds 0, and 7
        // - 7 matches. The value -1 for "none" would also match slot 6, but a first-row slot needs
        // nothing above it, so rowOK already rules it out.
        TextRecorded(FormatText<"must_complete_level_for_evolution">(state.localization,
                                                                     Text(state, entry.requiredLevel)));
    } else if (!status.rowOK && slot - kEvolutionColumns == menu.blockedEvolutionSlot) {
        TextRecorded(Text(state, "must_have_evolution_in_row_above"));
    } else {
        TextRecorded(Text(state, entry.textKey.c_str()));
    }
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
    ImGui::PopFont();
}

// Input comes from an invisible button and the look is painted over it by hand. The status is read
// before the click is handled, so a purchase or refund changes the slot's look from the next frame
// on.
void ShowSlot(MainMenuGUI& menu, TreeGameState& state, int slot, float s) {
    const EvolutionSlot& entry = EvolutionSlots()[slot];
    const float side = 42.0f * s;
    if (entry.empty()) {
        // An empty slot still takes up its square, or the slots after it in the row would move
        // left out of their columns.
        ImGui::Dummy(ImVec2(side, side));
        return;
    }
    const EvolutionSlotStatus status = StatusOfEvolutionSlot(state, slot);
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImGui::InvisibleButton("##evolution_button", ImVec2(side, side));
    const bool hovered = ImGui::IsItemHovered();
    const bool held = ImGui::IsItemActive();
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) ClickEvolutionSlot(menu, state, slot);
    if (hovered) ShowSlotTooltip(state, menu, slot, status, s);

    ImDrawList* drawList = ImGui::GetWindowDrawList();
    const ImVec2 q(p.x + side, p.y + side);
    // An owned slot is a filled white square with the icon in the window's box colour; the other
    // slots have an outline and icon that share one colour.
    ImU32 iconColor = kWindowBoxColor;
    if (status.owned) {
        drawList->AddRectFilled(p, q, 0xFFFFFFFF, 3.0f * s);
    } else {
        const bool blinking =
            slot == menu.blockedEvolutionSlot && EvolutionBlinkOn(state.time, menu.blockedEvolutionTime);
        iconColor = OutlineColor(status, hovered, held, blinking);
        drawList->AddRect(p, q, iconColor, 3.0f * s, 0, 2.0f * s);
    }
    if (entry.requiresRowAbove) {
        // The connector to the slot above follows the same three steps: faint while a condition is
        // missing, brighter once the slot can be had, full white when owned.
        const ImU32 lineColor = !(status.levelOK && status.rowOK) ? 0x46FFFFFF
                                : status.owned                    ? 0xFFFFFFFF
                                                                  : 0xBEFFFFFF;
        const float x = p.x + side * 0.5f;
        drawList->AddLine(ImVec2(x, p.y - 28.0f * s), ImVec2(x, p.y - 2.0f * s), lineColor, 3.0f * s);
    }
    // A slot with an uncompleted level shows the lock instead of its icon. A missing slot above
    // does not lock it, it only dims it.
    const char* icon = status.levelOK ? entry.icon : kLockGlyph;
    const ImVec2 iconSize = ImGui::CalcTextSize(icon);
    AddTextRecorded(drawList, ImVec2(p.x + (side - iconSize.x) * 0.5f, p.y + (side - iconSize.y) * 0.5f),
                    iconColor, icon);
}

} // namespace

// The two pointers are kept as they are, so they must outlive the slot; the table passes string
// literals. The text key is built from EvolutionToString, so changing a name there also changes
// which translation is looked up.
EvolutionSlot::EvolutionSlot(Evolution evolution, const char* icon, const char* requiredLevel,
                             bool requiresRowAbove)
    : evolution(evolution), icon(icon), requiredLevel(requiredLevel),
      textKey(std::string("evolution_") + EvolutionToString(evolution)), requiresRowAbove(requiresRowAbove) {}

const std::array<EvolutionSlot, kEvolutionSlotCount>& EvolutionSlots() {
    using E = Evolution;
    // Built once, on the first call, and shared by reference afterwards. Indices that are not
    // assigned, such as 5, 12 and 14 to 19, keep the default evolution 0 and so count as empty.
    static const std::array<EvolutionSlot, kEvolutionSlotCount> slots = [] {
        std::array<EvolutionSlot, kEvolutionSlotCount> table{};
        // The index is row * 7 + column: slot 24 is row 3, column 3. A slot with requiresRowAbove
        // must therefore stand exactly seven places after the one it builds on, as 31 does after
        // 24.
        table[0] = {E::MoreStartingPoints, "\xEE\xB7\x9C", "", false};
        table[1] = {E::MoreBPPerClick, "\xEE\xB7\xB9", "", false};
        table[2] = {E::AutoClicker, "\xEE\xB7\x8C", "", false};
        table[3] = {E::CheaperExpandForest, "\xEE\xB7\xBE", "", false};
        table[4] = {E::MorePoop, "\xEE\xB7\xBB", "", false};
        table[6] = {E::Eraser, "\xEE\xB7\xAB", "", false};
        table[7] = {E::MoreStartingPointsLevel2, "\xEE\xB7\x8F", "", true};
        table[8] = {E::MoreBPPerClickLevel2, "\xEE\xB7\x8E", "", true};
        table[9] = {E::AutoClickerLevel2, "\xEE\xB7\x8D", "", true};
        table[10] = {E::CheaperExpandForestLevel2, "\xEE\xB7\x94", "", true};
        table[11] = {E::MorePoopLevel2, "\xEE\xB7\x90", "", true};
        table[13] = {E::CreateBranch, "\xEE\xB7\x9F", "level_old_grove", false};
        table[20] = {E::CutBranch, "\xEE\xB7\xA7", "level_old_grove", false};
        table[21] = {E::MorePointsFromNectar, "\xEE\xB7\x9E", "level_golden_meadow", false};
        table[22] = {E::CheaperReproduction, "\xEE\xB7\xBC", "level_hunting_grounds", false};
        table[23] = {E::CheaperAutoBehaviors, "\xEE\xB7\x96", "level_hunting_grounds", false};
        table[24] = {E::MorePointsFromHunting, "\xEE\xB7\x98", "level_hunting_grounds", false};
        table[25] = {E::CheaperPlants, "\xEE\xB7\x91", "level_mountain_winds", false};
        table[28] = {E::MoreBeesAndAntsPerClick, "\xEE\xB7\xBD", "level_golden_meadow", true};
        table[29] = {E::CheaperReproductionLevel2, "\xEE\xB7\x95", "level_mountain_winds", true};
        table[30] = {E::CheaperAutoBehaviorsLevel2, "\xEE\xB7\x97", "level_mountain_winds", true};
        table[31] = {E::MorePointsFromEggs, "\xEE\xB7\x9D", "level_ashfields", true};
        table[32] = {E::CheaperAnimals, "\xEE\xB7\x92", "level_mountain_winds", true};
        return table;
    }();
    return slots;
}

// Looks at conditions only, not at points. An empty slot is not treated specially, so callers test
// empty() first.
EvolutionSlotStatus StatusOfEvolutionSlot(const TreeGameState& state, int slot) {
    const EvolutionSlot& entry = EvolutionSlots()[slot];
    EvolutionSlotStatus status;
    status.owned = state.settings.hasEvolution(entry.evolution);
    status.levelOK = *entry.requiredLevel == '\0' || LevelCompleted(state, entry.requiredLevel);
    // The index test comes first and keeps the lookup inside the table: a first-row slot that
    // asked for a row above would simply never be met.
    status.rowOK = !entry.requiresRowAbove ||
                   (slot >= kEvolutionColumns &&
                    state.settings.hasEvolution(EvolutionSlots()[slot - kEvolutionColumns].evolution));
    return status;
}

// Three completed levels and four owned evolutions leave 2 * 3 - 4 = 2 points. The result is
// negative when more is owned than the levels pay for, which is why buying tests for <= 0.
int32_t EvolutionPoints(const MainMenuGUI& menu, const TreeGameState& state) {
    return 2 * menu.completedLevelCount - static_cast<int32_t>(state.settings.evolutions.size());
}

// An owned slot is always given back, whatever its level or the points say; the conditions apply
// to buying only.
bool ClickEvolutionSlot(MainMenuGUI& menu, TreeGameState& state, int slot) {
    const EvolutionSlot& entry = EvolutionSlots()[slot];
    if (entry.empty()) return false;
    const EvolutionSlotStatus status = StatusOfEvolutionSlot(state, slot);
    EvolutionSet& owned = state.settings.evolutions;
    if (status.owned) {
        PlayBuild(state);
        owned.erase(entry.evolution);
        LOG_INFO("Gave back the evolution {:s}", EvolutionToString(entry.evolution));
        // Giving back slot 0 also gives back slot 7, which may not be owned without it. One step
        // down is enough because no slot in the table that needs the row above is itself needed by
        // the row below; a third level would need this repeated. Both points return by themselves,
        // as the set shrinks.
        const int below = slot + kEvolutionColumns;
        if (below < kEvolutionSlotCount && EvolutionSlots()[below].requiresRowAbove &&
            owned.erase(EvolutionSlots()[below].evolution) > 0)
            LOG_INFO("Gave back the evolution {:s}", EvolutionToString(EvolutionSlots()[below].evolution));
        return true;
    }
    // Tested before the row, so the slot above blinks only when a point and the level are there
    // and that slot is all that is missing.
    if (EvolutionPoints(menu, state) <= 0 || !status.levelOK) return false;
    if (status.rowOK) {
        PlayBuild(state);
        owned.insert(entry.evolution);
        LOG_INFO("Bought the evolution {:s}", EvolutionToString(entry.evolution));
        return true;
    }
    if (slot >= kEvolutionColumns) {
        menu.blockedEvolutionSlot = slot - kEvolutionColumns;
        menu.blockedEvolutionTime = state.time;
    }
    return false;
}

bool EvolutionBlinkOn(float t, float blockedTime) {
    // Each half second starts with a quarter second on: 0.6 s after the click the remainder is 0.1
    // and the outline is lit, at 0.8 s it is 0.3 and it is not.
    return std::fmod(t - blockedTime, 0.5f) < 0.25f;
}

bool ShowEvolutionsWindow(MainMenuGUI& menu, TreeGameState& state) {
    const float s = GuiScale(state);
    BeginWindowContainer("Evolutions Container", true);
    bool close = ContainerClickedOutside();
    const ImVec2 origin = ImGui::GetWindowPos();
    const ImVec2 host = ImGui::GetWindowSize();
    const ImVec2 size(560.0f * s, 510.0f * s);
    // 280 and 255 are half of the box's 560 by 510, which centres it in the container.
    const ImVec2 corner(origin.x + host.x * 0.5f - 280.0f * s, origin.y + host.y * 0.5f - 255.0f * s);
    BeginWindowBox("Evolutions", corner, size, ImGuiWindowFlags_NoScrollbar, s);
    if (ImGui::IsWindowAppearing()) LOG_INFO("Showing evolutions window");

    PushFontIndex(3);
    ImGui::Dummy(ImVec2(s, 10.0f * s));
    TitleWithUnderline(Text(state, "evolutions"), 2.0f * s, true);
    ImGui::Dummy(ImVec2(s, 4.0f * s));
    char points[16];
    std::snprintf(points, sizeof points, "%d", EvolutionPoints(menu, state));
    // The number is right-aligned to end just left of x0 and the glyph starts at x0, so more
    // digits grow to the left. The width has to be measured before the font is popped.
    const float x0 = corner.x + 280.0f * s - 3.0f * s;
    const ImVec2 line = ImGui::GetCursorScreenPos();
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    AddTextRecorded(drawList, ImVec2(x0 - s - ImGui::CalcTextSize(points).x, line.y), 0xFFFFFFFF, points);
    const float lineHeight = ImGui::GetTextLineHeight();
    ImGui::PopFont();
    PushFontIndex(1);
    ImGui::SetWindowFontScale(0.9f);
    AddTextRecorded(drawList, ImVec2(x0, line.y), 0xFFFFFFFF, kEvolutionGlyph);
    ImGui::SetWindowFontScale(1.0f);
    ImGui::Dummy(ImVec2(s, lineHeight));
    ImGui::Dummy(ImVec2(s, 20.0f * s));

    // Ends the blinking before the slots are drawn; it also withdraws the tooltip's hint about the
    // row above.
    if (menu.blockedEvolutionSlot != -1 && state.time - menu.blockedEvolutionTime > kBlinkSeconds)
        menu.blockedEvolutionSlot = -1;
    ImGui::PushID("Evolutions");
    ImGui::Indent(41.0f * s);
    // The rows' own spacers set the grid's rhythm.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0.0f));
    for (int slot = 0; slot < kEvolutionSlotCount; ++slot) {
        // Every slot uses the same button label, so the index on the ID stack is what keeps them
        // apart.
        ImGui::PushID(slot);
        // The first column gets a spacer that opens a new row, the other six continue the line.
        // Seven slots of 42 and six gaps of 31 take 480 of the box's 560 units.
        if (slot % kEvolutionColumns != 0)
            ImGui::SameLine(0.0f, 31.0f * s);
        else
            ImGui::Dummy(ImVec2(s, 21.0f * s));
        ShowSlot(menu, state, slot, s);
        ImGui::PopID();
    }
    ImGui::PopStyleVar();
    ImGui::PopID();
    ImGui::PopFont();

    ImGui::Dummy(ImVec2(s, 20.0f * s));
    ImGui::Unindent(41.0f * s);
    const char* closeText = Text(state, "close");
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    const ImVec2 label = ImGui::CalcTextSize(closeText);
    // The button is sized from the translated label, so it has to be centred from its computed
    // width.
    const ImVec2 buttonSize(label.x + 2.0f * padding.x + 15.0f * s, label.y + 2.0f * padding.y);
    ImGui::SetCursorPosX((size.x - buttonSize.x) * 0.5f);
    if (ImGui::Button(closeText, buttonSize)) close = true;
    // One EndChild for the box and one for the container around it.
    ImGui::EndChild();
    ImGui::EndChild();
    return close;
}

} // namespace Process
