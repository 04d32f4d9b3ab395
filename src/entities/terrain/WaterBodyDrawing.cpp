#include "TreeGameState.h"
#include "entities/terrain/WaterBody.h"
#include "view/RendererLayers.h"
#include "view/ScreenMapping.h"

namespace Process {

void WaterBody::draw(TreeGameState& state, ImDrawList* drawList, bool opaque) const {
    if (isInvalid) return;
    const vec2 a = WorldToScreen(state, positionWest);
    const vec2 b = WorldToScreen(state, vec2(positionEast.x, positionEast.y + depth + 10.0f));
    if (a.x >= state.viewSize.x || b.x <= 0.0f || a.y >= state.viewSize.y || b.y <= 0.0f) return;
    vec4 color = state.parameters.game.colors.water;
    if (opaque) color.a = 1.0f;
    drawList->AddRectFilled(ToImVec2(a), ToImVec2(b), PackColor(color));
    if (opaque || state.hoveredType != EntityType::WaterBody) return;
    const EntityVectorV2& bodies = state.world.container<WaterBody>(EntityType::WaterBody);
    if (bodies.idOfEntity(*this) == state.hoveredId)
        drawList->AddRectFilled(ToImVec2(a), ToImVec2(b), 0x1EFFFFFF);
}

} // namespace Process
