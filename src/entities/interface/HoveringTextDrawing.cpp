// A hovering text's drawing: the text rising from its world point and fading out.
#include "entities/interface/HoveringText.h"

#include "GameWorld.h"
#include "parameters/GameParameters.h"
#include "text/Localization.h"
#include "view/DrawState.h"
#include "widgets/OutlinedText.h"

#include <algorithm>
#include <cstring>
#include <imgui.h>

namespace Process {

void HoveringText::render(const DrawState& state, ImDrawList* drawList) {
    const float progress = HoveringTextProgress(state.time, startT, endT);
    vec2 p = state.worldToScreen(anchor);
    p.y += rise * progress;
    const uint32_t alpha =
        static_cast<uint32_t>(HoveringTextFade(progress) * static_cast<float>(color >> 24));
    // Outlined: red refusals and green gains must read over autumn slopes and dark water as over sky.
    AddOutlinedText(drawList, ImVec2(p.x, p.y), (color & 0x00FFFFFFu) | (alpha << 24), text.data(),
                    state.uiScale);
}

} // namespace Process
