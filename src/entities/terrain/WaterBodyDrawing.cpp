/*
 * Paints water as flat screen rectangles. DrawWaterBodies turns the pass's layer into the opaque
 * flag, while the preview is always opaque; both leave culling, colour and highlight to
 * WaterBody::draw. Shores and validity of the preview must already be set by
 * UpdateWaterBodyPreview.
 */
#include "GameWorld.h"
#include "entities/terrain/WaterBody.h"
#include "model/EntityInfo.h"
#include "parameters/GameParameters.h"
#include "registry/TypeRegistration.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"
#include "view/ScreenMapping.h"

namespace Process {

void WaterBody::draw(const DrawState& state, ImDrawList* drawList, bool opaque) const {
    // A refused preview may still hold the shores of an earlier position.
    if (isInvalid) return;
    const vec2 a = WorldToScreen(state, positionWest);
    // The bottom is measured from the east shore: y 100 with depth 30 ends at 140.
    const vec2 b = WorldToScreen(state, vec2(positionEast.x, positionEast.y + depth + 10.0f));
    if (a.x >= state.viewSize.x || b.x <= 0.0f || a.y >= state.viewSize.y || b.y <= 0.0f) return;
    vec4 color = state.parameters.game.colors.water;
    if (opaque) color.a = 1.0f;
    drawList->AddRectFilled(ToImVec2(a), ToImVec2(b), PackColor(color));
    // Previews, drawn opaque, leave here, so the id lookup below only meets members of the
    // WaterBody container.
    if (opaque || state.hoveredType != EntityType::WaterBody) return;
    const EntityVectorV2& bodies = state.world.container<WaterBody>(EntityType::WaterBody);
    if (bodies.idOfEntity(*this) == state.hoveredId)
        drawList->AddRectFilled(ToImVec2(a), ToImVec2(b), 0x1EFFFFFF);
}

// The back of the water (opaque, behind the plants) or its translucent front.
void DrawWaterBodies(const DrawState& state, ImDrawList* drawList, const DrawPass& pass) {
    const bool back = pass.layer == DrawLayer::WaterBack;
    EntityVectorV2& bodies = state.world.container<WaterBody>(EntityType::WaterBody);
    for (int i = 0; i < bodies.size(); ++i)
        bodies.at<WaterBody>(i).draw(state, drawList, back);
}

// The pond the water tool would dig, while the tool points at the ground or waits for its answer.
void DrawWaterBodyPreview(const DrawState& state, ImDrawList* drawList, const DrawPass&) {
    EntityVectorV2& previews = state.world.container<WaterBody>(EntityType::WaterBodyPreview);
    if (previews.size() == 0) return;
    const auto& tools = state.parameters.toolParameters();
    const int32_t tool = state.world.selectedToolIndex;
    // The range test must come first, since a negative index would become a huge size_t.
    const bool waterTool = tool >= 0 && tool < static_cast<int32_t>(tools.size()) &&
                           tools[static_cast<size_t>(tool)]->type == EntityType::WaterBody;
    // A pending creation keeps the preview visible after the pointer leaves the ground.
    if (waterTool && (state.hoveredType == EntityType::Ground || state.waterBodyCreationPending))
        previews.last<WaterBody>().draw(state, drawList, true);
}

} // namespace Process
