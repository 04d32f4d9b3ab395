/*
 * Shows the tool rows and turns a click into either an armed tool or a storm. ShowToolListWindow
 * draws the rows held in the UI state, which ShowTreeGameGUI rebuilds earlier in the frame, and
 * hands a clicked row to UseToolRow with its place in the catalogue. Arming just sets the selected
 * tool index, whereas a storm goes through StartStorm, which takes the price, books it in the
 * statistics and sets the storm's time span. Both outcomes close the panel, but a storm that
 * cannot be paid leaves it open.
 */
#include "gui/ToolList.h"

#include "TreeGameState.h"
#include "base/Log.h"
#include "gui/EntityPreview.h"
#include "gui/GuiScale.h"
#include "gui/ListPanel.h"
#include "gui/PanelColors.h"
#include "model/Achievement.h"
#include "platform/SteamManager.h"
#include "serialization/EntityNames.h"
#include "text/TextFormat.h"
#include "widgets/TextAdditions.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <cmath>

namespace Process {

namespace {

constexpr int kManyStorms = 10;

// Compares addresses, not contents, so the info must be the catalogue's own entry; a copy gives
// -1, the value that also stands for no selected tool.
int CatalogueIndex(TreeGameState& state, const EntityInfo* info) {
    const auto& catalogue = state.parameters.toolParameters();
    const auto found = std::find(catalogue.begin(), catalogue.end(), info);
    return found == catalogue.end() ? -1 : static_cast<int>(found - catalogue.begin());
}

// Changes nothing when the balance is below the price; a balance equal to it is enough. With 120
// points and a price of 100, 20 remain, and 100 is added both to the spent total and to its Use
// activity, keeping the two in step.
bool StartStorm(TreeGameState& state) {
    GameWorld& world = state.world;
    const float price = state.parameters.game.storm.info.cost;
    if (static_cast<float>(world.balancePoints) < price) return false;
    world.balancePoints = static_cast<int32_t>(static_cast<float>(world.balancePoints) - price);
    EntityStats& stats = world.entityStats[EntityType::Storm];
    BPHistoryEntry& spent = stats.entries[BPHistoryType::BPSpent];
    spent.value = static_cast<int32_t>(static_cast<float>(spent.value) + price);
    ActivityEntry& spentUse = spent.entries[Activity::Use];
    spentUse.value = static_cast<int32_t>(static_cast<float>(spentUse.value) + price);
    ActivityEntry& started = stats.entries[BPHistoryType::NumberOf].entries[Activity::Use];
    started.value += 1;
    // The count was raised just above, so the tenth storm qualifies.
    if (started.value >= kManyStorms && !world.hasAchievement(ACH_STORMS_MANY))
        world.registerAchievement(state, ACH_STORMS_MANY, false);
    // Set from the running total, not added to: three storms at 100 give 300 spent and a profit of
    // -300.
    stats.entries[BPHistoryType::BPProfit].value = -spent.value;
    // The span is in world time. Both ends are overwritten, so a storm started during another
    // replaces its span.
    world.stormStartT = world.t;
    world.stormEndT = world.t + world.random.uniformIn(state.parameters.game.storm.durationSpan);
    state.ui.openPanel = OpenPanel::None;
    if (world.untypedContainer(EntityType::Fire).size() > 0 && state.steam)
        state.steam->setAchievement(ACH_STOP_FIRE_WITH_STORM);
    LOG_DEBUG("Starting storm");
    return true;
}

} // namespace

float ToolListHeight(int rows) {
    // One row gives 116 and is raised to 149; five give 340; eleven give exactly 676, and beyond
    // that the list has to scroll.
    return std::clamp(56.0f * static_cast<float>(rows) + 60.0f, 149.0f, 676.0f);
}

std::string ToolPriceText(const TreeGameState& state, const EntityInfo& info) {
    const char* format = state.localization.text("bp_amount_format");
    // Tested before the volume case, so a tool without cost reads 0 even if it is priced by
    // volume.
    if (info.cost <= 0.0f) return FillPlaceholders(format, {"0"});
    if (info.costIsPerM3) return state.localization.text("bp_unknown");
    return FillPlaceholders(format, {std::to_string(info.nextCost(state.settings.evolutions))});
}

bool UseToolRow(TreeGameState& state, const EntityInfo& info, int catalogueIndex) {
    if (info.type != EntityType::Storm) {
        state.world.selectedToolIndex = catalogueIndex;
        state.world.selectedSpeciesIndex = -1;
        state.ui.openPanel = OpenPanel::None;
        return false;
    }
    // Selections are dropped before the payment is tried, so they are gone even when the storm
    // does not start.
    state.ui.selectedPlantIndex = -1;
    state.world.selectedSpeciesIndex = -1;
    state.world.selectedToolIndex = -1;
    return StartStorm(state);
}

void ShowToolListWindow(ImVec2 anchor, TreeGameState& state) {
    const float s = GuiScale(state);
    UIState& ui = state.ui;
    state.settings.hasShownToolsMenuInfo = true;
    const float height = ToolListHeight(static_cast<int>(ui.toolRows.size())) * s;
    const float hostHeight = ImGui::GetWindowHeight();
    const float x = anchor.x + 24.0f * s;
    // Sits 39 units above the host's bottom edge if there is room. At scale 1 in a host 1080 high,
    // five rows give top 701 and height 340; in a host 300 high, top becomes 0 and the height is
    // cut to 300.
    const float top = std::max(hostHeight - height - 39.0f * s, 0.0f);
    const float h = std::min(hostHeight - top, height);
    // Fetched before the child windows begin, because the triangles and the arrow drawn at the end
    // lie outside the children and would be clipped by their draw lists.
    ImDrawList* hostList = ImGui::GetWindowDrawList();

    ImGui::SetCursorScreenPos(ImVec2(x, top));
    // This child spans the full panel height, so its rounded rectangle is also the background of
    // the list laid over its lower part.
    ImGui::BeginChild("Tool List Header", ImVec2(252.0f * s, h), false, ImGuiWindowFlags_NoBackground);
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(x, top), ImVec2(x + 252.0f * s, top + h), kPanelColor,
                                              5.0f * s);
    ImGui::Indent(10.0f * s);
    ImGui::Dummy(ImVec2(0.0f, 11.0f * s));
    TextCentered(state.localization.text("tools"));
    ImGui::Dummy(ImVec2(0.0f, 6.0f * s));
    const float headerHeight = ImGui::GetCursorPosY();
    ImGui::Unindent(ImGui::GetStyle().IndentSpacing);
    const ImVec2 line = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddLine(ImVec2(line.x, line.y - s), ImVec2(line.x + 262.0f * s, line.y - s),
                                        0xFF606060, s);
    ImGui::EndChild();

    ImGui::SetCursorScreenPos(ImVec2(x, top + headerHeight));
    ImGui::BeginChild("Tool List", ImVec2(252.0f * s, h - headerHeight), false,
                      ImGuiWindowFlags_NoBackground);
    // Dragging scrolls the list, so a release that ends a drag must not count as a click on the
    // row beneath.
    const bool dragged = ImGui::IsWindowFocused() && ImGui::IsMouseDragging(ImGuiMouseButton_Left);
    ImGui::Dummy(ImVec2(s, 10.0f * s));
    ImGui::Indent(10.0f * s);
    const bool touch = (ImGui::GetIO().ConfigFlags & ImGuiConfigFlags_IsTouchScreen) != 0;
    float arrowY = -1.0f;
    // Loops over its own copy, so a click handled midway cannot alter the list being walked.
    const auto rows = ui.toolRows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const EntityInfo& info = *rows[i];
        ImGui::PushID(static_cast<int>(i));
        const ImVec2 p = ImGui::GetCursorScreenPos();
        const bool pointed = static_cast<int>(i) == ui.toolListRow;
        // The middle of the 56-unit highlight, which begins 7 units above the row's origin.
        if (pointed) arrowY = p.y - 7.0f * s + 28.0f * s;
        ImGui::SetCursorScreenPos(ImVec2(p.x - 10.0f * s, p.y - 5.0f * s));
        if (ImGui::InvisibleButton("button", ImVec2(260.0f * s, 56.0f * s)) && !dragged)
            UseToolRow(state, info, CatalogueIndex(state, &info));
        // Scrolls just in the frame the list appears; doing so in later frames would fight the
        // player's own scrolling.
        if (pointed && ImGui::IsWindowAppearing()) ImGui::SetScrollHereY();
        ImDrawList* drawList = ImGui::GetWindowDrawList();
        const ImVec2 highlightMin(p.x - 10.0f * s, p.y - 7.0f * s);
        const ImVec2 highlightMax(p.x + 250.0f * s, p.y + 49.0f * s);
        // Active and hovered refer to the last submitted item, so these tests must stay ahead of
        // the row's other items.
        if (ImGui::IsItemActive() && !dragged)
            drawList->AddRectFilled(highlightMin, highlightMax, 0x1EFFFFFF);
        else if (ImGui::IsItemHovered() && !touch)
            drawList->AddRectFilled(highlightMin, highlightMax, 0x18FFFFFF);

        ImGui::SetCursorScreenPos(p);
        drawList->AddRectFilled(p, ImVec2(p.x + 40.0f * s, p.y + 40.0f * s),
                                ColorToU32(glm::clamp(state.parameters.game.colors.sky, 0.0f, 1.0f)),
                                5.0f * s);
        DrawEntityPreview(vec2(p.x, p.y), drawList, info.type, state);

        ImGui::Indent(54.0f * s);
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 8.0f * s);
        const ImVec2 t = ImGui::GetCursorScreenPos();
        const char* name = state.localization.text(
            info.type == EntityType::WaterBody ? "create_water" : EntityTypeToString(info.type));
        const std::string price = ToolPriceText(state, info);
        const float scale =
            ListRowTextScale(ImGui::CalcTextSize(name).x, ImGui::CalcTextSize(price.c_str()).x, s);
        // Shrinks name and price together when they are too wide for the row. The price is
        // measured again at this scale below, which keeps its right edge 170 units from the text's
        // start. The scale stays with the window, so it is reset before the next row.
        if (scale < 1.0f) ImGui::SetWindowFontScale(scale);
        TextRecorded(name);
        const bool affordable =
            info.costIsPerM3 || state.world.balancePoints >= info.nextCost(state.settings.evolutions);
        AddTextRecorded(drawList, ImVec2(t.x + 170.0f * s - ImGui::CalcTextSize(price.c_str()).x, t.y),
                        affordable ? 0xFF53EE53 : 0xFF3333F2, price);
        ImGui::SetWindowFontScale(1.0f);
        PushFontIndex(2);
        ImGui::Dummy(ImVec2(s, 9.0f * s));
        ImGui::PopFont();
        if (i + 1 < rows.size()) {
            const ImVec2 c = ImGui::GetCursorScreenPos();
            drawList->AddLine(ImVec2(c.x, c.y + 6.0f * s), ImVec2(c.x + 146.0f * s, c.y + 6.0f * s),
                              0x55FFFFFF, s);
            ImGui::Dummy(ImVec2(s, 10.0f * s));
        }
        ImGui::PopStyleVar();
        ImGui::Unindent(54.0f * s);
        ImGui::PopID();
    }
    // On a narrow screen the blank space grows to the plant details' height, letting the last rows
    // scroll up by that much.
    ImGui::Dummy(ImVec2(s, ui.narrowScreen ? std::max(ui.plantDetailsHeight, 10.0f * s) : 10.0f * s));
    ImGui::Unindent(10.0f * s);
    ScrollWithMouseDrag(ImGui::IsWindowFocused(), s);
    ImGui::EndChild();
    hostList->AddTriangleFilled(ImVec2(x - 20.0f, anchor.y), ImVec2(x + 1.0f, anchor.y - 20.0f),
                                ImVec2(x + 1.0f, anchor.y + 20.0f), kPanelColor);
    if (arrowY >= 0.0f) {
        const float u = x + 252.0f * s;
        // Swings between 16 and 28 units from the panel's edge, following world time, so the arrow
        // rests whenever that time stands still.
        const float bob = 22.0f + 6.0f * std::sin(7.0f * state.world.t);
        hostList->AddTriangleFilled(ImVec2(u + bob * s, arrowY),
                                    ImVec2(u + (bob + 10.0f) * s, arrowY - 10.0f * s),
                                    ImVec2(u + (bob + 10.0f) * s, arrowY + 10.0f * s), IM_COL32_WHITE);
        hostList->AddRectFilled(ImVec2(u + (bob + 9.0f) * s, arrowY - 3.0f * s),
                                ImVec2(u + (bob + 29.0f) * s, arrowY + 3.0f * s), IM_COL32_WHITE);
    }
}

} // namespace Process
