// An info circle's drawing: the disc with its label, lighter under the pointer.
#include "entities/interface/InfoCircle.h"
#include "entities/interface/InfoPopup.h"

#include "GameWorld.h"
#include "parameters/GameParameters.h"
#include "view/DrawState.h"
#include "widgets/DrawListDisc.h"
#include "widgets/StampSheet.h"
#include "widgets/TextAdditions.h"
#include "widgets/TextHelpers.h"

#include <imgui.h>

#include <algorithm>

namespace Process {

void InfoCircle::render(const DrawState& state, ImDrawList* drawList) {
    if (isWarning() && state.settings.disableBPAndWarningPopups) return;
    const float u = state.uiScale;
    const vec2 p = state.worldToScreen(position);
    const float radius = 20.0f * u;
    PushFontIndex(kMarkerLabelFont);
    const ImVec2 size = ImGui::CalcTextSize(label.c_str());
    const ImVec2 labelAt(p.x - size.x * 0.5f + labelOffset.x * u, p.y - size.y * 0.5f + labelOffset.y * u);
    // A forest holds circles over much of its length: one whose disc and label lie wholly off the view
    // (with a pixel for the disc's soft edge) is neither looked up nor drawn.
    const vec2 low(std::min(p.x - radius, labelAt.x) - 1.0f, std::min(p.y - radius, labelAt.y) - 1.0f);
    const vec2 high(std::max(p.x + radius, labelAt.x + size.x) + 1.0f,
                    std::max(p.y + radius, labelAt.y + size.y) + 1.0f);
    const vec2 viewSize = state.view.viewSize;
    const bool onScreen = high.x > 0.0f && high.y > 0.0f && low.x < viewSize.x && low.y < viewSize.y;
    if (onScreen && (targetId == 0 || !TargetHidden(state.world, targetType, targetId))) {
        const bool highlighted =
            state.hoveredType == EntityType::InfoCircle &&
            state.hoveredId == state.world.container<InfoCircle>(EntityType::InfoCircle).idOfEntity(*this);
        const ImU32 disc = highlighted ? hoverColor : color;
        // A forest may hold a hundred discs on screen: from the stamp sheet a disc with its label is one
        // quad, where the fill alone is seventy triangles.
        StampSheet* sheet = ActiveStampSheet();
        if (sheet == nullptr ||
            !AddStampMarker(drawList, *sheet, ImVec2(p.x, p.y), radius, 24, disc, labelAt, label)) {
            // Drawn in nested triangles, the discs cost the rasteriser about a fifth less than the
            // library's fan.
            AddDiscFilled(drawList, ImVec2(p.x, p.y), radius, disc, 24);
            AddTextRecorded(drawList, labelAt, 0xFFFFFFFF, label);
        }
    }
    ImGui::PopFont();
}

} // namespace Process
