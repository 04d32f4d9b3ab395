// An info circle's drawing: the disc with its label, lighter under the pointer.
#include "entities/interface/InfoCircle.h"
#include "entities/interface/InfoPopup.h"

#include "GameWorld.h"
#include "parameters/GameParameters.h"
#include "view/DrawState.h"
#include "widgets/TextAdditions.h"
#include "widgets/TextHelpers.h"

#include <imgui.h>

namespace Process {

void InfoCircle::render(const DrawState& state, ImDrawList* drawList) {
    if (isWarning() && state.settings.disableBPAndWarningPopups) return;
    if (targetId != 0 && TargetHidden(state.world, targetType, targetId)) return;
    const bool highlighted =
        state.hoveredType == EntityType::InfoCircle &&
        state.hoveredId == state.world.container<InfoCircle>(EntityType::InfoCircle).idOfEntity(*this);
    const float u = state.uiScale;
    const vec2 p = state.worldToScreen(position);
    drawList->AddCircleFilled(ImVec2(p.x, p.y), 20.0f * u, highlighted ? hoverColor : color, 24);
    PushFontIndex(kMarkerLabelFont);
    const ImVec2 size = ImGui::CalcTextSize(label.c_str());
    AddTextRecorded(drawList,
                    ImVec2(p.x - size.x * 0.5f + labelOffset.x * u, p.y - size.y * 0.5f + labelOffset.y * u),
                    0xFFFFFFFF, label);
    ImGui::PopFont();
}

} // namespace Process
