#include "TreeGameState.h"
#include "entities/terrain/Stone.h"
#include "parameters/Path.h"
#include "view/RendererLayers.h"
#include "view/ScreenMapping.h"

namespace Process {

void Stone::render(TreeGameState& state, ImDrawList* drawList) {
    if (!IsRectOnScreen(state, boundsMin, boundsMax) || offsets.empty()) return;
    vec4 c = EvaluateGradient(state.parameters.game.stone.color, colorProgress);
    if (state.hoveredType == EntityType::Stone &&
        state.world.container<Stone>(EntityType::Stone).idOfEntity(*this) == state.hoveredId) {
        c = c * 0.8f + 0.2f;
    }
    for (const vec2& offset : offsets)
        drawList->PathLineTo(ToImVec2(WorldToScreen(state, position + offset)));
    drawList->PathFillConvex(PackColor(c));
    for (const vec2& offset : offsets)
        drawList->PathLineTo(ToImVec2(WorldToScreen(state, position + offset)));
    drawList->PathStroke(PackColor(vec4(0.9f * c.r, 0.9f * c.g, 0.9f * c.b, c.a)), ImDrawFlags_Closed,
                         2.0f * state.world.cameraScale);
}

} // namespace Process
