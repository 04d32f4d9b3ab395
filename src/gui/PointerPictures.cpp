#include "gui/PointerPictures.h"

#include "TreeGameState.h"
#include "entities/terrain/WaterBody.h"
#include "gui/EntityPreview.h"
#include "gui/GuiScale.h"
#include "gui/PanelColors.h"
#include "text/TextFormat.h"
#include "widgets/TextHelpers.h"

#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace Process {

namespace {

const EntityInfo* Entry(const std::vector<EntityInfo*>& list, int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(list.size()) ? list[static_cast<std::size_t>(index)]
                                                                   : nullptr;
}

// The water body whose water holds the point, or null.
const WaterBody* WaterAt(const TreeGameState& state, vec2 p) {
    const EntityTypeRecord& record = state.entityTypeRecord(EntityType::WaterBody);
    if (record.hasNoContainer) return nullptr;
    for (EntityIterator it = record.begin(), end = record.end(); it != end; ++it) {
        const auto& body = static_cast<const WaterBody&>(*it);
        if (body.positionWest.x < p.x && p.x < body.positionEast.x && body.surfaceY < p.y) return &body;
    }
    return nullptr;
}

// The picture's frame and box; returns whether its invisible button was clicked.
bool ShowPicture(TreeGameState& state, const char* window, const char* button, ImVec2 anchor, float offset,
                 float height, EntityType type) {
    const float s = GuiScale(state);
    ImGui::SetCursorScreenPos(ImVec2(anchor.x + offset, anchor.y - 2.0f * s));
    ImGui::BeginChild(window, ImVec2(200.0f * s, height * s), false,
                      ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar);
    ImGui::SetCursorScreenPos(ImVec2(anchor.x + 40.0f * s, anchor.y));
    const bool clicked = ImGui::InvisibleButton(button, ImVec2(40.0f * s, 40.0f * s));
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    drawList->AddRectFilled(ImVec2(anchor.x + offset + s, anchor.y - s),
                            ImVec2(anchor.x + offset + 43.0f * s, anchor.y + 41.0f * s), 0xFF212121,
                            6.0f * s);
    const ImVec2 q(anchor.x + offset + 2.0f * s, anchor.y);
    drawList->AddRectFilled(q, ImVec2(q.x + 40.0f * s, q.y + 40.0f * s),
                            ColorToU32(state.parameters.game.colors.sky), 5.0f * s);
    DrawEntityPreview(vec2(q.x, q.y), drawList, type, state);
    return clicked;
}

} // namespace

PointerInfoLine PlantPointerInfo(const TreeGameState& state, const EntityInfo& info) {
    const HabitatRequirement& needs = info.requirements;
    const vec2 p = state.pointerWorldPosition;
    if (needs.minWaterDepth >= 0.0f) {
        const WaterBody* body = WaterAt(state, p);
        if (!body) return {};
        const float depth = (p.y - body->surfaceY) * 0.01f;
        return {FillPlaceholders(state.localization.text("deep_format"), {fmt::format("{:.1f}", depth)}),
                needs.minWaterDepth <= depth && depth <= needs.maxWaterDepth};
    }
    if (needs.minAltitude != std::numeric_limits<float>::lowest()) {
        const float altitude = -p.y;
        const int shown = std::max(0, static_cast<int>(std::trunc(altitude * 0.01f)));
        return {FillPlaceholders(state.localization.text("altitude_format"), {std::to_string(shown)}),
                altitude >= needs.minAltitude * 100.0f};
    }
    return {};
}

void ShowPointerPictures(TreeGameState& state, ImVec2 plantsButton, ImVec2 toolsButton) {
    const float s = GuiScale(state);
    GameWorld& world = state.world;
    const bool touch = (ImGui::GetIO().ConfigFlags & ImGuiConfigFlags_IsTouchScreen) != 0;
    const ImVec2 pointer = ImGui::GetMousePos();
    const float offset = (touch ? 40.0f : 7.0f) * s;

    if (const EntityInfo* plant = Entry(state.parameters.plantParameters(), world.selectedSpeciesIndex)) {
        const ImVec2 anchor = touch ? plantsButton : pointer;
        const bool clicked = ShowPicture(state, "Plant Preview Button Window", "Plant Preview Button", anchor,
                                         offset, 66.0f, plant->type);
        ImDrawList* drawList = ImGui::GetWindowDrawList();
        PushFontIndex(2);
        if (plant->maxEntityCount > 0 && plant->type != EntityType::WaterBody &&
            plant->type != EntityType::Fire) {
            const std::string count = std::to_string(plant->maxEntityCount);
            drawList->AddText(ImVec2(anchor.x + offset + 39.0f * s - ImGui::CalcTextSize(count.c_str()).x,
                                     anchor.y + 23.0f * s),
                              IM_COL32_WHITE, count.c_str());
        }
        const PointerInfoLine line = PlantPointerInfo(state, *plant);
        if (!line.text.empty())
            drawList->AddText(ImVec2(anchor.x + offset + 46.0f * s, anchor.y + 16.0f * s),
                              line.withinLimits ? IM_COL32_WHITE : kRed, line.text.c_str());
        ImGui::PopFont();
        ImGui::EndChild();
        if (clicked) world.selectedSpeciesIndex = -1;
    }
    if (const EntityInfo* tool = Entry(state.parameters.toolParameters(), world.selectedToolIndex)) {
        const ImVec2 anchor = touch ? toolsButton : pointer;
        const bool clicked = ShowPicture(state, "Tool Preview Button Window", "Tool Preview Button", anchor,
                                         offset, 46.0f, tool->type);
        ImGui::EndChild();
        if (clicked) world.selectedToolIndex = -1;
    }
}

} // namespace Process
