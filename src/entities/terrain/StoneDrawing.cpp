/*
 * Draws a stone as its filled outline with a slightly darker rim. DrawStones picks the stones that
 * belong to the current pass by their buried flag and has each draw itself; that flag and the
 * bounds tested against the screen are kept current by the stone's update.
 */
#include "GameWorld.h"
#include "entities/terrain/Stone.h"
#include "parameters/GameParameters.h"
#include "parameters/Path.h"
#include "registry/TypeRegistration.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"
#include "view/ScreenMapping.h"

namespace Process {

void Stone::render(const DrawState& state, ImDrawList* drawList) {
    if (!IsRectOnScreen(state, boundsMin, boundsMax) || offsets.empty()) return;
    vec4 c = EvaluateGradient(state.parameters.game.stone.color, colorProgress);
    if (state.hoveredType == EntityType::Stone &&
        state.world.container<Stone>(EntityType::Stone).idOfEntity(*this) == state.hoveredId) {
        // Moves each channel a fifth of the way to 1, so 0.5 becomes 0.6; the rim colour, derived
        // from c, lightens too.
        c = c * 0.8f + 0.2f;
    }
    for (const vec2& offset : offsets)
        drawList->PathLineTo(ToImVec2(WorldToScreen(state, position + offset)));
    drawList->PathFillConvex(PackColor(c));
    // PathFillConvex clears the path, so the rim needs the points laid down again.
    for (const vec2& offset : offsets)
        drawList->PathLineTo(ToImVec2(WorldToScreen(state, position + offset)));
    // The width follows the camera scale, so the rim keeps its proportion to the stone when
    // zooming.
    drawList->PathStroke(PackColor(vec4(0.9f * c.r, 0.9f * c.g, 0.9f * c.b, c.a)), ImDrawFlags_Closed,
                         2.0f * state.world.cameraScale);
}

// Stones on the ground lie behind the trees; buried ones show in the soil while it shows.
void DrawStones(const DrawState& state, ImDrawList* drawList, const DrawPass& pass) {
    const bool underground = pass.layer == DrawLayer::Soil;
    if (underground && !pass.soilShown) return;
    EntityVectorV2& stones = state.world.container<Stone>(EntityType::Stone);
    for (int i = 0; i < stones.size(); ++i) {
        Stone& stone = stones.at<Stone>(i);
        if (stone.isUnderground == underground) stone.render(state, drawList);
    }
}

} // namespace Process
